/*
 * Tests how a question panel turns what its controls hold into a student's stored answers and
 * back, and how it reports whether a question is unanswered. Each test makes a PanelFixture
 * holding a quiz, a student record, a window and a fake host, adds a question through it, and
 * builds a QuestionContainer with build; building the same question again shows how stored answers
 * come back. Choices and matching partners can appear in a shuffled order: mChoiceRandomOrder
 * gives the choice number on each row and mMatchRandomOrder the partner behind each letter. The
 * tests use these to press the row a student would see, through clicks and keys, so the panel's
 * own handlers run.
 */
#include "PanelFixture.h"

#include "common/General.h"
#include "questionview/ChoiceTextLabel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// The answer a panel's controls hold: written into the student record,
// shown again from it, and whether there is one.
class tst_QuestionAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void multipleChoiceSavesTheShownChoice();
    void multipleSelectSavesInShownOrder();
    void gappedChoicesShowEveryChoice_data();
    void gappedChoicesShowEveryChoice();
    void matchingSavesThePartnerShown();
    void pageKeysOnAMatchingPopupMoveThePage_data();
    void pageKeysOnAMatchingPopupMoveThePage();
    void typedAnswersSave_data();
    void typedAnswersSave();
    void trueFalseSaves_data();
    void trueFalseSaves();
    void surveySavesTheEntry();
    void nothingChosenStoresNothing();
    void storedAnswersShowAgain_data();
    void storedAnswersShowAgain();
    void isUnanswered_data();
    void isUnanswered();
    void matchUsedMarksTakenLetters();
    void manyPairsShareOneListOfLetters();
    void controlArraysNumberTheirElements();
};

namespace {

// With MCRandom on, the fixture's first build shows these in the order 4, 3, 1, 2.
const QStringList kFour{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"),
                        QStringLiteral("delta")};

// The row of a choice list that shows choice c.
int rowShowing(const QuestionContainer *panel, qint32 c)
{
    // Rows and list positions match one to one; gives -1 when c is not shown, such as an empty
    // choice left out.
    return int(panel->mChoiceRandomOrder.indexOf(c));
}

// A press on the text beside a row's button, as a student chooses.
void clickRowText(QuestionContainer *panel, QAbstractButton *button)
{
    // mCanvasMatchups pairs each button with the text drawn beside it, and the press lands at (10,
    // 5) in that text. A failed QVERIFY returns from this helper only, so the test goes on with
    // the failure recorded.
    ClickableCanvas *text = panel->mCanvasMatchups.value(button);
    QVERIFY(text);
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(10, 5));
}

// Chooses the pop-up's row from the keyboard, as a student does.
void chooseRow(QComboBox *popup, int row)
{
    // Focus comes first because the key clicks go to the focused pop-up.
    popup->setFocus();
    // Each arrow moves one row toward the target; the loop is bounded by the row count, and the
    // compare after it reports a row never reached.
    for (int i = 0; i < popup->count() && popup->currentIndex() != row; ++i)
        QTest::keyClick(popup, popup->currentIndex() > row ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(popup->currentIndex(), row);
}

} // namespace

void tst_QuestionAnswers::multipleChoiceSavesTheShownChoice()
{
    PanelFixture f;
    f.quiz.MCRandom = true;
    questionRecordPtr q = f.addChoices(questionRecord::MultipleChoice, kFour);
    QuestionContainer *panel = f.build(q);
    // This order on the first build puts choice 3 at position 1, the second row.
    QCOMPARE(panel->mChoiceRandomOrder, (QList<qint32>{4, 3, 1, 2}));
    // Choice 3 is on the second row.
    QCOMPARE(rowShowing(panel, 3), 1);
    QCOMPARE(qobject_cast<ChoiceTextLabel *>(panel->mCanvasMatchups.value(panel->radChoice(1)))->Text()->Text(),
             QStringLiteral("gamma"));
    clickRowText(panel, panel->radChoice(1));
    panel->SaveAnswer(f.student);
    // The choice number, 3, is stored, not the row it stood on, 1.
    QCOMPARE(f.student->MCAnswerGiven(q->index), 3);

    // Reopened in another order, the row showing choice 3 is the one on.
    QuestionContainer *again = f.build(q);
    const int row = rowShowing(again, 3);
    // The second build shows another order, so the check below proves that the stored number, not
    // the row, is what comes back.
    QVERIFY(again->mChoiceRandomOrder != panel->mChoiceRandomOrder);
    // Exactly one row is on, the one showing choice 3.
    for (int k = 0; k < again->radChoice.Count(); ++k)
        QCOMPARE(again->radChoice(k)->isChecked(), k == row);
}

