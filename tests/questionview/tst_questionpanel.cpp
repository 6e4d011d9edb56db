#include "PanelFixture.h"

#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/StyledTextDrawing.h"
#include "controls/CPStaticTextBig.h"
#include "questionview/ChoiceTextLabel.h"
#include "questionview/MovieContainer.h"
#include "questionview/QuestionLayout.h"
#include "questionview/ResourceContainer.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

// Building a question panel: its text and caption, its pages and heights,
// its rows, its attachments, and what it tells the window that holds it.
class tst_QuestionPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionTextHeightAndCaption_data();
    void questionTextHeightAndCaption();
    void questionTextFallsBackToALabel();
    void styledQuestionIsCopied();
    void tallQuestionTextIsCut();
    void panelHeights_data();
    void panelHeights();
    void widthFollowsTheWindow();

    void choiceRowsAreAsHighAsTheirText();
    void styledChoiceShowsAsAPicture();
    void surveyRows();
    void matchingRows();
    void trueFalseCaptionsKeepTheirAmpersand();

    void focusTellsTheWordBank_data();
    void focusTellsTheWordBank();
    void typingReportsToTheWordBank();
    void storedAnswerIsReportedWhenBuilt();
    void essayFieldIsNotReported();
    void keysGoToTheWindow_data();
    void keysGoToTheWindow();
    void withoutHostNothingIsCalled();
    void badgeShowsThePlaceInThePage();

    void attachmentsStackAboveTheAnswerPage();
    void missingAttachmentRaises();
    void lateMovieSizeRestacksThePanel();
};

// --- Question text

void tst_QuestionPanel::questionTextHeightAndCaption_data()
{
    // Type codes are passed as ints: 1 multiple choice, 2 fill in the blank, 3 essay, 4 true or
    // false, 5 matching, 6 multiple select, 7 numeric, 8 survey, and 9 matches none of these;
    // option goes into the quiz's PointDisplayOption.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("shown"); // the plain text measured
    // 560 pixels hold 46 characters of 12 pixels.
    const QString forty = words(8); // 39 characters
    // 39 characters plus the 11 of " (1 points)" make 50, more than the 46 that fit in 560, so the
    // measured text takes two lines.
    QTest::newRow("caption wraps to a second line") << 2 << 0 << forty + QStringLiteral(" (1 points)");
    // With option 2 no caption is added, so the 39 characters stay on one line.
    QTest::newRow("no caption with option 2") << 2 << 2 << forty;
    QTest::newRow("survey has none") << 8 << 0 << forty;
    // Matching gets the per-match wording instead: 39 + 21 = 60 characters, two lines.
    QTest::newRow("matching without pairs") << 5 << 0 << forty + QStringLiteral(" (1 points per match)");
}

// Compares the question picture with the height of the plain text that is expected to be shown,
// caption included, measured at 560; the answer page must start 18 below it and the label fallback
// must stay hidden.
void tst_QuestionPanel::questionTextHeightAndCaption()
{
    QFETCH(int, type);
    QFETCH(int, option);
    QFETCH(QString, shown);
    PanelFixture f;
    f.quiz.PointDisplayOption = option;
    QuestionContainer *panel = f.build(f.addQuestion(type, words(8)));
    // The caption is part of what is measured, so a caption that wraps adds a line to h.
    const int h = textHeight(shown, 560);
    QCOMPARE(panel->canQuestion->height(), h);
    QCOMPARE(panel->canQuestion->Backdrop().size(), QSize(560, h));
    // 18 is the text's top margin of 10 plus a gap of 8, which questionTextFallsBackToALabel
    // spells out.
    QCOMPARE(panel->PagePanel1->y(), h + 18);
    QVERIFY(!panel->lblQuestion->isVisible());
}

void tst_QuestionPanel::questionTextFallsBackToALabel()
{
    // At 80 pixels the question text has no width to be drawn into: the
    // plain text shows in a label, caption included, the answer page below.
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::FillInTheBlank, QStringLiteral("Name & place <b>"));
    q->pointValue = 2;
    q->StyledQuestion = std::make_shared<FormattedText>(); // styled, but without characters
    QuestionContainer *panel = f.build(q, 80);
    QVERIFY(panel->canQuestion->Backdrop().isNull());
    QVERIFY(panel->lblQuestion->isVisible());
    // The caption comes from pointValue 2, and the ampersand and the tag are kept as characters
    // because the label shows plain text.
    QCOMPARE(panel->lblQuestion->text(), QStringLiteral("Name & place <b> (2 points)"));
    QCOMPARE(panel->lblQuestion->textFormat(), Qt::PlainText);
    const int labelBottom = panel->lblQuestion->y() + panel->lblQuestion->height();
    // The page goes 8 below whichever ends lower: the label, or the question picture placed at y
    // 10.
    QCOMPARE(panel->PagePanel1->y(), std::max(labelBottom, 10 + panel->canQuestion->height()) + 8);
    // 30 is the fill-in page's height and 10 the margin under it, as in panelHeights.
    QCOMPARE(panel->height(), panel->PagePanel1->y() + 30 + 10);
}

