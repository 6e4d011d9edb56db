/*
 * Checks the graded review a question panel turns into after its answer is saved and the panel is
 * initialized again from the student record. Helpers in the anonymous namespace read the produced
 * pictures: markAt names the review mark at a picture's top left by comparing it with each known
 * mark image, inkIn finds red or dark pixels in an area, and correctionAfterBox reads what follows
 * a typed answer's box. review runs the save and the reinitialization in that order on the same
 * student record. The tests cover the choice marks and row stacking, typed and numeric
 * corrections, matching letters, read-only essays, the wrong-answer explanation and the panel's
 * resulting height.
 */
#include "PanelFixture.h"

#include "common/GeneralWidgets.h"
#include "common/StyledTextDrawing.h"
#include "controls/PictureResources.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

// The graded review a panel becomes: review marks, corrections of typed
// answers and matching letters, read-only essays, the explanation, and the
// panel's new height.
class tst_QuestionReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerChoicePicture_data();
    void answerChoicePicture();
    void choiceMarks_data();
    void choiceMarks();
    void reviewRowsStackAndSizeThePanel();
    void noChoicesLeaveAnEmptyPage();
    void typedAnswerCorrections_data();
    void typedAnswerCorrections();
    void longWrongAnswerTakesTwoLines();
    void numericNoteReadsTheNumberAsScoringDoes_data();
    void numericNoteReadsTheNumberAsScoringDoes();
    void matchingLetters();
    void essayBecomesReadOnly_data();
    void essayBecomesReadOnly();
    void explanationFollowsAWrongAnswer_data();
    void explanationFollowsAWrongAnswer();
    void pictureThatCannotBeMadeKeepsTheHeight();
};

namespace {

using MarkFunction = QImage (*)();

// Known marks as name and image function; markAt takes the first entry whose image matches, so the
// order of this list decides between marks whose images overlap.
const QList<QPair<QString, MarkFunction>> &marks()
{
    static const QList<QPair<QString, MarkFunction>> all{
        {QStringLiteral("radionormal"), radionormal},
        {QStringLiteral("radioincorrect"), radioincorrect},
        {QStringLiteral("radiocorrectnoanswer"), radiocorrectnoanswer},
        {QStringLiteral("radiocorrect"), radiocorrect},
        {QStringLiteral("checkboxnormal"), checkboxnormal},
        {QStringLiteral("checkboxincorrect2"), checkboxincorrect2},
        {QStringLiteral("checkboxincorrect1"), checkboxincorrect1},
        {QStringLiteral("checkboxcorrect"), checkboxcorrect},
    };
    return all;
}

// The name of the review mark at the picture's top left; "none" when the
// corner is clear.
QString markAt(const QImage &picture)
{
    // Both pictures are brought to one pixel format so the region comparison below compares pixels
    // and not formats.
    const QImage drawn = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const auto &[name, mark] : marks()) {
        const QImage image = mark().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Only the mark's own size at the top left is compared; a mark function returning a null
        // image is skipped.
        if (!image.isNull() && drawn.copy(QRect(QPoint(0, 0), image.size())) == image)
            return name;
    }
    // No known mark matched: any pixel in the 16 by 16 corner that is not fully transparent means
    // an unknown mark, and a corner with none means no mark.
    const QImage corner = drawn.copy(0, 0, 16, 16);
    for (int y = 0; y < corner.height(); ++y) {
        for (int x = 0; x < corner.width(); ++x) {
            if (qAlpha(corner.pixel(x, y)) != 0)
                return QStringLiteral("other");
        }
    }
    return QStringLiteral("none");
}

// Whether some pixel of the area of the picture has the colour looked for.
bool inkIn(const QImage &picture, const QRect &area, const std::function<bool(const QColor &)> &wanted)
{
    // The area is clipped to the picture, so areas running past the edge are allowed.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Pixels with alpha of 100 or less never count, whatever their colour.
            if (c.alpha() > 100 && wanted(c))
                return true;
        }
    }
    return false;
}

bool red(const QColor &c)
{
    // Strong red: red above 150, green and blue below 100.
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
}

bool dark(const QColor &c)
{
    // Dark: all three channels below 100; alpha is checked by inkIn, not here.
    return c.red() < 100 && c.green() < 100 && c.blue() < 100;
}