void tst_QuestionAnswers::multipleSelectSavesInShownOrder()
{
    PanelFixture f;
    f.quiz.MCRandom = true;
    questionRecordPtr q = f.addChoices(questionRecord::MultipleSelect, kFour);
    QuestionContainer *panel = f.build(q);
    // Choices 4 and 2, checked where they stand: 4 on the first row, 2 on the last.
    QTest::mouseClick(panel->chkChoice(rowShowing(panel, 2)), Qt::LeftButton, {}, QPoint(8, 10));
    clickRowText(panel, panel->chkChoice(rowShowing(panel, 4)));
    panel->SaveAnswer(f.student);
    QCOMPARE(f.student->mMSAnswersGiven.value(q->index)->integers, (QList<qint32>{4, 2}));

    // Unchecking one: every save builds the list afresh.
    clickRowText(panel, panel->chkChoice(rowShowing(panel, 4)));
    panel->SaveAnswer(f.student);
    QCOMPARE(f.student->mMSAnswersGiven.value(q->index)->integers, (QList<qint32>{2}));

    QuestionContainer *again = f.build(q);
    for (int k = 0; k < again->chkChoice.Count(); ++k)
        QCOMPARE(again->chkChoice(k)->isChecked(), again->mChoiceRandomOrder.at(k) == 2);
}

void tst_QuestionAnswers::gappedChoicesShowEveryChoice_data()
{
    QTest::addColumn<int>("type");
    // Types are given as plain numbers, each named by its row.
    QTest::newRow("multiple choice") << 1;
    QTest::newRow("multiple select") << 6;
}

void tst_QuestionAnswers::gappedChoicesShowEveryChoice()
{
    // Choice 2 is empty: choice 3, the correct one, still shows and can be
    // chosen.
    QFETCH(int, type);
    PanelFixture f;
    questionRecordPtr q =
        f.addChoices(type, {QStringLiteral("first"), QString(), QStringLiteral("third")});
    q->MCCorrectAnswer = 3;
    q->MSCorrectAnswers = {3};
    QuestionContainer *panel = f.build(q);
    // Without MCRandom the order is that of the choices, less the empty one.
    QCOMPARE(panel->mChoiceRandomOrder, (QList<qint32>{1, 3}));
    QAbstractButton *second = type == questionRecord::MultipleChoice
        ? static_cast<QAbstractButton *>(panel->radChoice(1))
        : static_cast<QAbstractButton *>(panel->chkChoice(1));
    QCOMPARE(qobject_cast<ChoiceTextLabel *>(panel->mCanvasMatchups.value(second))->Text()->Text(),
             QStringLiteral("third"));
    QVERIFY(panel->IsUnanswered());
    clickRowText(panel, second);
    QVERIFY(!panel->IsUnanswered());
    panel->SaveAnswer(f.student);
    if (type == questionRecord::MultipleChoice)
        QCOMPARE(f.student->MCAnswerGiven(q->index), 3);
    else
        QCOMPARE(f.student->MSAnswerGiven(q->index)->integers, (QList<qint32>{3}));
    // The 3 saved is the correct answer set above, so the record counts the question right.
    QVERIFY(f.student->QuestionIsCorrect(q->index, false));
}