void tst_QuestionPanel::styledQuestionIsCopied()
{
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::MultipleChoice, QStringLiteral("plain text"));
    // The plain question text differs from the styled one, so the measured height shows which of
    // the two was drawn.
    q->StyledQuestion = std::make_shared<FormattedText>(QStringLiteral("styled"), FormattedText::PlainText);
    q->StyledQuestion->StyleRuns.first()->TextSize = 20;
    QuestionContainer *panel = f.build(q);
    // The styled text is shown (20-pixel run: 22 high), and the question keeps
    // its one run: the caption went into a copy.
    QCOMPARE(panel->canQuestion->height(), 22);
    QCOMPARE(q->StyledQuestion->StyleRuns.size(), 1);
    QCOMPARE(q->StyledQuestion->Text(), QStringLiteral("styled"));
}

void tst_QuestionPanel::tallQuestionTextIsCut()
{
    PanelFixture f;
    QString text;
    for (int i = 0; i < 2500; ++i) // 2500 lines of 14 pixels: 35,000
        text += QStringLiteral("line\r");
    // Built hidden at width 200, so 2500 lines of text must be cut rather than laid out in full.
    QuestionContainer *panel = f.build(f.addQuestion(questionRecord::Essay, text), 200, false);
    // The picture stops at kMaxPictureHeight, and the answer page follows the cut height and not
    // the 35,000 pixels of text.
    QCOMPARE(panel->canQuestion->height(), QuestionLayout::kMaxPictureHeight);
    QCOMPARE(panel->canQuestion->Backdrop().height(), QuestionLayout::kMaxPictureHeight);
    QCOMPARE(panel->PagePanel1->y(), QuestionLayout::kMaxPictureHeight + 18);
}

// --- Pages and heights

void tst_QuestionPanel::panelHeights_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("singleLine");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageHeight");
    // Pages by type: 0 radio buttons (multiple choice, true or false, survey and the unknown
    // type), 1 check boxes, 2 one-line answer field, 3 essay box, 4 matching.
    QTest::newRow("fill in the blank") << 2 << false << 2 << 30;
    QTest::newRow("numeric") << 7 << false << 2 << 30;
    QTest::newRow("one-line essay") << 3 << true << 2 << 30;
    // 248 is the 240-pixel essay field plus 8.
    QTest::newRow("essay") << 3 << false << 3 << 248;
    // An empty list of rows still leaves a page 4 high.
    QTest::newRow("multiple choice without choices") << 1 << false << 0 << 4;
    QTest::newRow("multiple select without choices") << 6 << false << 1 << 4;
    // Two buttons 20 high: the second starts at 26, so the page ends at 46.
    QTest::newRow("true or false") << 4 << false << 0 << 46;
    QTest::newRow("matching without pairs") << 5 << false << 4 << 4;
    QTest::newRow("survey without entries") << 8 << false << 0 << 4;
    QTest::newRow("unknown type") << 9 << false << 0 << 100;
}

void tst_QuestionPanel::panelHeights()
{
    QFETCH(int, type);
    QFETCH(bool, singleLine);
    QFETCH(int, page);
    QFETCH(int, pageHeight);
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(type, QStringLiteral("Short"));
    q->essayIsSingleLine = singleLine;
    QuestionContainer *panel = f.build(q);
    const int h = panel->canQuestion->height();
    // "Short" is a single 14-pixel line.
    QCOMPARE(h, 14);
    QCOMPARE(panel->PagePanel1->Value(), page);
    QVERIFY(panel->PagePanel1->Page(page)->isVisible());
    QCOMPARE(panel->PagePanel1->height(), pageHeight);
    // Panel height is text, 18 to the page, the page, then a 10-pixel bottom margin; for example
    // 14 + 18 + 30 + 10 = 72 for fill in the blank.
    QCOMPARE(panel->height(), h + 18 + pageHeight + 10);
    if (type == questionRecord::Essay && !singleLine)
        QCOMPARE(panel->fldEssay->height(), 240);
}

