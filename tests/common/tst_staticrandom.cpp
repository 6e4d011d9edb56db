/*
 * Checks the seeding and shuffling of StaticRandom. drawAfterSeed reseeds, then records five range
 * draws and two shuffles of twelve numbers as one list. Equal seeds must give equal lists and
 * different seeds different ones. The shuffle tests check that empty, single, repeated and longer
 * lists keep their elements, and that all six orders of three elements come up at close to equal
 * rates. Each test seeds first, because the generator's state carries over from one call to the
 * next.
 */
#include "common/StaticRandom.h"

#include <QMap>
#include <QTest>

#include <algorithm>

class tst_StaticRandom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameSeedRepeats();
    void differentSeedsDiffer();
    void shuffleKeepsTheElements_data();
    void shuffleKeepsTheElements();
    void shuffleGivesEveryOrder();
};

namespace {

// Builds 0 .. count-1 in order; a count of zero or less gives an empty list.
QList<qint32> numbers(qint32 count)
{
    QList<qint32> list;
    for (qint32 i = 0; i < count; ++i)
        list.append(i);
    return list;
}

// What the generator gives after seeding: a few draws and two shuffles.
QList<qint32> drawAfterSeed(quint32 seed)
{
    StaticRandom::Seed(seed);
    QList<qint32> drawn;
    for (int i = 0; i < 5; ++i)
        drawn.append(StaticRandom::InRange(0, 1000000));
    QList<qint32> first = numbers(12);
    StaticRandom::Shuffle(first);
    QList<qint32> second = numbers(12);
    StaticRandom::Shuffle(second);
    // Joining the three parts gives one list of 5 + 12 + 12 = 29 values, so one QCOMPARE covers
    // both the draws and the shuffles.
    return drawn + first + second;
}

} // namespace

void tst_StaticRandom::sameSeedRepeats()
{
    const QList<qint32> once = drawAfterSeed(7);
    QCOMPARE(drawAfterSeed(7), once);
    // Draws in between do not matter: seeding starts over.
    StaticRandom::InRange(0, 9);
    QCOMPARE(drawAfterSeed(7), once);
}

void tst_StaticRandom::differentSeedsDiffer()
{
    // All 29 values are compared at once, so a difference in any one draw or shuffle position is
    // enough to pass.
    QVERIFY(drawAfterSeed(7) != drawAfterSeed(8));
}

void tst_StaticRandom::shuffleKeepsTheElements_data()
{
    QTest::addColumn<QList<qint32>>("list");
    QTest::newRow("empty") << QList<qint32>();
    QTest::newRow("one") << QList<qint32>{5};
    QTest::newRow("repeats") << QList<qint32>{3, 3, 1, 2, 2, 2};
    QTest::newRow("twenty-six") << numbers(26);
}

void tst_StaticRandom::shuffleKeepsTheElements()
{
    QFETCH(QList<qint32>, list);
    StaticRandom::Seed(1);
    QList<qint32> shuffled = list;
    StaticRandom::Shuffle(shuffled);
    // Sorting both sides compares them as multisets, so repeats such as the three 2s must keep
    // their counts, and the order is ignored.
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(list.begin(), list.end());
    QCOMPARE(shuffled, list);
}

void tst_StaticRandom::shuffleGivesEveryOrder()
{
    // Three elements have six orders; each comes about a sixth of the time
    // (a biased shuffle, such as swapping with any place, favours some).
    StaticRandom::Seed(2024);
    QMap<QList<qint32>, int> seen;
    const int rounds = 6000;
    for (int i = 0; i < rounds; ++i) {
        QList<qint32> list = numbers(3);
        StaticRandom::Shuffle(list);
        ++seen[list];
    }
    // Six distinct keys means each of the 3! orders came up at least once.
    QCOMPARE(seen.size(), 6);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() > 850 && it.value() < 1150, qPrintable(QString::number(it.value())));
}

QTEST_GUILESS_MAIN(tst_StaticRandom)
#include "tst_staticrandom.moc"