void tst_QuestionAnswers::matchingSavesThePartnerShown()
{
    PanelFixture f;
    questionRecordPtr q = f.addMatching({QStringLiteral("Paris"), QStringLiteral("Rome"), QStringLiteral("Bern")},
                                        {QStringLiteral("France"), QStringLiteral("Italy"), QStringLiteral("Swiss")});
    QuestionContainer *panel = f.build(q);
    // The pop-ups need keyboard focus, so the window is activated and waited for first.
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Letters A, B, C show partners 2, 0, 1, counted from 0; row 0 of a pop-up is empty, so row r
    // is letter r and partner mMatchRandomOrder.at(r - 1).
    QCOMPARE(panel->mMatchRandomOrder, (QList<qint32>{2, 0, 1}));
    chooseRow(panel->popMatch(0), 2);                       // B: the partner shown second
    chooseRow(panel->popMatch(1), 3);                       // C
    panel->SaveAnswer(f.student);
    // Row 2, B, is mMatchRandomOrder.at(1) = 0, France, the right partner for Paris.
    QCOMPARE(f.student->MTAnswerGiven(q->index, 0), panel->mMatchRandomOrder.at(1));
    QCOMPARE(f.student->MTAnswerGiven(q->index, 0), 0);     // Paris - France: right
    // Row 3, C, is partner 1, Italy, right for Rome: two of three match.
    QCOMPARE(f.student->MTAnswerGiven(q->index, 1), 1);
    QCOMPARE(f.student->MTAnswerGiven(q->index, 2), -1);    // left empty
    // The pop-up left empty still stores an entry, -1.
    QVERIFY(f.student->mMTAnswersGiven.value(q->index).contains(2));
    QCOMPARE(f.student->MatchesCorrect(q->index), 2);

    // Reopened, in another order: each pop-up shows the letter of its stored
    // partner there.
    QuestionContainer *again = f.build(q);
    QVERIFY(again->mMatchRandomOrder != panel->mMatchRandomOrder);
    // A partner's letter is its position in the new order plus 1, since row 0 is the empty entry.
    const auto letterOf = [again](qint32 partner) {
        return General::NumberToLetter(again->mMatchRandomOrder.indexOf(partner) + 1);
    };
    QCOMPARE(again->popMatch(0)->currentText(), letterOf(0));
    QCOMPARE(again->popMatch(1)->currentText(), letterOf(1));
    // The pop-up left empty shows its empty row again.
    QCOMPARE(again->popMatch(2)->currentIndex(), 0);
}

void tst_QuestionAnswers::pageKeysOnAMatchingPopupMoveThePage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("withHost");
    QTest::addColumn<bool>("toTheWindow");
    QTest::addColumn<int>("rowAfter");

    // Columns: the key, whether the panel keeps its host, whether the key should reach the window,
    // and the row left after it. Page, Home and End keys leave the chosen row 2; arrows change the
    // choice and reach no host.
    QTest::newRow("page up") << int(Qt::Key_PageUp) << true << true << 2;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << true << true << 2;
    QTest::newRow("home") << int(Qt::Key_Home) << true << true << 2;
    QTest::newRow("end") << int(Qt::Key_End) << true << true << 2;
    QTest::newRow("page down without a window") << int(Qt::Key_PageDown) << false << false << 2;
    QTest::newRow("the down arrow chooses the next letter") << int(Qt::Key_Down) << true << false << 3;
    QTest::newRow("the up arrow chooses the letter before") << int(Qt::Key_Up) << true << false << 1;
}