void tst_QuestionPanel::widthFollowsTheWindow()
{
    PanelFixture f;
    questionRecordPtr q = f.addChoices(questionRecord::MultipleChoice, {QStringLiteral("a"), QStringLiteral("b")});
    // Built hidden at 800: the anchored controls keep their right margins.
    QuestionContainer *panel = f.build(q, 800, false);
    // The text keeps a margin of 80 at any width: 800 - 80 = 720, and 640 - 80 = 560 in the other
    // tests.
    QCOMPARE(panel->canQuestion->width(), 720);
    QCOMPARE(panel->PagePanel1->width(), 728);
    QCOMPARE(panel->PagePanel1->Page(0)->width(), 728);
    QCOMPARE(panel->fldEssay->width(), 720);
    QCOMPARE(panel->lblMatchList(0)->width(), 460);
    QCOMPARE(panel->lblWrongAnswerExplanation->width(), 724);
    // The choice rows were made for that width: the text beside each button
    // is measured at the row's width less 24.
    auto *label = qobject_cast<ChoiceTextLabel *>(panel->mCanvasMatchups.value(panel->radChoice(1)));
    QVERIFY(label);
    // The label text gets 720 - 24 = 696; at the default width the same rule gives 536.
    QCOMPARE(label->TextWidth(), 720 - 24);
    // Widening the shown panel later moves the right edges along.
    f.window.show();
    panel->show();
    // After the panel is shown, a resize to 900 moves the anchored right edges by 100.
    panel->resize(900, panel->height());
    QCOMPARE(panel->canQuestion->width(), 820);
    QCOMPARE(panel->fldEssay->width(), 820);
    QCOMPARE(panel->fldAnswer->width(), 264);
}

// --- Rows

void tst_QuestionPanel::choiceRowsAreAsHighAsTheirText()
{
    PanelFixture f;
    const QString longChoice = words(12); // 59 characters: two lines at 536
    questionRecordPtr q = f.addChoices(questionRecord::MultipleChoice,
                                       {QStringLiteral("short"), longChoice, QStringLiteral("Salt & <i>")});
    QuestionContainer *panel = f.build(q);
    QCOMPARE(panel->radChoice.Count(), 3);
    const QList<int> heights{textHeight(QStringLiteral("short"), 536) + 5, textHeight(longChoice, 536) + 5,
                             textHeight(QStringLiteral("Salt & <i>"), 536) + 5};
    QCOMPARE(heights, (QList<int>{19, 33, 19}));
    // Rows start 4 from the page top and follow each other with a 2-pixel gap: 4, 4 + 19 + 2 = 25,
    // 25 + 33 + 2 = 60.
    const QList<int> tops{4, 25, 60};
    for (int k = 0; k < 3; ++k) {
        radChoiceItem *button = panel->radChoice(k);
        QCOMPARE(button->y(), tops.at(k));
        QCOMPARE(button->x(), 4);
        // Buttons carry no caption; their text lives in the ChoiceTextLabel beside them, at x 24.
        QVERIFY(button->text().isEmpty());
        auto *label = qobject_cast<ChoiceTextLabel *>(panel->mCanvasMatchups.value(button));
        QVERIFY(label);
        QCOMPARE(label->geometry(), QRect(24, tops.at(k), 536, heights.at(k)));
        QCOMPARE(label->AssociatedControl.data(), button);
        // Choice k is shown from MCChoices at k + 1, since the choices are indexed from 1.
        QCOMPARE(label->Text()->Text(), q->MCChoices.at(k + 1));
    }
    // The last row ends at 60 + 19 = 79; the added and removed 4 cancel, so the page is 79 high.
    QCOMPARE(panel->PagePanel1->height(), 60 + 19 + 4 - 4);

    // Multiple select measures at the row's width less 32.
    questionRecordPtr ms = f.addChoices(questionRecord::MultipleSelect, {longChoice});
    QuestionContainer *msPanel = f.build(ms);
    auto *msLabel = qobject_cast<ChoiceTextLabel *>(msPanel->mCanvasMatchups.value(msPanel->chkChoice(0)));
    QVERIFY(msLabel);
    // 560 - 32 = 528 for a check box row.
    QCOMPARE(msLabel->TextWidth(), 528);
    // Multiple select uses page 1, not the radio page 0.
    QCOMPARE(msPanel->PagePanel1->Value(), 1);
}