// What follows the answer's box on the line of a typed answer in review:
// "red" (a correction), "note" (dark ink: the accepted answer's key) or
// "none". The box is as wide as the answer (12 pixels a character) and 8.
QString correctionAfterBox(const QImage &picture, const QString &answer)
{
    // For "Rome" the box is 12 × 4 + 8 = 56 wide, so the search runs from x 57 to the right edge
    // over the first 22 rows.
    const int boxWidth = 12 * int(answer.size()) + 8;
    const QRect after(boxWidth + 1, 0, picture.width() - boxWidth - 1, 22);
    // Red is looked for first, so a correction is reported as "red" even when dark ink is also
    // present.
    if (inkIn(picture, after, red))
        return QStringLiteral("red");
    return inkIn(picture, after, dark) ? QStringLiteral("note") : QStringLiteral("none");
}

// Saves the panel's answer and reviews it, as the test window does at the end.
void review(PanelFixture &f, QuestionContainer *panel)
{
    // Saving first puts the panel's current answer in the record that the review then grades.
    panel->SaveAnswer(f.student);
    panel->InitializeAnswer(f.student);
}

} // namespace

void tst_QuestionReview::answerChoicePicture_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("mark");
    // States 0 to 3 choose no mark, wrong, missed and right; kind 1 is a single choice, 6 multiple
    // select, 8 survey.
    QTest::newRow("single choice, neither") << 1 << 0 << "radionormal";
    QTest::newRow("single choice, wrong") << 1 << 1 << "radioincorrect";
    QTest::newRow("single choice, missed") << 1 << 2 << "radiocorrectnoanswer";
    QTest::newRow("single choice, right") << 1 << 3 << "radiocorrect";
    QTest::newRow("survey chosen") << 8 << 3 << "radiocorrect";
    QTest::newRow("multiple select, neither") << 6 << 0 << "checkboxnormal";
    QTest::newRow("multiple select, wrong") << 6 << 1 << "checkboxincorrect2";
    QTest::newRow("multiple select, missed") << 6 << 2 << "checkboxincorrect1";
    QTest::newRow("multiple select, right") << 6 << 3 << "checkboxcorrect";
    // The true-or-false code, the fill-in code and states outside 0 to 3 all give a picture with
    // no mark.
    QTest::newRow("true-or-false code itself") << 4 << 3 << "none";
    QTest::newRow("fill in") << 2 << 1 << "none";
    QTest::newRow("state 5") << 1 << 5 << "none";
    QTest::newRow("state -1") << 6 << -1 << "none";
}

void tst_QuestionReview::answerChoicePicture()
{
    QFETCH(int, kind);
    QFETCH(int, state);
    QFETCH(QString, mark);
    // The expected sizes assume the 12-pixel characters and 14-pixel lines the other tests use.
    FixedWidthMeasurer measurer;
    MeasurerGuard guard(&measurer);
    const FormattedText empty;
    const QImage small = QuestionContainer::LoadAnswerChoice(&empty, kind, state);
    // 556 is the 20-pixel mark column plus 536 of text; with no characters the picture is 16 high.
    QCOMPARE(small.size(), QSize(556, 16));
    QCOMPARE(markAt(small), mark);
    // Three lines of text at 536: 42 high, the mark still at the top left.
    const FormattedText text(words(20), FormattedText::PlainText);
    const QImage tall = QuestionContainer::LoadAnswerChoice(&text, kind, state);
    // 20 words take three 14-pixel lines at 536, so the picture is 42 high.
    QCOMPARE(tall.size(), QSize(556, 42));
    QCOMPARE(markAt(tall), mark);
    // The text is drawn to the right of the mark, from x 20.
    QVERIFY(inkIn(tall, QRect(20, 0, 536, 42), dark));
    // A null text is rejected with NilObjectException rather than drawn.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, QuestionContainer::LoadAnswerChoice(nullptr, kind, state));
}