void tst_QuestionAnswers::pageKeysOnAMatchingPopupMoveThePage()
{
    QFETCH(int, key);
    QFETCH(bool, withHost);
    QFETCH(bool, toTheWindow);
    QFETCH(int, rowAfter);

    PanelFixture f;
    questionRecordPtr q = f.addMatching({QStringLiteral("Paris"), QStringLiteral("Rome"), QStringLiteral("Bern")},
                                        {QStringLiteral("France"), QStringLiteral("Italy"), QStringLiteral("Swiss")});
    QuestionContainer *panel = f.build(q);
    // Without a host a page key has nowhere to go; the pop-up still keeps its row.
    if (!withHost)
        panel->SetHost(nullptr);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QComboBox *popup = panel->popMatch(1);
    // Row 2 is chosen with arrows first, and none of those keys may reach the host.
    chooseRow(popup, 2);
    QVERIFY(f.host.keys.isEmpty());
    // The list is closed, so the key goes to the pop-up itself.
    QVERIFY(!popup->view()->isVisible());

    QTest::keyClick(popup, Qt::Key(key));

    // When the key should reach the window, the host must have recorded just that key, with false
    // as its second value.
    const QList<FakeHost::Key> toWindow = toTheWindow ? QList<FakeHost::Key>{{key, false}} : QList<FakeHost::Key>();
    QCOMPARE(f.host.keys, toWindow);
    QCOMPARE(popup->currentIndex(), rowAfter);
    QCOMPARE(popup->currentText(), General::NumberToLetter(rowAfter));
    panel->SaveAnswer(f.student);
    // The partner saved is the one behind the row left, at rowAfter - 1 in mMatchRandomOrder.
    QCOMPARE(f.student->MTAnswerGiven(q->index, 1), panel->mMatchRandomOrder.at(rowAfter - 1));
}

void tst_QuestionAnswers::typedAnswersSave_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("singleLine");
    QTest::addColumn<QString>("typed");
    // A fill in with a trailing space, saved exactly as typed.
    QTest::newRow("fill in the blank") << 2 << false << "Paris ";
    QTest::newRow("empty fill in the blank") << 2 << false << "";
    QTest::newRow("one-line essay") << 3 << true << "short";
    // The newline is typed as Return into the multi-line essay field.
    QTest::newRow("essay") << 3 << false << "two\nlines";
    QTest::newRow("numeric") << 7 << false << "12.5";
    QTest::newRow("empty numeric") << 7 << false << "";
}

void tst_QuestionAnswers::typedAnswersSave()
{
    QFETCH(int, type);
    QFETCH(bool, singleLine);
    QFETCH(QString, typed);
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(type);
    // The field typed into is fldEssay only for a multi-line essay; every other row uses
    // fldAnswer.
    q->essayIsSingleLine = singleLine;
    // An earlier answer, replaced by what the field holds now.
    f.student->SetTAAnswerGiven(q->index, QStringLiteral("old"));
    f.student->SetTGAnswerGiven(q->index, QStringLiteral("old"));
    f.student->SetNumericAnswerGiven(q->index, QStringLiteral("7"));
    QuestionContainer *panel = f.build(q);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    SelectAllField *field = type == questionRecord::Essay && !singleLine
        ? static_cast<SelectAllField *>(panel->fldEssay)
        : static_cast<SelectAllField *>(panel->fldAnswer);
    QCOMPARE(field->Text(), type == questionRecord::Numeric ? QStringLiteral("7") : QStringLiteral("old"));
    field->SetFocus();
    // Select all, then Delete, clears the earlier answer so only the typed text remains.
    field->SelectAll();
    QTest::keyClick(field->editor(), Qt::Key_Delete);
    for (const QChar c : typed) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(field->editor(), Qt::Key_Return);
        else
            QTest::keyClicks(field->editor(), QString(c));
    }
    QCOMPARE(field->Text(), typed);
    panel->SaveAnswer(f.student);
    switch (type) {
    case questionRecord::FillInTheBlank:
        QCOMPARE(f.student->TAAnswerGiven(q->index), typed);
        // Fill in keeps an entry even for an empty answer, while numeric stores one only when
        // something was typed.
        QVERIFY(f.student->mTAAnswerGiven.contains(q->index));
        break;
    case questionRecord::Essay:
        QCOMPARE(f.student->TGAnswerGiven(q->index), typed);
        break;
    default:
        QCOMPARE(f.student->NumericAnswerGiven(q->index), typed);
        QCOMPARE(f.student->mNMAnswerGiven.contains(q->index), !typed.isEmpty());
        break;
    }
}

void tst_QuestionAnswers::trueFalseSaves_data()
{
    QTest::addColumn<int>("chosen"); // the row pressed, -1 none
    QTest::addColumn<int>("stored");
    QTest::newRow("none") << -1 << 0;
    QTest::newRow("true") << 0 << 1;
    QTest::newRow("false") << 1 << 2;
}