void tst_QuestionPanel::styledChoiceShowsAsAPicture()
{
    PanelFixture f;
    questionRecordPtr q = f.addChoices(questionRecord::MultipleChoice,
                                       {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    // StyledMCChoices is indexed from 1 like MCChoices: the long text goes to choice 1, an empty
    // one to choice 2 and a 6-pixel run to choice 3.
    q->StyledMCChoices[1] = std::make_shared<FormattedText>(words(12), FormattedText::PlainText);
    q->StyledMCChoices[2] = std::make_shared<FormattedText>(); // no characters: plain
    auto tiny = std::make_shared<FormattedText>(QStringLiteral("x"), FormattedText::PlainText);
    tiny->StyleRuns.first()->TextSize = 6;
    q->StyledMCChoices[3] = tiny;
    QuestionContainer *panel = f.build(q);

    // Choice 1: a picture 28 narrower than the page, its text's height + 5.
    auto *picture = qobject_cast<canMCChoiceItem *>(panel->mCanvasMatchups.value(panel->radChoice(0)));
    QVERIFY(picture);
    // Choice 2 falls back to a label, so only two pictures are added after element 0.
    QCOMPARE(panel->canMCChoice.Count(), 3); // element 0 and the two pictures
    // 540 is the 568-wide page less 28; the height is the text's measured height plus 5.
    const int h = textHeight(words(12), 540) + 5;
    QCOMPARE(picture->geometry(), QRect(24, 4, 540, h));
    // With the text drawn into a picture, the button keeps it only as its accessible name.
    QCOMPARE(panel->radChoice(0)->accessibleName(), words(12));
    QCOMPARE(picture->Backdrop().size(), QSize(540, h));
    // With a picture beside it the button itself is only 20 wide.
    QCOMPARE(panel->radChoice(0)->width(), 20);
    // Choice 2: the plain caption.
    QVERIFY(qobject_cast<ChoiceTextLabel *>(panel->mCanvasMatchups.value(panel->radChoice(1))));
    // Choice 3: a picture 13 high in a row at least 20 high.
    auto *small = qobject_cast<canMCChoiceItem *>(panel->mCanvasMatchups.value(panel->radChoice(2)));
    QVERIFY(small);
    // A 6-pixel run makes an 8-pixel line, plus 5: 13.
    QCOMPARE(small->height(), 8 + 5);
    // The row is taken as 20 high even though the picture is only 13.
    QCOMPARE(panel->PagePanel1->height(), panel->radChoice(2)->y() + 20 - 4 + 4);

    // A press on the picture selects its choice.
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(100, 5));
    QVERIFY(panel->radChoice(0)->isChecked());
}

void tst_QuestionPanel::surveyRows()
{
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::Survey);
    // The empty third entry still gets a row, labelled "3 - ".
    q->SurveyChoices = {QStringLiteral("Agree"), words(12), QString()};
    // Survey answers count from 0, so answer 1 is expected to check the second button.
    f.student->SetSVAnswerGiven(q->index, 1);
    QuestionContainer *panel = f.build(q);
    QCOMPARE(panel->radChoice.Count(), 3);
    // Each label is the 1-based entry number, " - ", then the entry text.
    const QStringList labels{QStringLiteral("1 - Agree"), QStringLiteral("2 - ") + words(12), QStringLiteral("3 - ")};
    int top = 4;
    for (int i = 0; i < 3; ++i) {
        radChoiceItem *button = panel->radChoice(i);
        auto *label = qobject_cast<ChoiceTextLabel *>(panel->mCanvasMatchups.value(button));
        QVERIFY(label);
        QCOMPARE(label->Text()->Text(), labels.at(i));
        QCOMPARE(button->y(), top);
        QCOMPARE(label->height(), textHeight(labels.at(i), 536) + 5);
        QCOMPARE(button->isChecked(), i == 1);
        // Rows follow each other 2 apart, as with multiple choice.
        top += label->height() + 2;
    }
    // The trailing gap of 2 is taken off; the added and removed 4 cancel.
    QCOMPARE(panel->PagePanel1->height(), top - 2 + 4 - 4);
    QCOMPARE(panel->PagePanel1->Value(), 0);
}