void tst_QuestionReview::choiceMarks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("key");        // correct choice, or isTrue
    QTest::addColumn<QString>("chosen"); // stored answer: choices or entry
    QTest::addColumn<QStringList>("rows");
    const QString n = QStringLiteral("radionormal");
    // key is the correct choice for multiple choice, numbered from 1; chosen lists the stored
    // answer.
    QTest::newRow("multiple choice right") << 1 << 2 << "2" << QStringList{n, "radiocorrect", n};
    QTest::newRow("multiple choice wrong") << 1 << 2 << "1" << QStringList{"radioincorrect", "radiocorrectnoanswer", n};
    QTest::newRow("multiple choice unanswered") << 1 << 2 << "" << QStringList{n, "radiocorrectnoanswer", n};
    // The key is {1, 3} for multiple select: choice 1 chosen and right, 2 chosen and wrong, 3
    // missed.
    QTest::newRow("multiple select") << 6 << 0 << "1,2"
                                     << QStringList{"checkboxcorrect", "checkboxincorrect2", "checkboxincorrect1"};
    // For true or false key 1 means true, 2 false and 0 no key; answer 2 is false, the second row.
    QTest::newRow("true or false, key true, false chosen") << 4 << 1 << "2"
                                                           << QStringList{"radiocorrectnoanswer", "radioincorrect"};
    QTest::newRow("true or false, key false, false chosen") << 4 << 2 << "2" << QStringList{n, "radiocorrect"};
    QTest::newRow("true or false without key") << 4 << 0 << "1" << QStringList{"radioincorrect", n};
    // Survey answers count from 0, so "1" marks the second row; a survey has no wrong mark.
    QTest::newRow("survey") << 8 << 0 << "1" << QStringList{n, "radiocorrect", n};
    QTest::newRow("survey unanswered") << 8 << 0 << "" << QStringList{n, n, n};
}