void tst_QuestionAnswers::trueFalseSaves()
{
    QFETCH(int, chosen);
    QFETCH(int, stored);
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::TrueOrFalse);
    f.student->SetTrueFalseAnswer(q->index, 9); // shows neither
    QuestionContainer *panel = f.build(q);
    QVERIFY(!panel->radChoice(0)->isChecked() && !panel->radChoice(1)->isChecked());
    if (chosen >= 0)
        QTest::mouseClick(panel->radChoice(chosen), Qt::LeftButton, {}, QPoint(8, 10));
    panel->SaveAnswer(f.student);
    // Saved as the row plus 1, or 0 when nothing is pressed: true 1, false 2.
    QCOMPARE(f.student->TrueFalseAnswer(q->index), stored);
}

void tst_QuestionAnswers::surveySavesTheEntry()
{
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::Survey);
    q->SurveyChoices = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Maybe")};
    QuestionContainer *panel = f.build(q);
    QVERIFY(panel->IsUnanswered());
    // Radio rows exclude each other: pressing row 1 after row 2 clears row 2. A survey stores the
    // row counted from 0, here 1.
    clickRowText(panel, panel->radChoice(2));
    clickRowText(panel, panel->radChoice(1));
    QVERIFY(!panel->radChoice(2)->isChecked());
    panel->SaveAnswer(f.student);
    QCOMPARE(f.student->SVAnswerGiven(q->index), 1);
}

void tst_QuestionAnswers::nothingChosenStoresNothing()
{
    PanelFixture f;
    questionRecordPtr mc = f.addChoices(questionRecord::MultipleChoice, kFour);
    questionRecordPtr ms = f.addChoices(questionRecord::MultipleSelect, kFour);
    questionRecordPtr sv = f.addQuestion(questionRecord::Survey);
    sv->SurveyChoices = {QStringLiteral("Yes")};
    // A multiple choice with no choices at all, and type 12, checked only for writing no fill-in
    // answer.
    questionRecordPtr none = f.addChoices(questionRecord::MultipleChoice, {});
    questionRecordPtr other = f.addQuestion(12);
    for (const questionRecordPtr &q : {mc, ms, sv, none, other})
        f.build(q, 640, false)->SaveAnswer(f.student);
    QVERIFY(!f.student->mMCAnswerGiven.contains(mc->index));
    QVERIFY(!f.student->mMCAnswerGiven.contains(none->index));
    QVERIFY(!f.student->mSVAnswerGiven.contains(sv->index));
    // With no entry, SVAnswerGiven reads -1.
    QCOMPARE(f.student->SVAnswerGiven(sv->index), -1);
    // Multiple select stores the empty list: the entry is there.
    QVERIFY(f.student->mMSAnswersGiven.contains(ms->index));
    QVERIFY(f.student->mMSAnswersGiven.value(ms->index)->integers.isEmpty());
    QVERIFY(!f.student->mTAAnswerGiven.contains(other->index));

    // A panel with nothing chosen leaves an earlier multiple-choice answer.
    f.student->SetMCAnswerGiven(mc->index, 2);
    QuestionContainer *panel = f.build(mc, 640, false);
    // No shuffle is on, so the stored 2 checks row 1 and the save writes 2 back.
    QVERIFY(panel->radChoice(1)->isChecked());
    panel->SaveAnswer(f.student);
    QCOMPARE(f.student->MCAnswerGiven(mc->index), 2);
}

void tst_QuestionAnswers::storedAnswersShowAgain_data()
{
    // Stored numbers outside what the question shows select nothing.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("checkedRow"); // -1 none
    // Multiple choice and true or false count rows from 1, so 2 is row 1; a survey counts from 0,
    // so 0 is row 0; numbers outside the shown range give no row.
    QTest::newRow("multiple choice 2") << 1 << 2 << 1;
    QTest::newRow("multiple choice 99") << 1 << 99 << -1;
    QTest::newRow("multiple choice -3") << 1 << -3 << -1;
    QTest::newRow("true or false 2") << 4 << 2 << 1;
    QTest::newRow("true or false 0") << 4 << 0 << -1;
    QTest::newRow("survey 0") << 8 << 0 << 0;
    QTest::newRow("survey past the entries") << 8 << 3 << -1;
    QTest::newRow("survey -1") << 8 << -1 << -1;
    // Row 0 is empty and the letters follow, so partner 1, shown third, is row 3; unknown partners
    // leave row 0.
    QTest::newRow("matching partner 1") << 5 << 1 << 3;
    QTest::newRow("matching partner 42") << 5 << 42 << 0;
    QTest::newRow("matching partner -7") << 5 << -7 << 0;
}