void tst_QuestionPanel::matchingRows()
{
    PanelFixture f;
    questionRecordPtr q = f.addMatching({QStringLiteral("Paris"), words(12), QStringLiteral("Rome")},
                                        {QStringLiteral("France"), QStringLiteral("Long"), QStringLiteral("Italy")});
    QuestionContainer *panel = f.build(q);
    QCOMPARE(panel->PagePanel1->Value(), 4);
    QCOMPARE(panel->mMatchRandomOrder.size(), 3);
    // Three pairs are expected to come out in an order other than the identity.
    QVERIFY(panel->mMatchRandomOrder != (QList<qint32>{0, 1, 2}));
    QCOMPARE(panel->popMatch.Count(), 3);
    QCOMPARE(panel->canMatchCorrect.Count(), 3);

    int top = 4;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(panel->lblMatch(i)->text(), q->matches.at(i));
        QCOMPARE(panel->lblMatchList(i)->text(),
                 General::NumberToLetter(i + 1) + QStringLiteral(". ") + q->matches2.at(panel->mMatchRandomOrder.at(i)));
        // Both labels of a row get the taller of their two ideal heights.
        const int h = std::max(General::IdealHeight(panel->lblMatch(i)), General::IdealHeight(panel->lblMatchList(i)));
        for (QWidget *w : {static_cast<QWidget *>(panel->lblMatch(i)), static_cast<QWidget *>(panel->lblMatchList(i)),
                           static_cast<QWidget *>(panel->popMatch(i)),
                           static_cast<QWidget *>(panel->canMatchCorrect(i))})
            QCOMPARE(w->y(), top);
        QCOMPARE(panel->lblMatch(i)->height(), h);
        QCOMPARE(panel->lblMatchList(i)->height(), h);
        // Four entries for three pairs, with the letters starting at index 1, so index 3 is C.
        QCOMPARE(panel->popMatch(i)->count(), 4);
        QCOMPARE(panel->popMatch(i)->itemText(3), QStringLiteral("C"));
        QCOMPARE(panel->popMatch(i)->currentIndex(), 0);
        // The correction picture sits 1 to the left of the popup it replaces in review, and stays
        // hidden until then.
        QCOMPARE(panel->canMatchCorrect(i)->x(), panel->popMatch(i)->x() - 1);
        QVERIFY(!panel->canMatchCorrect(i)->isVisible());
        // Matching rows are 6 apart.
        top += h + 6;
    }
    // The small controls have the platform's small font from the start, so
    // the rows measured with it fit once shown.
    QCOMPARE(QFontInfo(panel->popMatch(0)->font()).pixelSize(), 10);
    QCOMPARE(QFontInfo(panel->popMatch(2)->font()).pixelSize(), 10);
    QCOMPARE(QFontInfo(panel->lblMatchList(1)->font()).pixelSize(), 10);
    QCOMPARE(panel->lblMatch(0)->height(), 18); // one 10-pixel line: 12 + 6
    // The long item wraps: the row is taller than one line.
    QVERIFY(panel->lblMatch(1)->height() > panel->lblMatch(0)->height());
    // Rows end at top - 6; 10 is added and 4 taken off for the page height.
    QCOMPARE(panel->PagePanel1->height(), top - 6 + 10 - 4);
    // The first row keeps its design place and size.
    QCOMPARE(panel->lblMatch(0)->geometry().topLeft(), QPoint(60, 4));
    QCOMPARE(panel->lblMatch(0)->width(), 173);

    // More than 26 pairs: the letters go on as AA, AB ...
    QStringList many;
    for (int i = 0; i < 28; ++i)
        many << QString::number(i);
    // 28 pairs built hidden at 640, enough to run past Z.
    QuestionContainer *big = f.build(f.addMatching(many, many), 640, false);
    // Index 27 is the 27th letter: after A to Z comes AA.
    QCOMPARE(big->popMatch(0)->itemText(27), QStringLiteral("AA"));
    // Row 27 is the 28th item, so its list letter is AB.
    QCOMPARE(big->lblMatchList(27)->text().left(4), QStringLiteral("AB. "));
}

void tst_QuestionPanel::trueFalseCaptionsKeepTheirAmpersand()
{
    PanelFixture f;
    QuestionContainer *panel = f.build(f.addQuestion(questionRecord::TrueOrFalse));
    QCOMPARE(panel->radChoice.Count(), 2);
    QCOMPARE(panel->radChoice(0)->text(), QStringLiteral("True"));
    QCOMPARE(panel->radChoice(1)->text(), QStringLiteral("False"));
    // The second button follows the first (y 4, 20 high) after a 2-pixel gap, so it starts at 26.
    QCOMPARE(panel->radChoice(1)->geometry(), QRect(4, 26, 560, 20));
    // A caption is never an access key: "&" stays a character.
    QCOMPARE(QuestionLayout::ButtonCaption(QStringLiteral("R&D")), QStringLiteral("R&&D"));
}