void tst_QuestionReview::choiceMarks()
{
    QFETCH(int, type);
    QFETCH(int, key);
    QFETCH(QString, chosen);
    QFETCH(QStringList, rows);
    PanelFixture f;
    questionRecordPtr q = f.addChoices(type, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    q->MCCorrectAnswer = key;
    q->MSCorrectAnswers = {1, 3};
    q->isTrue = key;
    q->SurveyChoices = {QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("high")};
    QList<qint32> numbers;
    for (const QString &part : chosen.split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers << part.toInt();
    // The first number is stored as the multiple-choice, true-or-false and survey answer alike, so
    // one data row works for whichever type is built.
    if (!numbers.isEmpty()) {
        f.student->SetMCAnswerGiven(q->index, numbers.first());
        f.student->SetTrueFalseAnswer(q->index, numbers.first());
        f.student->SetSVAnswerGiven(q->index, numbers.first());
    }
    // Multiple select takes the whole list; an empty list leaves nothing chosen.
    f.student->MSAnswerGiven(q->index)->integers = numbers;
    QuestionContainer *panel = f.build(q);
    review(f, panel);

    // Review shows page 6 and hides the answering page 0.
    QCOMPARE(panel->PagePanel1->Value(), 6);
    QVERIFY(!panel->PagePanel1->Page(0)->isVisible());
    QStringList shown;
    // Rows start at index 1, one per choice; element 0 is skipped.
    for (int k = 1; k < panel->canAnsChoice.Count(); ++k)
        shown << markAt(panel->canAnsChoice(k)->Backdrop());
    QCOMPARE(shown, rows);
    // Element 0 never gets a picture.
    QVERIFY(panel->canAnsChoice(0)->Backdrop().isNull());
}

void tst_QuestionReview::reviewRowsStackAndSizeThePanel()
{
    PanelFixture f;
    questionRecordPtr q = f.addChoices(questionRecord::MultipleChoice,
                                       {QStringLiteral("short"), words(20), QStringLiteral("plain")});
    // A styled text without characters is still used for its row here, so the row has a mark and
    // no text.
    q->StyledMCChoices[3] = std::make_shared<FormattedText>(); // shown, though without characters
    q->MCCorrectAnswer = 1;
    f.student->SetMCAnswerGiven(q->index, 1);
    QuestionContainer *panel = f.build(q);
    const int pageTop = panel->PagePanel1->y();
    review(f, panel);

    QCOMPARE(panel->canAnsChoice.Count(), 4);
    // One-line review rows are 16 high, and 20 words take three lines at 536: 42.
    const QList<int> heights{16, textHeight(words(20), 536), 16};
    QCOMPARE(heights.at(1), 42);
    int top = 0;
    for (int k = 0; k < 3; ++k) {
        canAnsChoiceItem *row = panel->canAnsChoice(k + 1);
        // Rows sit at x 4, 12 narrower than the 568-wide page, from the page top.
        QCOMPARE(row->geometry(), QRect(4, top, 568 - 12, heights.at(k)));
        QCOMPARE(row->Backdrop().height(), heights.at(k));
        // Rows are 6 apart and the last gap stays in the page height: 16 + 6 + 42 + 6 + 16 + 6 =
        // 92.
        top += heights.at(k) + 6;
    }
    QCOMPARE(panel->PagePanel1->height(), top);
    QCOMPARE(panel->PagePanel1->y(), pageTop);
    // The page keeps its top, and the panel ends 10 below it.
    QCOMPARE(panel->height(), pageTop + top + 10);
    // The styled choice without characters: its mark and no text.
    QCOMPARE(markAt(panel->canAnsChoice(3)->Backdrop()), QStringLiteral("radionormal"));
    QVERIFY(!inkIn(panel->canAnsChoice(3)->Backdrop(), QRect(20, 0, 536, 16), dark));
    QVERIFY(!panel->lblWrongAnswerExplanation->isVisible());
}

void tst_QuestionReview::noChoicesLeaveAnEmptyPage()
{
    PanelFixture f;
    questionRecordPtr q = f.addChoices(questionRecord::MultipleChoice, {});
    QuestionContainer *panel = f.build(q);
    review(f, panel);
    // With no choices the review page is 0 high and only element 0 exists.
    QCOMPARE(panel->PagePanel1->height(), 0);
    QCOMPARE(panel->height(), panel->PagePanel1->y() + 10);
    QCOMPARE(panel->canAnsChoice.Count(), 1);
}

void tst_QuestionReview::typedAnswerCorrections_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("correction"); // "none", "note" or "red"
    // The key is "Paris"; "Lutetia" is accepted as well.
    QTest::newRow("the key") << "Paris" << "none";
    QTest::newRow("the key in other letter case") << "PARIS" << "none";
    QTest::newRow("accepted, not the key") << "Lutetia" << "note";
    QTest::newRow("wrong") << "Rome" << "red";
    QTest::newRow("empty") << "" << "red";
}

void tst_QuestionReview::typedAnswerCorrections()
{
    QFETCH(QString, answer);
    QFETCH(QString, correction);
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::FillInTheBlank);
    q->TACorrectAnswer = QStringLiteral("Paris");
    q->moreCorrectAnswers = {QStringLiteral("Lutetia")};
    f.student->SetTAAnswerGiven(q->index, answer);
    QuestionContainer *panel = f.build(q);
    const int heightBefore = panel->height();
    review(f, panel);

    // Typed answers are reviewed on page 5, which keeps the 30-pixel height of the answering page.
    QCOMPARE(panel->PagePanel1->Value(), 5);
    QCOMPARE(panel->PagePanel1->height(), 30);
    const QImage picture = panel->canAnswer->Backdrop();
    QCOMPARE(picture.size(), QSize(560, 22));
    // The box: as wide as the answer and 8, light grey inside a grey frame.
    const int boxWidth = 12 * int(answer.size()) + 8;
    QCOMPARE(picture.pixelColor(0, 0), QColor(191, 191, 191));
    QCOMPARE(picture.pixelColor(boxWidth - 1, 21), QColor(191, 191, 191));
    // Just past the box the picture is transparent: nothing is drawn between the box and the
    // correction.
    QCOMPARE(picture.pixelColor(boxWidth, 10).alpha(), 0);
    if (answer.isEmpty())
        QCOMPARE(picture.pixelColor(3, 10), QColor(229, 229, 229));
    QCOMPARE(correctionAfterBox(picture, answer), correction);
    // A one-line correction leaves the panel at its height.
    QCOMPARE(panel->height(), heightBefore);
}

void tst_QuestionReview::longWrongAnswerTakesTwoLines()
{
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::FillInTheBlank);
    q->TACorrectAnswer = QStringLiteral("Paris");
    // 40 characters: 480 + 20 + "(Paris)" (84) pass 560.
    f.student->SetTAAnswerGiven(q->index, QString(40, QLatin1Char('x')));
    QuestionContainer *panel = f.build(q);
    const int heightBefore = panel->height();
    review(f, panel);
    // Two 22-pixel lines; the page and the panel grow by the added 22.
    QCOMPARE(panel->canAnswer->height(), 44);
    QCOMPARE(panel->PagePanel1->height(), 30 + 22);
    QCOMPARE(panel->height(), heightBefore + 22);
    const QImage picture = panel->canAnswer->Backdrop();
    QCOMPARE(picture.size(), QSize(560, 44));
    // The red key starts the second line at x 4.
    QVERIFY(!inkIn(picture, QRect(0, 0, 560, 22), red));
    // The correction is drawn in red on the second line, starting at x 4.
    QVERIFY(inkIn(picture, QRect(4, 22, 80, 22), red));
}