void tst_QuestionAnswers::storedAnswersShowAgain()
{
    QFETCH(int, type);
    QFETCH(int, stored);
    QFETCH(int, checkedRow);
    PanelFixture f;
    questionRecordPtr q = f.addChoices(type, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // One question carries choices, survey entries and matches, and every store gets the same
    // number, so whichever type the row names finds its answer.
    q->SurveyChoices = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    q->matches = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    q->matches2 = q->matches;
    f.student->SetMCAnswerGiven(q->index, stored);
    f.student->SetTrueFalseAnswer(q->index, stored);
    f.student->SetSVAnswerGiven(q->index, stored);
    f.student->SetMTAnswerGiven(q->index, 0, stored);
    QuestionContainer *panel = f.build(q);
    if (type == questionRecord::Matching) {
        // The order shows partners 2, 0, 1: partner 1 is the letter C.
        QCOMPARE(panel->popMatch(0)->currentIndex(), checkedRow);
        // Only the first item got a stored partner; the second stays empty.
        QCOMPARE(panel->popMatch(1)->currentIndex(), 0);
        return;
    }
    for (int k = 0; k < panel->radChoice.Count(); ++k)
        QCOMPARE(panel->radChoice(k)->isChecked(), k == checkedRow);
}

void tst_QuestionAnswers::isUnanswered_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("singleLine");
    QTest::addColumn<QString>("answer"); // what the student gives, as text
    QTest::addColumn<bool>("unanswered");
    // answer is a comma list of rows to press, counted from 1, or the text to type, as the type
    // requires.
    QTest::newRow("multiple choice, none") << 1 << false << "" << true;
    QTest::newRow("multiple choice, one") << 1 << false << "2" << false;
    QTest::newRow("multiple select, none") << 6 << false << "" << true;
    QTest::newRow("multiple select, one") << 6 << false << "3" << false;
    QTest::newRow("fill in, empty") << 2 << false << "" << true;
    QTest::newRow("fill in, blanks") << 2 << false << "  " << false;
    QTest::newRow("numeric, text") << 7 << false << "x" << false;
    QTest::newRow("one-line essay") << 3 << true << "" << true;
    QTest::newRow("one-line essay, typed") << 3 << true << " " << false;
    QTest::newRow("essay, typed") << 3 << false << "words" << false;
    QTest::newRow("true or false, none") << 4 << false << "" << true;
    QTest::newRow("true or false, false") << 4 << false << "2" << false;
    // Matching needs every pop-up set: row 1 chosen on the first of two leaves the question
    // unanswered.
    QTest::newRow("matching, one of two") << 5 << false << "1" << true;
    QTest::newRow("matching, both") << 5 << false << "1,2" << false;
    QTest::newRow("survey, none") << 8 << false << "" << true;
    QTest::newRow("survey, chosen") << 8 << false << "1" << false;
    // Type 9 is never unanswered, even with nothing given.
    QTest::newRow("unknown type") << 9 << false << "" << false;
}

