/*
 * Checks the answer stores of studentRecord: what each setter keeps, what each getter answers for
 * a question with no answer, and how DeleteQuestion renumbers every store. Values come from
 * AnswerStores::storeAll and are checked with verifyAll, both tagged so that a value under the
 * wrong number shows at once. entriesIn reads the size of each store's member map directly, so
 * tests can prove that reading adds nothing and that deleting leaves one entry per surviving
 * answer. Loops run over the Store enum from MC to Override.
 */
#include "AnswerStores.h"

#include "model/studentRecord.h"

#include <QTest>

using AnswerStores::storeAll;
using AnswerStores::verifyAll;

// The answer accessors of a student record: what each stores, the value each
// answers for a question without an answer, and the renumbering of every
// store when a question is removed.
class tst_AnswerStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshRecordAnswersNoAnswerMarkers_data();
    void freshRecordAnswersNoAnswerMarkers();
    void storedValuesReadBack();
    void multipleSelectReadingStoresTheListItReturns();
    void multipleSelectAssignmentStoresTheObject();
    void emptyNumericTextRemovesTheAnswer();
    void emptyTypedTextIsStoredAsAnAnswer();
    void matchingItemsAreStoredPerQuestion();
    void matchDictionaryToArray();
    void deleteQuestionMovesEveryStore_data();
    void deleteQuestionMovesEveryStore();
    void deleteQuestionKeepsObjectsAndItemNumbers();
    void initAndInitAnswers();
};

namespace {

// The loops from MC to Override depend on this order; a new store needs a value between them and a
// case in entriesIn.
enum Store { MC, TA, TG, Notes, Points, TF, MT, MS, NM, SV, Override };

// Answers the entry count of the chosen member map; -1 comes only for a value outside the enum.
int entriesIn(const studentRecord &s, Store store)
{
    switch (store) {
    case MC: return int(s.mMCAnswerGiven.size());
    case TA: return int(s.mTAAnswerGiven.size());
    case TG: return int(s.mTGAnswerGiven.size());
    case Notes: return int(s.mTGNotes.size());
    case Points: return int(s.mTGPoints.size());
    case TF: return int(s.mTrueFalseAnswer.size());
    case MT: return int(s.mMTAnswersGiven.size());
    case MS: return int(s.mMSAnswersGiven.size());
    case NM: return int(s.mNMAnswerGiven.size());
    case SV: return int(s.mSVAnswerGiven.size());
    case Override: return int(s.mForceCorrect.size());
    }
    return -1;
}

} // namespace

// No-answer values: 0 for multiple choice, true or false and override; an empty string for text
// stores; -1 for points, matching items and survey. Multiple select has no row because reading it
// creates an entry.
void tst_AnswerStorage::freshRecordAnswersNoAnswerMarkers_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<QVariant>("marker");

    QTest::newRow("multiple choice") << int(MC) << QVariant(0);
    QTest::newRow("fill in the blank") << int(TA) << QVariant(QString());
    QTest::newRow("essay") << int(TG) << QVariant(QString());
    QTest::newRow("grader's note") << int(Notes) << QVariant(QString());
    QTest::newRow("essay points") << int(Points) << QVariant(-1.0);
    QTest::newRow("true or false") << int(TF) << QVariant(0);
    QTest::newRow("matching item") << int(MT) << QVariant(-1);
    QTest::newRow("numeric") << int(NM) << QVariant(QString());
    QTest::newRow("survey") << int(SV) << QVariant(-1);
    QTest::newRow("override") << int(Override) << QVariant(0);
}

void tst_AnswerStorage::freshRecordAnswersNoAnswerMarkers()
{
    QFETCH(int, store);
    QFETCH(QVariant, marker);

    studentRecord s;
    // Question 3 is never stored, so every getter must fall back to its no-answer value.
    const qint32 q = 3;
    QVariant read;
    switch (Store(store)) {
    case MC: read = s.MCAnswerGiven(q); break;
    case TA: read = s.TAAnswerGiven(q); break;
    case TG: read = s.TGAnswerGiven(q); break;
    case Notes: read = s.TGNotes(q); break;
    case Points: read = s.TGPoints(q); break;
    case TF: read = s.TrueFalseAnswer(q); break;
    case MT: read = s.MTAnswerGiven(q, 0); break;
    case NM: read = s.NumericAnswerGiven(q); break;
    case SV: read = s.SVAnswerGiven(q); break;
    case Override: read = s.ForceCorrect(q); break;
    // No row uses this case; it is here only so that the switch covers every Store.
    case MS: break;
    }
    QCOMPARE(read, marker);
    // Reading never adds an entry.
    QCOMPARE(entriesIn(s, Store(store)), 0);
}