// --- Callbacks to the test window

void tst_QuestionPanel::focusTellsTheWordBank_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("singleLine");
    // Whether the host should be handed fldAnswer on focus; every other control reports a null
    // field.
    QTest::addColumn<bool>("givesTheField");
    QTest::newRow("fill in the blank") << 2 << false << true;
    QTest::newRow("numeric") << 7 << false << true;
    QTest::newRow("one-line essay") << 3 << true << false;
    QTest::newRow("essay") << 3 << false << false;
    QTest::newRow("multiple choice") << 1 << false << false;
    QTest::newRow("multiple select") << 6 << false << false;
    QTest::newRow("matching") << 5 << false << false;
}

void tst_QuestionPanel::focusTellsTheWordBank()
{
    QFETCH(int, type);
    QFETCH(bool, singleLine);
    QFETCH(bool, givesTheField);
    PanelFixture f;
    questionRecordPtr q = f.addChoices(type, {QStringLiteral("a"), QStringLiteral("b")});
    q->essayIsSingleLine = singleLine;
    // Matching needs at least one pair for popMatch(0) to exist; the other types ignore these
    // lists.
    q->matches = {QStringLiteral("x")};
    q->matches2 = {QStringLiteral("y")};
    // The focus starts elsewhere.
    auto *other = new QLineEdit(&f.window);
    QuestionContainer *panel = f.build(q);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    other->setFocus();

    QWidget *control = nullptr;
    switch (type) {
    case questionRecord::MultipleChoice:
        control = panel->radChoice(1);
        break;
    case questionRecord::MultipleSelect:
        control = panel->chkChoice(1);
        break;
    case questionRecord::Matching:
        control = panel->popMatch(0);
        break;
    case questionRecord::Essay:
        control = singleLine ? panel->fldAnswer->editor() : panel->fldEssay->editor();
        break;
    default:
        control = panel->fldAnswer->editor();
        break;
    }
    // Reports made during the build and the first focus are dropped before the one being checked.
    f.host.fields.clear();
    control->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.host.fields.size(), 1);
    // Only fill in the blank and numeric hand over the answer field; the one-line essay shares
    // fldAnswer yet reports null.
    QCOMPARE(f.host.fields.first(), givesTheField ? static_cast<TextField *>(panel->fldAnswer) : nullptr);
}

void tst_QuestionPanel::typingReportsToTheWordBank()
{
    PanelFixture f;
    QuestionContainer *panel = f.build(f.addQuestion(questionRecord::FillInTheBlank));
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    panel->fldAnswer->SetFocus();
    QTest::keyClicks(panel->fldAnswer->editor(), QStringLiteral("ab"));
    using Change = QPair<QString, QString>;
    // Each keystroke reports the previous and the new text: empty to "a", then "a" to "ab".
    QCOMPARE(f.host.wordBank,
             (QList<Change>{{QString(), QStringLiteral("a")}, {QStringLiteral("a"), QStringLiteral("ab")}}));
    // prevFldAnswerText holds the last reported text, the old half of the next pair.
    QCOMPARE(panel->prevFldAnswerText, QStringLiteral("ab"));
}

void tst_QuestionPanel::storedAnswerIsReportedWhenBuilt()
{
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::Numeric);
    f.student->SetNumericAnswerGiven(q->index, QStringLiteral("42"));
    QuestionContainer *panel = f.build(q, 640, false);
    QCOMPARE(panel->fldAnswer->Text(), QStringLiteral("42"));
    // A stored answer is reported once during the build, as a change from empty text.
    QCOMPARE(f.host.wordBank, (QList<QPair<QString, QString>>{{QString(), QStringLiteral("42")}}));
}

void tst_QuestionPanel::essayFieldIsNotReported()
{
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::Essay);
    q->essayIsSingleLine = true;
    // The one-line essay shows its stored text in fldAnswer, but typing there reports nothing and
    // prevFldAnswerText stays empty.
    f.student->SetTGAnswerGiven(q->index, QStringLiteral("stored"));
    QuestionContainer *panel = f.build(q);
    QCOMPARE(panel->fldAnswer->Text(), QStringLiteral("stored"));
    panel->fldAnswer->SetFocus();
    QTest::keyClicks(panel->fldAnswer->editor(), QStringLiteral("x"));
    QVERIFY(f.host.wordBank.isEmpty());
    QVERIFY(panel->prevFldAnswerText.isEmpty());
}