void tst_QuestionAnswers::isUnanswered()
{
    QFETCH(int, type);
    QFETCH(bool, singleLine);
    QFETCH(QString, answer);
    QFETCH(bool, unanswered);
    PanelFixture f;
    questionRecordPtr q = f.addChoices(type, kFour);
    q->essayIsSingleLine = singleLine;
    q->SurveyChoices = {QStringLiteral("x"), QStringLiteral("y")};
    q->matches = {QStringLiteral("1"), QStringLiteral("2")};
    q->matches2 = q->matches;
    QuestionContainer *panel = f.build(q);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Every known type starts unanswered; only type 9 does not.
    QCOMPARE(panel->IsUnanswered(), type != 9);

    const QList<int> numbers = [&answer] {
        QList<int> list;
        // "1,2" gives 1 and 2; an empty answer gives no numbers, so nothing is pressed.
        for (const QString &part : answer.split(QLatin1Char(','), Qt::SkipEmptyParts))
            list << part.toInt();
        return list;
    }();
    switch (type) {
    case questionRecord::MultipleChoice:
    case questionRecord::Survey:
    case questionRecord::TrueOrFalse:
        for (const int k : numbers)
            QTest::mouseClick(panel->radChoice(k - 1), Qt::LeftButton, {}, QPoint(8, 10));
        break;
    case questionRecord::MultipleSelect:
        for (const int k : numbers)
            QTest::mouseClick(panel->chkChoice(k - 1), Qt::LeftButton, {}, QPoint(8, 10));
        break;
    case questionRecord::Matching:
        for (int i = 0; i < numbers.size(); ++i)
            chooseRow(panel->popMatch(i), numbers.at(i));
        break;
    case questionRecord::Essay:
        if (!singleLine) {
            panel->fldEssay->SetFocus();
            QTest::keyClicks(panel->fldEssay->editor(), answer);
            break;
        }
        // A single-line essay types into fldAnswer like the default types.
        Q_FALLTHROUGH();
    default:
        panel->fldAnswer->SetFocus();
        QTest::keyClicks(panel->fldAnswer->editor(), answer);
        break;
    }
    QCOMPARE(panel->IsUnanswered(), unanswered);
}