void tst_AnswerStorage::storedValuesReadBack()
{
    studentRecord s;
    storeAll(s, 4, 4);
    verifyAll(s, 4, 4);
    // Every value is stored, the "no answer" value included.
    s.SetMCAnswerGiven(5, 0);
    QVERIFY(s.mMCAnswerGiven.contains(5));
    // An override beyond a byte reads back exactly.
    s.SetForceCorrect(6, 150);
    QCOMPARE(s.ForceCorrect(6), 150);
    // Fractional points are kept exactly, not rounded.
    s.SetTGPoints(6, 0.25);
    QCOMPARE(s.TGPoints(6), 0.25);
}

// The first read of a multiple-select answer stores an empty list and returns it; later reads
// return the same shared pointer, so changes made through it show in the record.
void tst_AnswerStorage::multipleSelectReadingStoresTheListItReturns()
{
    studentRecord s;
    const integerArrayPtr first = s.MSAnswerGiven(2);
    QVERIFY(first);
    QVERIFY(first->integers.isEmpty());
    QVERIFY(s.mMSAnswersGiven.contains(2));
    QCOMPARE(s.MSAnswerGiven(2), first);

    first->integers.append(2);
    QCOMPARE(s.MSAnswerGiven(2)->integers, QList<qint32>{2});

    // An entry that holds no list is replaced by an empty one.
    s.SetMSAnswerGiven(3, nullptr);
    QVERIFY(s.MSAnswerGiven(3));
    QVERIFY(s.mMSAnswersGiven.value(3));
}

// SetMSAnswerGiven keeps the given pointer, not a copy, so a later append is visible through the
// record.
void tst_AnswerStorage::multipleSelectAssignmentStoresTheObject()
{
    studentRecord s;
    auto list = std::make_shared<integerArray>();
    list->integers = {3, 1};
    s.SetMSAnswerGiven(1, list);
    QCOMPARE(s.MSAnswerGiven(1), list);
    list->integers.append(4);
    QCOMPARE(s.MSAnswerGiven(1)->integers, (QList<qint32>{3, 1, 4}));
}

// Empty numeric text removes the entry, and a second removal changes nothing; a single space is
// not empty and is kept as the answer.
void tst_AnswerStorage::emptyNumericTextRemovesTheAnswer()
{
    studentRecord s;
    s.SetNumericAnswerGiven(1, QStringLiteral("12"));
    QVERIFY(s.mNMAnswerGiven.contains(1));
    s.SetNumericAnswerGiven(1, QString());
    QVERIFY(!s.mNMAnswerGiven.contains(1));
    s.SetNumericAnswerGiven(1, QString()); // nothing to remove: no change
    QVERIFY(s.mNMAnswerGiven.isEmpty());
    s.SetNumericAnswerGiven(1, QStringLiteral(" "));
    QCOMPARE(s.NumericAnswerGiven(1), QStringLiteral(" "));
}

// Unlike numeric answers, empty strings in the typed and essay stores and the notes are kept as
// entries.
void tst_AnswerStorage::emptyTypedTextIsStoredAsAnAnswer()
{
    studentRecord s;
    s.SetTAAnswerGiven(1, QString());
    s.SetTGAnswerGiven(1, QString());
    s.SetTGNotes(1, QString());
    QVERIFY(s.mTAAnswerGiven.contains(1));
    QVERIFY(s.mTGAnswerGiven.contains(1));
    QVERIFY(s.mTGNotes.contains(1));
    QCOMPARE(s.TAAnswerGiven(1), QString());
}

// All matching items of one question share a single entry; an item never set reads as -1, and
// items can be set in any order.
void tst_AnswerStorage::matchingItemsAreStoredPerQuestion()
{
    studentRecord s;
    s.SetMTAnswerGiven(4, 0, 2);
    QCOMPARE(s.MTAnswerGiven(4, 0), 2);
    QCOMPARE(s.MTAnswerGiven(4, 1), -1);
    QCOMPARE(s.MTAnswerGiven(5, 0), -1);
    s.SetMTAnswerGiven(4, 1, 0);
    s.SetMTAnswerGiven(4, 0, 1);
    QCOMPARE(s.MTAnswerGiven(4, 0), 1);
    QCOMPARE(s.MTAnswerGiven(4, 1), 0);
    QCOMPARE(s.mMTAnswersGiven.size(), 1);
}

// Each key gives a position and its value becomes that position's text; a position with no key
// stays empty. For {2: 0, 0: 1} this gives "1", "", "0", and an empty map gives an empty list.
void tst_AnswerStorage::matchDictionaryToArray()
{
    const studentRecord::MatchAnswer answer{{2, 0}, {0, 1}};
    QCOMPARE(studentRecord::matchDictionaryToArray(answer),
             (QStringList{QStringLiteral("1"), QString(), QStringLiteral("0")}));
    QCOMPARE(studentRecord::matchDictionaryToArray({}), QStringList());
}