void tst_QuestionReview::numericNoteReadsTheNumberAsScoringDoes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("correction");
    // The key is 10, anything from 9 to 11 counts.
    QTest::newRow("the key") << "10" << "none";
    QTest::newRow("the key written otherwise") << "1e1" << "none";
    // Blanks around the number, a leading sign and an exponent are read the same way scoring reads
    // them.
    QTest::newRow("signed, with blanks") << " +10.0 " << "none";
    QTest::newRow("within the allowance") << "10.5" << "note";
    QTest::newRow("outside") << "12" << "red";
    // Trailing letters or a comma for the decimal point make the text no number at all, so it is
    // marked wrong.
    QTest::newRow("a number followed by letters") << "10abc" << "red";
    QTest::newRow("a comma for the point") << "10,0" << "red";
}

void tst_QuestionReview::numericNoteReadsTheNumberAsScoringDoes()
{
    QFETCH(QString, answer);
    QFETCH(QString, correction);
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::Numeric);
    q->NumericCorrectAnswer = 10;
    q->NumericFullAllow = 1;
    f.student->SetNumericAnswerGiven(q->index, answer);
    QuestionContainer *panel = f.build(q);
    review(f, panel);
    // The review's mark must agree with the scoring: only a "red" correction is not correct.
    QCOMPARE(f.student->QuestionIsCorrect(q->index, false), correction != QLatin1String("red"));
    const QImage picture = panel->canAnswer->Backdrop();
    QCOMPARE(picture.size(), QSize(560, 22));
    QCOMPARE(correctionAfterBox(picture, answer), correction);
}

void tst_QuestionReview::matchingLetters()
{
    PanelFixture f;
    questionRecordPtr q = f.addMatching({QStringLiteral("Paris"), QStringLiteral("Rome"), QStringLiteral("Bern")},
                                        {QStringLiteral("France"), QStringLiteral("Italy"), QStringLiteral("Swiss")});
    // The list shows partners 2, 0, 1: Paris gets B (right), Rome gets A
    // (wrong), Bern nothing.
    f.student->SetMTAnswerGiven(q->index, 0, 0);
    f.student->SetMTAnswerGiven(q->index, 1, 2);
    QuestionContainer *panel = f.build(q);
    // With three pairs the fixture's shuffle gives the list order 2, 0, 1.
    QCOMPARE(panel->mMatchRandomOrder, (QList<qint32>{2, 0, 1}));
    QCOMPARE(panel->popMatch(0)->currentText(), QStringLiteral("B"));
    const int pageHeight = panel->PagePanel1->height();
    review(f, panel);

    QCOMPARE(panel->PagePanel1->Value(), 4);
    QCOMPARE(panel->PagePanel1->height(), pageHeight);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!panel->popMatch(i)->isVisible());
        QVERIFY(panel->canMatchCorrect(i)->isVisible());
        QVERIFY(panel->lblMatchList(i)->isEnabled());
        QVERIFY(!panel->lblMatchList(i)->font().italic());
        // Every row gets a 48 by 18 correction picture in place of the hidden popup; the list
        // labels stay enabled and upright.
        QCOMPARE(panel->canMatchCorrect(i)->Backdrop().size(), QSize(48, 18));
    }
    const QImage right = panel->canMatchCorrect(0)->Backdrop();
    const QImage wrong = panel->canMatchCorrect(1)->Backdrop();
    const QImage none = panel->canMatchCorrect(2)->Backdrop();
    // The answer's letter box is 20 by 18; the correct letter goes to its right, from x 21.
    const QRect box(0, 0, 20, 18);
    const QRect beside(21, 0, 27, 18);
    // A right answer: grey-framed box, dark letter, nothing red beside it.
    QCOMPARE(right.pixelColor(0, 0), QColor(191, 191, 191));
    QVERIFY(inkIn(right, box.adjusted(1, 1, -1, -1), dark));
    QVERIFY(!inkIn(right, beside, red));
    // The wrong letter is struck through, the right one follows in red.
    QVERIFY(inkIn(wrong, QRect(2, 9, 17, 1), dark));
    QVERIFY(inkIn(wrong, beside, red));
    // An unanswered row has no box, only the red correct letter.
    QCOMPARE(none.pixelColor(0, 0).alpha(), 0);
    QVERIFY(inkIn(none, beside, red));
}