void tst_QuestionPanel::keysGoToTheWindow_data()
{
    QTest::addColumn<bool>("essay");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("reachesTheField");
    // Rows list which keys the window takes and which reach the field: page keys, Home and End
    // never arrive, the down arrow reaches only the essay, and a letter reaches the answer field.
    QTest::newRow("page down in the answer field") << false << int(Qt::Key_PageDown) << false;
    QTest::newRow("down arrow in the answer field") << false << int(Qt::Key_Down) << false;
    QTest::newRow("home in the answer field") << false << int(Qt::Key_Home) << false;
    QTest::newRow("a letter in the answer field") << false << int(Qt::Key_X) << true;
    QTest::newRow("page down in the essay") << true << int(Qt::Key_PageDown) << false;
    QTest::newRow("down arrow in the essay") << true << int(Qt::Key_Down) << true;
    QTest::newRow("end in the essay") << true << int(Qt::Key_End) << false;
}

void tst_QuestionPanel::keysGoToTheWindow()
{
    QFETCH(bool, essay);
    QFETCH(int, key);
    QFETCH(bool, reachesTheField);
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(essay ? questionRecord::Essay : questionRecord::FillInTheBlank);
    // Both stored answers are set so either type opens with text; the essay's two lines give the
    // down arrow somewhere to move the caret.
    f.student->SetTGAnswerGiven(q->index, QStringLiteral("first\nsecond"));
    f.student->SetTAAnswerGiven(q->index, QStringLiteral("first"));
    QuestionContainer *panel = f.build(q);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    SelectAllField *field = essay ? static_cast<SelectAllField *>(panel->fldEssay)
                                  : static_cast<SelectAllField *>(panel->fldAnswer);
    field->SetFocus();
    // With the caret at 1, a key that reaches the field moves it or changes the text.
    field->SetSelStart(1);
    const QString textBefore = field->Text();
    QTest::keyClick(field->editor(), Qt::Key(key));
    // Each key is passed to the host once, with a flag for whether it came from the essay.
    QCOMPARE(f.host.keys, (QList<FakeHost::Key>{{key, essay}}));
    // A key the window handles never reaches the field: the caret stays.
    const bool fieldChanged = field->SelStart() != 1 || field->Text() != textBefore;
    QCOMPARE(fieldChanged, reachesTheField);
}

void tst_QuestionPanel::withoutHostNothingIsCalled()
{
    PanelFixture f;
    // Initialize is called here without the fixture's build, so the panel has no host.
    auto *panel = new QuestionContainer(&f.window);
    panel->Initialize(1, f.addQuestion(questionRecord::FillInTheBlank), f.student);
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    panel->fldAnswer->SetFocus();
    QTest::keyClicks(panel->fldAnswer->editor(), QStringLiteral("ok"));
    QTest::keyClick(panel->fldAnswer->editor(), Qt::Key_PageDown);
    // Without a host Page Down goes nowhere and the typed text is left as it was.
    QCOMPARE(panel->fldAnswer->Text(), QStringLiteral("ok"));
    QVERIFY(f.host.keys.isEmpty() && f.host.fields.isEmpty() && f.host.wordBank.isEmpty());
}

void tst_QuestionPanel::badgeShowsThePlaceInThePage()
{
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::FillInTheBlank);
    f.addQuestion(questionRecord::FillInTheBlank);
    // The second question added in this test.
    questionRecordPtr second = f.quiz.Questions.at(2);
    // The second question of the quiz shown first in the page shows 1.
    QuestionContainer *first = f.build(second, 640, true, 1);
    QuestionContainer *seventh = f.build(q, 640, true, 17);
    QCOMPARE(first->mQuestionNumber, 1);
    QCOMPARE(seventh->mQuestionNumber, 17);
    const QImage one = first->canQuestionNumber->grab().toImage();
    const QImage seventeen = seventh->canQuestionNumber->grab().toImage();
    // The badge is grabbed as a 32 by 24 image; the two numbers must draw differently.
    QCOMPARE(one.size(), QSize(32, 24));
    QVERIFY(one != seventeen);
    // The number is white on the badge.
    bool white = false;
    // Searches every pixel until one exactly white is found.
    for (int y = 0; y < one.height() && !white; ++y) {
        for (int x = 0; x < one.width() && !white; ++x)
            white = one.pixelColor(x, y) == QColor(Qt::white);
    }
    QVERIFY(white);
}