// expectedOld lists, in order, the old numbers of the stored questions that survive the deletion.
void tst_AnswerStorage::deleteQuestionMovesEveryStore_data()
{
    QTest::addColumn<qint32>("deleted");
    QTest::addColumn<QList<qint32>>("stored");
    QTest::addColumn<QList<qint32>>("expectedOld"); // old number now under 1, 2, ...

    QTest::newRow("middle") << 2 << QList<qint32>{1, 2, 3} << QList<qint32>{1, 3};
    // Question 2 holds no answers, so nothing is lost; 3 and 4 move to 2 and 3.
    QTest::newRow("without an answer of its own") << 2 << QList<qint32>{1, 3, 4} << QList<qint32>{1, 3, 4};
    QTest::newRow("above every answer") << 9 << QList<qint32>{1, 2, 3} << QList<qint32>{1, 2, 3};
    QTest::newRow("first") << 1 << QList<qint32>{1, 2} << QList<qint32>{2};
}

void tst_AnswerStorage::deleteQuestionMovesEveryStore()
{
    QFETCH(qint32, deleted);
    QFETCH(QList<qint32>, stored);
    QFETCH(QList<qint32>, expectedOld);

    studentRecord s;
    for (qint32 q : stored)
        storeAll(s, q, q);
    s.DeleteQuestion(deleted);

    // Every old number above the deleted one moved down one; the rest stay.
    for (qint32 old : expectedOld) {
        // With 2 deleted, old 3 is now 2 and old 1 stays 1; the tag passed to verifyAll proves
        // where each value came from.
        const qint32 now = old > deleted ? old - 1 : old;
        verifyAll(s, now, old);
    }
    // Each store holds exactly one entry per surviving question, so the deleted question's entries
    // are gone and none was duplicated.
    for (int store = MC; store <= Override; ++store)
        QCOMPARE(entriesIn(s, Store(store)), int(expectedOld.size()));
}

// Renumbering moves the same multiple-select list object, and the item numbers within a matching
// answer stay as they were.
void tst_AnswerStorage::deleteQuestionKeepsObjectsAndItemNumbers()
{
    studentRecord s;
    const integerArrayPtr list = s.MSAnswerGiven(3);
    list->integers = {2, 5};
    s.SetMTAnswerGiven(3, 4, 1);
    s.DeleteQuestion(1);
    QCOMPARE(s.MSAnswerGiven(2), list);
    QCOMPARE(s.MTAnswerGiven(2, 4), 1);
}

// initAnswers clears only the stores. init also clears the name, ID, password, email and directory
// name and zeroes ServerID and CurrentStatus, but keeps the index from the constructor, BrowserID,
// TimeTaken and TimeLimitAlreadyUsed.
void tst_AnswerStorage::initAndInitAnswers()
{
    // The second argument becomes index, which init must keep.
    studentRecord s(nullptr, 7);
    s.Name = QStringLiteral("Ann");
    s.ID = QStringLiteral("17");
    s.Password = QStringLiteral("pw");
    s.Email = QStringLiteral("ann@example.org");
    s.LDAPDistinguishedName = QStringLiteral("uid=ann");
    s.ServerID = 5;
    s.CurrentStatus = -1;
    s.BrowserID = QStringLiteral("b");
    s.TimeTaken = QDateTime(QDate(2024, 5, 1), QTime(9, 30));
    s.TimeLimitAlreadyUsed = 60;
    storeAll(s, 1, 1);

    s.initAnswers();
    for (int store = MC; store <= Override; ++store)
        QCOMPARE(entriesIn(s, Store(store)), 0);
    QCOMPARE(s.Name, QStringLiteral("Ann"));

    storeAll(s, 1, 1);
    s.init();
    for (int store = MC; store <= Override; ++store)
        QCOMPARE(entriesIn(s, Store(store)), 0);
    QVERIFY(s.Name.isEmpty() && s.ID.isEmpty() && s.Password.isEmpty() && s.Email.isEmpty());
    QVERIFY(s.LDAPDistinguishedName.isEmpty());
    QCOMPARE(s.ServerID, 0);
    QCOMPARE(s.CurrentStatus, 0);
    QCOMPARE(s.index, 7);
    QCOMPARE(s.BrowserID, QStringLiteral("b"));
    QCOMPARE(s.TimeTaken, QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
    QCOMPARE(s.TimeLimitAlreadyUsed, 60);
}

QTEST_GUILESS_MAIN(tst_AnswerStorage)
#include "tst_answerstorage.moc"