void tst_QuestionReview::essayBecomesReadOnly_data()
{
    QTest::addColumn<bool>("singleLine");
    QTest::newRow("one line") << true;
    QTest::newRow("several lines") << false;
}

void tst_QuestionReview::essayBecomesReadOnly()
{
    QFETCH(bool, singleLine);
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::Essay);
    q->essayIsSingleLine = singleLine;
    q->wrongAnswerExplanation = QStringLiteral("Graded later.");
    f.student->SetTGAnswerGiven(q->index, QStringLiteral("my essay"));
    QuestionContainer *panel = f.build(q);
    const int page = panel->PagePanel1->Value();
    const int pageHeight = panel->PagePanel1->height();
    review(f, panel);
    SelectAllField *field = singleLine ? static_cast<SelectAllField *>(panel->fldAnswer)
                                       : static_cast<SelectAllField *>(panel->fldEssay);
    // The single-line essay uses the line edit of fldAnswer, the other the plain text edit of
    // fldEssay; both must become read-only.
    QVERIFY(singleLine ? field->lineEdit()->isReadOnly() : field->plainTextEdit()->isReadOnly());
    // The editor's background turns the same light grey as an empty answer box.
    QCOMPARE(field->editor()->palette().color(QPalette::Base), QColor(229, 229, 229));
    QCOMPARE(panel->PagePanel1->Value(), page);
    QCOMPARE(panel->PagePanel1->height(), pageHeight);
    QCOMPARE(field->Text(), QStringLiteral("my essay"));
    // Not graded to full points: not correct, so the explanation shows.
    QVERIFY(panel->lblWrongAnswerExplanation->isVisible());
}

void tst_QuestionReview::explanationFollowsAWrongAnswer_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shown");
    QTest::newRow("wrong answer") << 2 << "Rome" << true;
    QTest::newRow("right answer") << 2 << "Paris" << false;
    // A survey always shows the explanation, whatever the answer.
    QTest::newRow("survey, always") << 8 << "" << true;
}

void tst_QuestionReview::explanationFollowsAWrongAnswer()
{
    QFETCH(int, type);
    QFETCH(QString, answer);
    QFETCH(bool, shown);
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(type);
    q->TACorrectAnswer = QStringLiteral("Paris");
    q->SurveyChoices = {QStringLiteral("fine")};
    q->wrongAnswerExplanation = QStringLiteral("Look it up & <b>see</b>: ") + words(20);
    f.student->SetTAAnswerGiven(q->index, answer);
    // Only the stored answer matching the built type is used.
    f.student->SetSVAnswerGiven(q->index, 0);
    QuestionContainer *panel = f.build(q);
    review(f, panel);
    QLabel *label = panel->lblWrongAnswerExplanation;
    const int pageBottom = panel->PagePanel1->y() + panel->PagePanel1->height();
    QCOMPARE(label->isVisible(), shown);
    if (!shown) {
        QCOMPARE(panel->height(), pageBottom + 10);
        return;
    }
    QCOMPARE(label->text(), q->wrongAnswerExplanation);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // The label goes 6 below the page and keeps its text as plain characters.
    QCOMPARE(label->y(), pageBottom + 6);
    QCOMPARE(label->height(), General::IdealHeight(label));
    QVERIFY(label->height() > 30); // it wraps
    // The panel ends 10 below the explanation.
    QCOMPARE(panel->height(), label->y() + label->height() + 10);
}

void tst_QuestionReview::pictureThatCannotBeMadeKeepsTheHeight()
{
    // So narrow that the typed answer's picture has no width: the review
    // stops there, without explanation, and the panel keeps its height.
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::FillInTheBlank);
    q->TACorrectAnswer = QStringLiteral("Paris");
    q->wrongAnswerExplanation = QStringLiteral("No.");
    // At width 70 the typed answer's picture cannot be made.
    QuestionContainer *panel = f.build(q, 70);
    const int heightBefore = panel->height();
    review(f, panel);
    // The review leaves the height, the explanation and the picture as they were.
    QCOMPARE(panel->height(), heightBefore);
    QVERIFY(!panel->lblWrongAnswerExplanation->isVisible());
    QVERIFY(panel->canAnswer->Backdrop().isNull());
}

QTEST_MAIN(tst_QuestionReview)
#include "tst_questionreview.moc"