// --- Attachments

void tst_QuestionPanel::attachmentsStackAboveTheAnswerPage()
{
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::FillInTheBlank);
    // One attachment of each kind: picture and web link make ResourceContainers, sound or movie a
    // MovieContainer.
    for (const int kind : {resource::Picture, resource::SoundMovie, resource::WebLink}) {
        auto r = std::make_shared<resource>();
        r->type = kind;
        r->myWebLink = QStringLiteral("https://example.org/");
        q->resources.append(r);
    }
    QuestionContainer *panel = f.build(q, 700);
    // Attachments start where the answer page would: a 14-pixel text plus 18.
    const int y = 14 + 18;
    QCOMPARE(panel->resources.size(), 3);
    QVERIFY(qobject_cast<ResourceContainer *>(panel->resources.at(0).data()));
    QVERIFY(qobject_cast<MovieContainer *>(panel->resources.at(1).data()));
    QVERIFY(qobject_cast<ResourceContainer *>(panel->resources.at(2).data()));
    int top = y;
    for (const QPointer<QWidget> &attachment : std::as_const(panel->resources)) {
        // Each attachment sits at x 52 and is 72 narrower than the panel.
        QCOMPARE(attachment->geometry().topLeft(), QPoint(52, top));
        QCOMPARE(attachment->width(), 700 - 72);
        QVERIFY(attachment->isVisible());
        // Each one starts where the one before ended, with no gap.
        top += attachment->height();
    }
    // The answer page moves below the last attachment.
    QCOMPARE(panel->PagePanel1->y(), top);
    QCOMPARE(panel->height(), top + 30 + 10);

    // Without attachments the answer page stays under the text.
    QuestionContainer *plain = f.build(f.addQuestion(questionRecord::FillInTheBlank));
    QVERIFY(plain->resources.isEmpty());
    QCOMPARE(plain->PagePanel1->y(), y);
}

void tst_QuestionPanel::missingAttachmentRaises()
{
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::FillInTheBlank);
    // A null entry in the resource list must stop the build with NilObjectException.
    q->resources.append(nullptr);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, f.build(q));
}

void tst_QuestionPanel::lateMovieSizeRestacksThePanel()
{
    PanelFixture f;
    questionRecordPtr q = f.addQuestion(questionRecord::TrueOrFalse);
    for (const int kind : {resource::SoundMovie, resource::Picture}) {
        auto r = std::make_shared<resource>();
        r->type = kind;
        q->resources.append(r);
    }
    QuestionContainer *panel = f.build(q);
    auto *movie = qobject_cast<MovieContainer *>(panel->resources.at(0).data());
    QWidget *picture = panel->resources.at(1).data();
    QVERIFY(movie && picture);
    const int movieTop = movie->y();
    const int pictureTop = picture->y();
    const int pageTop = panel->PagePanel1->y();
    const int heightBefore = panel->height();
    // The spy is made after the build, so only changes made by the movie are counted.
    QSignalSpy heightChanged(panel, &QuestionContainer::HeightChanged);

    // The player learnt a 320 x 240 movie: the movie panel is 266 high.
    const int oldHeight = movie->height();
    // The movie panel is resized first, then it reports its old and new height.
    movie->resize(movie->width(), 266);
    emit movie->HeightChanged(oldHeight, 266);
    const int delta = 266 - oldHeight;
    QCOMPARE(movie->y(), movieTop);
    // Only what lies below the movie moves, each by the same delta: the later attachment, the
    // answer page and the panel's height.
    QCOMPARE(picture->y(), pictureTop + delta);
    QCOMPARE(panel->PagePanel1->y(), pageTop + delta);
    QCOMPARE(panel->height(), heightBefore + delta);
    QCOMPARE(heightChanged.size(), 1);
    // The panel reports its own old and new height once.
    QCOMPARE(heightChanged.first(), (QList<QVariant>{heightBefore, heightBefore + delta}));

    // A report of no change moves nothing.
    emit movie->HeightChanged(266, 266);
    QCOMPARE(heightChanged.size(), 1);
}

QTEST_MAIN(tst_QuestionPanel)
#include "tst_questionpanel.moc"
