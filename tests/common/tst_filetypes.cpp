/*
 * Tests the three file types made at start-up and the random range helper. The type accessors
 * throw until InitFileTypes has run; after that they return the same objects each time, however
 * often start-up runs again. accessorsRaiseBeforeStartUp therefore has to come first in the class,
 * because QTest runs the slots in the order they are declared.
 */
#include "common/FileTypes.h"
#include "common/RuntimeException.h"
#include "common/StaticRandom.h"

#include <QTest>

#include <limits>

class tst_FileTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs first: start-up has not made the types yet.
    void accessorsRaiseBeforeStartUp();
    void startUpMakesTheThreeTypes_data();
    void startUpMakesTheThreeTypes();
    void sameObjectsOnEveryCall();
    void randomInRange_data();
    void randomInRange();
    void randomCoversTheRange();
};

void tst_FileTypes::accessorsRaiseBeforeStartUp()
{
    QVERIFY_THROWS_EXCEPTION(NilObjectException, FileTypes::Quiz());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, FileTypes::ResultsFile());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, FileTypes::AllFiles());
}

// which picks the accessor: 0 the quiz type, 1 the results type, 2 the all-files type.
void tst_FileTypes::startUpMakesTheThreeTypes_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extensions");
    QTest::addColumn<QString>("macType");
    QTest::addColumn<QString>("macCreator");
    QTest::addColumn<QString>("filter");
    QTest::newRow("quiz") << 0 << "gladeOwl Quiz" << ".qiz" << "QUIZ" << "gOwl" << "gladeOwl Quiz (*.qiz)";
    // Extensions are stored joined by semicolons; Filter() turns each one into a star pattern
    // separated by spaces.
    QTest::newRow("results") << 1 << "gladeOwl Results File" << ".rlt;.xrlt" << "RSLT" << "gOwl"
                             << "gladeOwl Results File (*.rlt *.xrlt)";
    // Empty extensions give the catch-all pattern "(*)".
    QTest::newRow("all files") << 2 << "All Files" << "" << "????" << "????" << "All Files (*)";
}

void tst_FileTypes::startUpMakesTheThreeTypes()
{
    InitFileTypes();
    QFETCH(int, which);
    const std::shared_ptr<const FileType> type =
        which == 0 ? FileTypes::Quiz() : which == 1 ? FileTypes::ResultsFile() : FileTypes::AllFiles();
    QVERIFY(type);
    QTEST(type->Name, "name");
    QTEST(type->ToString(), "name");
    QTEST(type->Extensions, "extensions");
    QTEST(type->MacType, "macType");
    QTEST(type->MacCreator, "macCreator");
    QTEST(type->Filter(), "filter");
}

void tst_FileTypes::sameObjectsOnEveryCall()
{
    InitFileTypes();
    const auto quiz = FileTypes::Quiz();
    const auto results = FileTypes::ResultsFile();
    const auto all = FileTypes::AllFiles();
    // The start-up step runs once; a second call makes nothing new.
    InitFileTypes();
    QCOMPARE(FileTypes::Quiz().get(), quiz.get());
    QCOMPARE(FileTypes::ResultsFile().get(), results.get());
    QCOMPARE(FileTypes::AllFiles().get(), all.get());
}

void tst_FileTypes::randomInRange_data()
{
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::newRow("temporary picture numbers") << 111 << 999;
    QTest::newRow("one value") << 5 << 5;
    QTest::newRow("negative") << -3 << 2;
    // The bounds may come in either order.
    QTest::newRow("swapped") << 9 << 1;
    // The full int range and the very top check that working out the range's width does not
    // overflow.
    QTest::newRow("whole integer range") << std::numeric_limits<int>::min() << std::numeric_limits<int>::max();
    QTest::newRow("top end") << std::numeric_limits<int>::max() - 1 << std::numeric_limits<int>::max();
}

void tst_FileTypes::randomInRange()
{
    QFETCH(int, lo);
    QFETCH(int, hi);
    // The sorted bounds let the swapped row be checked against the same range.
    const int low = std::min(lo, hi);
    const int high = std::max(lo, hi);
    for (int i = 0; i < 2000; ++i) {
        const int value = StaticRandom::InRange(lo, hi);
        QVERIFY2(value >= low && value <= high, qPrintable(QString::number(value)));
    }
}

void tst_FileTypes::randomCoversTheRange()
{
    // Calling initRandom twice must still leave draws covering the whole range.
    StaticRandom::initRandom();
    StaticRandom::initRandom();
    QSet<int> seen;
    // The loop stops once all 11 values from 10 to 20 have been seen, or after 4000 draws.
    for (int i = 0; i < 4000 && seen.size() < 11; ++i)
        seen.insert(StaticRandom::InRange(10, 20));
    // Both ends are included.
    QCOMPARE(seen.size(), 11);
}

QTEST_GUILESS_MAIN(tst_FileTypes)
#include "tst_filetypes.moc"
