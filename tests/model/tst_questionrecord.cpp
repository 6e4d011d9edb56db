/*
 * Tests a question record with no quiz file: construction, init(), counting choices, the type
 * name, and how smartArrangeMC() compacts the multiple-choice slots and renumbers the keys.
 * Choices sit in slots 1 to 26 of 27-entry lists, and slot 0 is never counted. StyledMCChoices
 * runs alongside MCChoices slot by slot. choicesOf turns the slots into a plain list, so each row
 * can state its expectation without padding.
 */
#include "model/Quiz.h"
#include "model/questionRecord.h"

#include <QTest>

// A question record on its own: a new record, init, counting and compacting
// the choices, and the name of its type.
class tst_QuestionRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newRecord();
    void initKeepsNumberQuizAndTolerances();
    void smartArrangeMC_data();
    void smartArrangeMC();
    void smartArrangeMCDropsStyledChoiceWithEmptyText();
    void numChoicesCountsAnywhere();
    void numCorrectChoices_data();
    void numCorrectChoices();
    void questionTypeName_data();
    void questionTypeName();
};

namespace {

// Reads slots 1 to MaxChoices and drops trailing empties, so {"x", "y"} means x and y in slots 1
// and 2 with every later slot empty. Empty slots inside the list stay.
QStringList choicesOf(const questionRecord &q)
{
    QStringList filled;
    for (int i = 1; i <= questionRecord::MaxChoices; ++i)
        filled << q.MCChoices[i];
    while (!filled.isEmpty() && filled.last().isEmpty())
        filled.removeLast();
    return filled;
}

} // namespace

void tst_QuestionRecord::newRecord()
{
    Quiz quiz;
    // The index and parent given here are kept; a default record has no parent and index 0.
    const questionRecord q(&quiz, 4);
    QCOMPARE(q.index, 4);
    QCOMPARE(q.parent, &quiz);
    // There are 27 entries: slot 0, which numChoices ignores, and slots 1 to 26.
    QCOMPARE(q.MCChoices.size(), 27);
    QCOMPARE(q.StyledMCChoices.size(), 27);
    QVERIFY(std::all_of(q.MCChoices.cbegin(), q.MCChoices.cend(), [](const QString &c) { return c.isEmpty(); }));
    QVERIFY(std::all_of(q.StyledMCChoices.cbegin(), q.StyledMCChoices.cend(), [](const auto &c) { return !c; }));
    QCOMPARE(q.pointValue, 1.0);
    QCOMPARE(q.questionType, 0);
    QCOMPARE(q.numChoices(), 0);
    QCOMPARE(q.NumMatches(), 0);
    QVERIFY(!q.HasStyledChoice());
    QVERIFY(q.resources.isEmpty() && q.matches.isEmpty() && q.SurveyChoices.isEmpty());

    const questionRecord loose;
    QCOMPARE(loose.parent, nullptr);
    QCOMPARE(loose.index, 0);
    QCOMPARE(loose.MCChoices.size(), 27);
}

void tst_QuestionRecord::initKeepsNumberQuizAndTolerances()
{
    Quiz quiz;
    questionRecord q(&quiz, 2);
    q.question = QStringLiteral("How far?");
    q.questionType = questionRecord::Numeric;
    q.MCChoices[1] = QStringLiteral("a");
    q.pointValue = 3;
    q.NumericCorrectAnswer = 12;
    q.NumericFullAllow = 0.5;
    q.NumericPartialDoAllow = true;
    q.NumericPartialAwardAmt = 50;
    q.ServerID = 9;
    q.moreCorrectAnswers << QStringLiteral("twelve");
    // init() clears the content (text, type, choices, further answers, the numeric answer, and
    // points back to 1). It keeps the numeric tolerances, the partial credit, the server ID, the
    // number and the quiz.
    q.init();
    QVERIFY(q.question.isEmpty());
    QCOMPARE(q.questionType, 0);
    QCOMPARE(q.MCChoices.size(), 27);
    QVERIFY(q.MCChoices[1].isEmpty());
    QCOMPARE(q.pointValue, 1.0);
    QCOMPARE(q.NumericCorrectAnswer, 0.0);
    QVERIFY(q.moreCorrectAnswers.isEmpty());
    QCOMPARE(q.NumericFullAllow, 0.5);
    QVERIFY(q.NumericPartialDoAllow);
    QCOMPARE(q.NumericPartialAwardAmt, 50.0);
    QCOMPARE(q.ServerID, 9);
    QCOMPARE(q.index, 2);
    QCOMPARE(q.parent, &quiz);
}