void tst_QuestionAnswers::matchUsedMarksTakenLetters()
{
    PanelFixture f;
    questionRecordPtr q = f.addMatching({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                        {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    // A stored answer marks its letter as soon as the panel shows: partner 2
    // is shown first, as A.
    f.student->SetMTAnswerGiven(q->index, 1, 2);
    QuestionContainer *panel = f.build(q);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Each entry of the list: "used" (disabled and italic), "free" (enabled
    // and upright), or "mixed".
    const auto marking = [panel] {
        QStringList states;
        for (int j = 0; j < panel->lblMatchList.Count(); ++j) {
            const QLabel *entry = panel->lblMatchList(j);
            const bool disabled = !entry->isEnabled();
            // A label disabled but upright, or enabled but italic, reads "mixed", so the two marks
            // are checked to move together.
            states << (disabled != entry->font().italic() ? QStringLiteral("mixed")
                       : disabled                          ? QStringLiteral("used")
                                                           : QStringLiteral("free"));
        }
        return states.join(QLatin1Char(' '));
    };
    QVERIFY(panel->DoUpdateMatchUsage);
    QCOMPARE(marking(), QStringLiteral("used free free"));

    // A, A and nothing: only A is taken, and the question is unanswered.
    chooseRow(panel->popMatch(0), 1);
    // Two pop-ups on A still mark only A.
    QCOMPARE(marking(), QStringLiteral("used free free"));
    // Still unanswered, since one pop-up is empty.
    QVERIFY(panel->IsUnanswered());
    chooseRow(panel->popMatch(2), 3);
    QCOMPARE(marking(), QStringLiteral("used free used"));
    QVERIFY(!panel->IsUnanswered());
    // A letter already taken stays choosable elsewhere; emptying frees it.
    chooseRow(panel->popMatch(1), 0);
    chooseRow(panel->popMatch(0), 0);
    QCOMPARE(marking(), QStringLiteral("free free used"));
}

void tst_QuestionAnswers::manyPairsShareOneListOfLetters()
{
    // Past the 26 single letters. Every pop-up shows the same rows, which
    // the pop-ups of the panel share, and each stands on its own row.
    constexpr int n = 60;
    QStringList items;
    QStringList partners;
    for (int i = 0; i < n; ++i) {
        items << QStringLiteral("item %1").arg(i);
        partners << QStringLiteral("partner %1").arg(i);
    }
    PanelFixture f;
    questionRecordPtr q = f.addMatching(items, partners);
    // Item 40 is stored with partner 55.
    f.student->SetMTAnswerGiven(q->index, 40, 55);
    QuestionContainer *panel = f.build(q);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));

    QCOMPARE(panel->popMatch.Count(), n);
    for (const popMatchItem *popup : panel->popMatch) {
        // n + 1 rows: the empty row 0 and one letter per partner.
        QCOMPARE(popup->count(), n + 1);
        // Every pop-up uses the first one's model, one list shared by all.
        QCOMPARE(popup->model(), panel->popMatch(0)->model());
    }
    QCOMPARE(panel->popMatch(7)->itemText(0), QString());
    QCOMPARE(panel->popMatch(7)->itemText(n), General::NumberToLetter(n));

    // The stored partner's row is its position in the order plus 1 for the empty row.
    const int storedRow = int(panel->mMatchRandomOrder.indexOf(55)) + 1;
    QCOMPARE(panel->popMatch(40)->currentIndex(), storedRow);
    // Labels count from 0, so the label for row r is lblMatchList(r - 1).
    QVERIFY(!panel->lblMatchList(storedRow - 1)->isEnabled());

    // Choosing on pop-up 59 must leave 40 and 58 as they were, though their model is shared.
    chooseRow(panel->popMatch(59), n);
    QCOMPARE(panel->popMatch(59)->currentText(), General::NumberToLetter(n));
    QCOMPARE(panel->popMatch(40)->currentIndex(), storedRow);
    QCOMPARE(panel->popMatch(58)->currentIndex(), 0);
    QVERIFY(!panel->lblMatchList(n - 1)->isEnabled());

    panel->SaveAnswer(f.student);
    QCOMPARE(f.student->MTAnswerGiven(q->index, 40), 55);
    QCOMPARE(f.student->MTAnswerGiven(q->index, 59), panel->mMatchRandomOrder.at(n - 1));
}

void tst_QuestionAnswers::controlArraysNumberTheirElements()
{
    PanelFixture f;
    QuestionContainer *panel = f.build(f.addQuestion(questionRecord::MultipleSelect));
    // Another field takes focus first, so focusing the new element later is a real change of
    // focus.
    auto *other = new QLineEdit(&f.window);
    other->show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));

    // New elements take the design of element 0 and the next numbers.
    QCOMPARE(panel->chkChoice.Count(), 1);
    QList<chkChoiceItem *> made;
    // Each new element joins the array with the next index after the existing element 0.
    for (int i = 0; i < 3; ++i)
        made << new chkChoiceItem(panel);
    QCOMPARE(made.at(0)->Index(), 1);
    QCOMPARE(made.at(2)->Index(), 3);
    QCOMPARE(panel->chkChoice(3), made.at(2));
    // Placed like element 0: 4 in from the page panel's edges, its width less 8, 20 high.
    QCOMPARE(made.at(1)->geometry(), QRect(4, 4, panel->PagePanel1->width() - 8, 20));
    QVERIFY(made.at(1)->text().isEmpty());
    QVERIFY(made.at(1)->isVisible());
    // Focus on element 2 reaches the panel's handler.
    other->setFocus();
    f.host.fields.clear();
    made.at(1)->setFocus(Qt::TabFocusReason);
    // Focus on a check box reports no text field to the host: the list holds just nullptr.
    QCOMPARE(f.host.fields, QList<TextField *>{nullptr});

    auto *radio = new radChoiceItem(panel);
    QCOMPARE(radio->geometry(), panel->radChoice(0)->geometry());
    auto *correct = new canMatchCorrectItem(panel);
    // A new match-correct mark is hidden on page 4 of the page panel.
    QVERIFY(!correct->isVisibleTo(panel->PagePanel1->Page(4)));
    auto *popup = new popMatchItem(panel);
    // A new pop-up starts with no rows and takes index 1, after the existing element 0.
    QCOMPARE(popup->count(), 0);
    QCOMPARE(popup->Index(), 1);
    // Asking past the last index throws OutOfBoundsException.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, panel->popMatch(2));
}

QTEST_MAIN(tst_QuestionAnswers)
#include "tst_questionanswers.moc"