void tst_QuestionRecord::smartArrangeMC_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<qint32>("mcKey");
    QTest::addColumn<QList<qint32>>("msKey");
    QTest::addColumn<QStringList>("expectedChoices");
    QTest::addColumn<qint32>("expectedMcKey");
    QTest::addColumn<QList<qint32>>("expectedMsKey");

    // A key moves to one plus the number of filled choices before it, so 3 becomes 2 here. A
    // multiple-select entry on an empty slot is dropped, so {2, 3} becomes {2}, while a single key
    // on an empty slot lands on the next choice's new number.
    QTest::newRow("gap in the middle")
        << QStringList{"x", "", "y"} << 3 << QList<qint32>{2, 3}
        << QStringList{"x", "y"} << 2 << QList<qint32>{2};
    QTest::newRow("key on the empty choice names the next")
        << QStringList{"", "x"} << 1 << QList<qint32>{}
        << QStringList{"x"} << 1 << QList<qint32>{};
    QTest::newRow("no gaps") << QStringList{"a", "b", "c"} << 2 << QList<qint32>{1, 3}
                             << QStringList{"a", "b", "c"} << 2 << QList<qint32>{1, 3};
    QTest::newRow("blanks only after the last")
        << QStringList{"a", "b", "", ""} << 2 << QList<qint32>{2}
        << QStringList{"a", "b"} << 2 << QList<qint32>{2};
    QTest::newRow("no choices at all") << QStringList{} << 0 << QList<qint32>{}
                                       << QStringList{} << 0 << QList<qint32>{};
    // Trace: the filled choices sit at 2, 5 and 7, so 5 becomes 2, 2 becomes 1 and 7 becomes 3.
    // The multiple-select order is kept, not sorted.
    QTest::newRow("several gaps")
        << QStringList{"", "a", "", "", "b", "", "c"} << 7 << QList<qint32>{5, 2, 7}
        << QStringList{"a", "b", "c"} << 3 << QList<qint32>{2, 1, 3};
    // Slot 26 is the last usable one; moving it to 1 shows that compaction reaches the end of the
    // list.
    QTest::newRow("last of 26") << [] { QStringList c(26); c[25] = "z"; return c; }() << 26
                                << QList<qint32>{26} << QStringList{"z"} << 1 << QList<qint32>{1};
}

void tst_QuestionRecord::smartArrangeMC()
{
    QFETCH(QStringList, choices);
    QFETCH(qint32, mcKey);
    QFETCH(QList<qint32>, msKey);

    questionRecord q;
    for (int i = 0; i < choices.size(); ++i)
        q.MCChoices[i + 1] = choices[i];
    q.MCCorrectAnswer = mcKey;
    q.MSCorrectAnswers = msKey;
    q.smartArrangeMC();

    QTEST(choicesOf(q), "expectedChoices");
    QTEST(q.MCCorrectAnswer, "expectedMcKey");
    QTEST(q.MSCorrectAnswers, "expectedMsKey");
    // Compaction empties the freed slots but never shrinks either list.
    QCOMPARE(q.MCChoices.size(), 27);
    QCOMPARE(q.StyledMCChoices.size(), 27);
}

void tst_QuestionRecord::smartArrangeMCDropsStyledChoiceWithEmptyText()
{
    questionRecord q;
    const auto a = std::make_shared<FormattedText>();
    const auto orphan = std::make_shared<FormattedText>();
    const auto c = std::make_shared<FormattedText>();
    q.MCChoices[1] = QStringLiteral("a");
    q.StyledMCChoices[1] = a;
    q.StyledMCChoices[2] = orphan; // its plain text is empty
    q.MCChoices[3] = QStringLiteral("c");
    q.StyledMCChoices[3] = c;
    QVERIFY(q.HasStyledChoice());
    // A styled choice moves with its plain text. One whose plain text is empty is dropped, so c
    // moves up to slot 2 and slot 3 is cleared.
    q.smartArrangeMC();
    QCOMPARE(q.StyledMCChoices[1], a);
    QCOMPARE(q.StyledMCChoices[2], c);
    QCOMPARE(q.StyledMCChoices[3], nullptr);
    QVERIFY(!q.StyledMCChoices.contains(orphan));
}

void tst_QuestionRecord::numChoicesCountsAnywhere()
{
    questionRecord q;
    q.MCChoices[1] = QStringLiteral("a");
    q.MCChoices[3] = QStringLiteral("c");
    QCOMPARE(q.numChoices(), 2);
    q.MCChoices[26] = QStringLiteral("z");
    QCOMPARE(q.numChoices(), 3);
    // Slot 0 is outside the counted range, so filling it changes nothing.
    q.MCChoices[0] = QStringLiteral("never a choice");
    QCOMPARE(q.numChoices(), 3);
}

void tst_QuestionRecord::numCorrectChoices_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<qint32>("expected");
    // Multiple choice always has one correct choice, even with no key set. Multiple select has as
    // many as MSCorrectAnswers holds, and the other types shown have none, whatever the list
    // holds.
    QTest::newRow("multiple choice without key") << 1 << 1;
    QTest::newRow("multiple select") << 6 << 3;
    QTest::newRow("true or false") << 4 << 0;
    QTest::newRow("unknown") << 0 << 0;
}

void tst_QuestionRecord::numCorrectChoices()
{
    QFETCH(qint32, type);
    questionRecord q;
    q.questionType = type;
    q.MSCorrectAnswers = {1, 4, 5};
    QTEST(q.NumCorrectChoices(), "expected");
}

void tst_QuestionRecord::questionTypeName_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<bool>("singleLine");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << false << "Multiple Choice";
    QTest::newRow("2") << 2 << false << "Fill in the Blank";
    QTest::newRow("3 essay") << 3 << false << "Essay";
    // Type 3 is the only one whose name depends on essayIsSingleLine; the survey row sets the flag
    // to show it has no effect there.
    QTest::newRow("3 short answer") << 3 << true << "Short Answer";
    QTest::newRow("4") << 4 << false << "True or False";
    QTest::newRow("5") << 5 << false << "Matching";
    QTest::newRow("6") << 6 << false << "Multiple Select";
    QTest::newRow("7") << 7 << false << "Numeric";
    QTest::newRow("8") << 8 << true << "Survey";
    // Numbers outside 1 to 8 give an empty name.
    QTest::newRow("0") << 0 << false << "";
    QTest::newRow("9") << 9 << false << "";
}

void tst_QuestionRecord::questionTypeName()
{
    QFETCH(qint32, type);
    QFETCH(bool, singleLine);
    questionRecord q;
    q.questionType = type;
    q.essayIsSingleLine = singleLine;
    QTEST(q.GetQuestionType(), "expected");
}

QTEST_GUILESS_MAIN(tst_QuestionRecord)
#include "tst_questionrecord.moc"
