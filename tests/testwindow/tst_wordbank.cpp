#include "TestWindowFixture.h"

#include "common/TextMeasurer.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPListboxSmall.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/winTest.h"

#include <QHash>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QTest>

using namespace TestWindowFixture;

namespace {

// The colours of a clickable word.
const QColor kGrey(0xB2, 0xB2, 0xB2);
const QColor kGreen(0x00, 0x7E, 0x00);
const QColor kPurple(0x7E, 0x00, 0x70);
const QColor kBlue(0x00, 0x00, 0xFF);

constexpr int kRowHeight = 18;
// The list's frame line above the first row and left of the cells.
constexpr int kFrame = 1;

// Records the regions the list repaints.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *widget)
    {
        widget->installEventFilter(this);
    }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

// The word bank beside the page: its words coloured by the answers, clicked
// into the answer field that had the focus last, and its keys.
class tst_WordBank : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void typedWordTurnsPurple_data();
    void typedWordTurnsPurple();
    void clickFillsTheRememberedField_data();
    void clickFillsTheRememberedField();
    void pressDragRelease_data();
    void pressDragRelease();
    void pointerOverAWord();
    void listFollowsTheFocusedControl_data();
    void listFollowsTheFocusedControl();
    void nothingToClickWithoutAField();
    void endedQuizKeepsTheListOff();
    void plainListWithoutClicking();
    void typingRedrawsOnlyTheRowsOfBothTexts();
    void pageKeysFromTheList_data();
    void pageKeysFromTheList();

private:
    // Questions 1 and 2 fill in the blank (their answers "River 1" and
    // "River 2" are words of the bank), 3 an essay of one line, 4 a multiple
    // choice, 5 a multiple select, 6 a matching; the bank adds "Danube", "Po"
    // and "Rhine". Questions of lines lines make a page to scroll.
    static QuizPtr makeBankQuiz(bool clicking = true, int lines = 1)
    {
        const QuizPtr quiz = makeQuiz(2, lines);
        const questionRecordPtr essay = quiz->AddQuestion();
        essay->questionType = questionRecord::Essay;
        essay->essayIsSingleLine = true;
        essay->question = QStringLiteral("Name a river.");
        for (const qint32 type : {questionRecord::MultipleChoice, questionRecord::MultipleSelect}) {
            const questionRecordPtr choice = quiz->AddQuestion();
            choice->questionType = type;
            choice->question = QStringLiteral("Pick one.");
            choice->MCChoices[1] = QStringLiteral("Elbe");
            choice->MCChoices[2] = QStringLiteral("Oder");
        }
        const questionRecordPtr matching = quiz->AddQuestion();
        matching->questionType = questionRecord::Matching;
        matching->question = QStringLiteral("Match.");
        matching->matches = {QStringLiteral("Vienna")};
        matching->matches2 = {QStringLiteral("Danube")};
        quiz->useWordBank = true;
        quiz->wbClicking = clicking;
        quiz->wbAdditional = {QStringLiteral("Rhine"), QStringLiteral("Danube"), QStringLiteral("Po")};
        return quiz;
    }

    // Shows the quiz, waits for the page and brings the window to the front.
    static winTest *start(const QuizPtr &quiz)
    {
        winTest *window = winTest::Instance();
        window->ShowFor(quiz, addStudent(quiz), false, nullptr);
        if (!waitBuilt(window))
            return nullptr;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        return window;
    }

    static int rowOf(winTest *window, const QString &word)
    {
        for (int row = 0; row < window->lstWordBank->ListCount(); ++row) {
            if (window->lstWordBank->Cell(row, 0) == word)
                return row;
        }
        return -1;
    }

    static QRect rowRect(winTest *window, int row)
    {
        CellEventsListbox *list = window->lstWordBank;
        return QRect(kFrame, kFrame + (row - list->ScrollPosition()) * kRowHeight, list->ColumnWidth(0), kRowHeight);
    }

    // The link colour the row is drawn in (its underline is solid), or an
    // invalid colour when it shows none.
    static QColor rowColour(winTest *window, const QString &word)
    {
        const QImage image = window->lstWordBank->grab().toImage();
        const QRect cell = rowRect(window, rowOf(window, word)).intersected(image.rect());
        QHash<QRgb, int> counts;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x)
                ++counts[image.pixel(x, y) | 0xFF000000u];
        }
        QColor found;
        int most = 0;
        for (const QColor &colour : {kGrey, kGreen, kPurple, kBlue}) {
            if (counts.value(colour.rgb()) > most) {
                most = counts.value(colour.rgb());
                found = colour;
            }
        }
        return found;
    }

    // A point of the list: (x, y) of the word's cell.
    static QPoint inCell(winTest *window, const QString &word, int x, int y = kRowHeight / 2)
    {
        return rowRect(window, rowOf(window, word)).topLeft() + QPoint(x, y);
    }

    static int wordWidth(winTest *window, const QString &word)
    {
        return int(TextMeasurer::Current().StringWidth(window->lstWordBank->font(), word));
    }

    static void focusAnswer(winTest *window, int panel)
    {
        editorOf(window->Containers.at(panel)->fldAnswer)->setFocus(Qt::TabFocusReason);
    }

    static void type(winTest *window, int panel, const QString &text)
    {
        focusAnswer(window, panel);
        QTest::keyClicks(editorOf(window->Containers.at(panel)->fldAnswer), text);
    }
};

void tst_WordBank::cleanup()
{
    closeEverything();
    QVERIFY(!winTest::Existing());
}

// --- Colours

void tst_WordBank::typedWordTurnsPurple_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QColor>("riverTwo");
    QTest::addColumn<QColor>("afterBackspace");

    QTest::newRow("the word") << QStringLiteral("River 2") << kPurple << kBlue;
    QTest::newRow("other letter case") << QStringLiteral("rIVER 2") << kPurple << kBlue;
    QTest::newRow("the word and more") << QStringLiteral("River 2x") << kBlue << kPurple;
    QTest::newRow("inside other text") << QStringLiteral("a River 2") << kBlue << kBlue;
    QTest::newRow("its beginning") << QStringLiteral("River ") << kBlue << kBlue;
}

void tst_WordBank::typedWordTurnsPurple()
{
    QFETCH(QString, typed);
    QFETCH(QColor, riverTwo);
    QFETCH(QColor, afterBackspace);
    winTest *window = start(makeBankQuiz());
    QVERIFY(window);
    // Typed into the first question's field: any panel's field counts.
    type(window, 0, typed);
    QVERIFY(window->lstWordBank->isEnabled());
    QCOMPARE(rowColour(window, QStringLiteral("River 2")), riverTwo);
    QCOMPARE(rowColour(window, QStringLiteral("River 1")), kBlue);
    QCOMPARE(rowColour(window, QStringLiteral("Danube")), kBlue);

    // The colour follows each change of the text at once.
    QTest::keyClick(editorOf(window->Containers.at(0)->fldAnswer), Qt::Key_Backspace);
    QCOMPARE(rowColour(window, QStringLiteral("River 2")), afterBackspace);
}

// --- Clicks

void tst_WordBank::clickFillsTheRememberedField_data()
{
    QTest::addColumn<bool>("otherFieldHoldsTheOldWord");
    QTest::addColumn<QColor>("oldWord");

    QTest::newRow("old word nowhere else") << false << kBlue;
    QTest::newRow("old word in another field") << true << kPurple;
}

void tst_WordBank::clickFillsTheRememberedField()
{
    QFETCH(bool, otherFieldHoldsTheOldWord);
    QFETCH(QColor, oldWord);
    winTest *window = start(makeBankQuiz());
    QVERIFY(window);
    if (otherFieldHoldsTheOldWord)
        type(window, 0, QStringLiteral("po"));
    type(window, 1, QStringLiteral("Po"));
    QCOMPARE(rowColour(window, QStringLiteral("Po")), kPurple);

    // The word replaces the whole text of the field that had the focus last.
    CPEditFieldBig *field = window->Containers.at(1)->fldAnswer;
    QTest::mouseClick(window->lstWordBank, Qt::LeftButton, {}, inCell(window, QStringLiteral("Rhine"), 2));
    QCOMPARE(field->Text(), QStringLiteral("Rhine"));
    QCOMPARE(QApplication::focusWidget(), editorOf(field));
    QCOMPARE(field->SelText(), QStringLiteral("Rhine"));
    QCOMPARE(window->mWordBankDownRow, -1);
    QCOMPARE(rowColour(window, QStringLiteral("Rhine")), kPurple);
    QCOMPARE(rowColour(window, QStringLiteral("Po")), oldWord);
    QCOMPARE(window->Containers.at(0)->fldAnswer->Text(), otherFieldHoldsTheOldWord ? QStringLiteral("po") : QString());
    QVERIFY(window->lstWordBank->isEnabled());
    QCOMPARE(window->lstWordBank->ListIndex(), -1);

    // The answer is the field's: it reaches the student's record as typed.
    window->Containers.at(1)->SaveAnswer(window->TheStudent);
    QCOMPARE(window->TheStudent->TAAnswerGiven(window->mQuestions.at(1)->index), QStringLiteral("Rhine"));
}

void tst_WordBank::pressDragRelease_data()
{
    // Points are x offsets in the word's cell: "on" lies on the word,
    // "beside" right of it in the same cell.
    QTest::addColumn<QString>("press");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QColor>("whilePressed");
    QTest::addColumn<QString>("release");
    QTest::addColumn<bool>("fills");

    QTest::newRow("click on the word") << "on" << QStringList() << kGreen << "on" << true;
    QTest::newRow("press beside, release on it") << "beside" << QStringList{"on"} << kGreen << "on" << true;
    QTest::newRow("press beside, release beside") << "beside" << QStringList() << kBlue << "beside" << false;
    QTest::newRow("drag off and release") << "on" << QStringList{"beside"} << kBlue << "beside" << false;
    QTest::newRow("drag off and back") << "on" << QStringList{"beside", "on"} << kGreen << "on" << true;
    QTest::newRow("drag below the row") << "on" << QStringList{"below"} << kBlue << "below" << false;
}

void tst_WordBank::pressDragRelease()
{
    QFETCH(QString, press);
    QFETCH(QStringList, moves);
    QFETCH(QColor, whilePressed);
    QFETCH(QString, release);
    QFETCH(bool, fills);
    winTest *window = start(makeBankQuiz());
    QVERIFY(window);
    focusAnswer(window, 0);
    const QString word = QStringLiteral("Danube");
    const int width = wordWidth(window, word);
    QVERIFY(width + 10 < window->lstWordBank->ColumnWidth(0));
    auto point = [&](const QString &where) {
        if (where == QLatin1String("on"))
            return inCell(window, word, 2);
        if (where == QLatin1String("beside"))
            return inCell(window, word, width + 8);
        return inCell(window, word, 2, kRowHeight + 4);
    };

    CellEventsListbox *list = window->lstWordBank;
    QTest::mousePress(list, Qt::LeftButton, {}, point(press));
    QCOMPARE(window->mWordBankDownRow, press == QLatin1String("on") ? rowOf(window, word) : -1);
    for (const QString &where : std::as_const(moves))
        QTest::mouseMove(list, point(where));
    QCOMPARE(rowColour(window, word), whilePressed);
    QTest::mouseRelease(list, Qt::LeftButton, {}, point(release));

    QCOMPARE(window->Containers.at(0)->fldAnswer->Text(), fills ? word : QString());
    QCOMPARE(window->mWordBankDownRow, -1);
    QCOMPARE(rowColour(window, word), fills ? kPurple : kBlue);
    QCOMPARE(list->ListIndex(), -1);
}

void tst_WordBank::pointerOverAWord()
{
    winTest *window = start(makeBankQuiz());
    QVERIFY(window);
    CellEventsListbox *list = window->lstWordBank;
    const QString word = QStringLiteral("Rhine");
    // While the list is off the pointer stays the arrow. (The next move goes
    // elsewhere: a move to the same point is no move.)
    QTest::mouseMove(list, inCell(window, word, 3));
    QCOMPARE(list->cursor().shape(), Qt::ArrowCursor);

    focusAnswer(window, 0);
    QTest::mouseMove(list, inCell(window, word, 2));
    QCOMPARE(list->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(list, inCell(window, word, wordWidth(window, word) + 8));
    QCOMPARE(list->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(list, inCell(window, word, 1));
    QCOMPARE(list->cursor().shape(), Qt::PointingHandCursor);
    // Below the last row lies no word.
    QTest::mouseMove(list, QPoint(4, list->height() - 4));
    QCOMPARE(list->cursor().shape(), Qt::ArrowCursor);
}

// --- When the list works

void tst_WordBank::listFollowsTheFocusedControl_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("fill in the blank") << 1 << "answer" << true;
    QTest::newRow("essay of one line") << 2 << "answer" << false;
    QTest::newRow("multiple choice") << 3 << "radio" << false;
    QTest::newRow("multiple select") << 4 << "check box" << false;
    QTest::newRow("matching") << 5 << "pop-up" << false;
}

void tst_WordBank::listFollowsTheFocusedControl()
{
    QFETCH(int, panel);
    QFETCH(QString, control);
    QFETCH(bool, enabled);
    winTest *window = start(makeBankQuiz());
    QVERIFY(window);
    // From a field that the bank fills to the control of the case.
    focusAnswer(window, 0);
    QVERIFY(window->lstWordBank->isEnabled());
    QCOMPARE(rowColour(window, QStringLiteral("Po")), kBlue);

    QuestionContainer *container = window->Containers.at(panel);
    QWidget *target = nullptr;
    if (control == QLatin1String("answer"))
        target = editorOf(container->fldAnswer);
    else if (control == QLatin1String("radio"))
        target = container->radChoice(1);
    else if (control == QLatin1String("check box"))
        target = container->chkChoice(1);
    else
        target = container->popMatch(0);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(window->lstWordBank->isEnabled(), enabled);
    QCOMPARE(window->mLastSelectedField,
             enabled ? static_cast<TextField *>(container->fldAnswer) : nullptr);
    QCOMPARE(rowColour(window, QStringLiteral("Po")), enabled ? kBlue : kGrey);

    // A click on a word of a list that is off fills nothing.
    QTest::mouseClick(window->lstWordBank, Qt::LeftButton, {}, inCell(window, QStringLiteral("Po"), 2));
    QCOMPARE(container->fldAnswer->Text(), enabled ? QStringLiteral("Po") : QString());
    QCOMPARE(window->Containers.at(0)->fldAnswer->Text(), QString());
}

void tst_WordBank::nothingToClickWithoutAField()
{
    winTest *window = start(makeBankQuiz());
    QVERIFY(window);
    CellEventsListbox *list = window->lstWordBank;
    QVERIFY(!list->isEnabled());
    QCOMPARE(rowColour(window, QStringLiteral("Danube")), kGrey);
    QTest::mouseClick(list, Qt::LeftButton, {}, inCell(window, QStringLiteral("Danube"), 2));
    for (QuestionContainer *panel : std::as_const(window->Containers))
        QCOMPARE(panel->fldAnswer->Text(), QString());
    QCOMPARE(window->mWordBankDownRow, -1);
    QCOMPARE(list->ListIndex(), -1);
}

void tst_WordBank::endedQuizKeepsTheListOff()
{
    winTest *window = start(makeBankQuiz());
    QVERIFY(window);
    type(window, 0, QStringLiteral("Rhine"));
    QCOMPARE(rowColour(window, QStringLiteral("Rhine")), kPurple);

    window->HasEndedQuiz = true;
    // Focusing a field again does not bring the list back.
    focusAnswer(window, 1);
    QVERIFY(!window->lstWordBank->isEnabled());
    QCOMPARE(rowColour(window, QStringLiteral("Rhine")), kGrey);
    QTest::mouseClick(window->lstWordBank, Qt::LeftButton, {}, inCell(window, QStringLiteral("Po"), 2));
    QCOMPARE(window->Containers.at(1)->fldAnswer->Text(), QString());
}

void tst_WordBank::plainListWithoutClicking()
{
    winTest *window = start(makeBankQuiz(false));
    QVERIFY(window);
    CellEventsListbox *list = window->lstWordBank;
    type(window, 0, QStringLiteral("Po"));
    QVERIFY(list->isEnabled());

    // The list's own style: no link colours, the text in the list's colour.
    for (const QString &word : {QStringLiteral("Po"), QStringLiteral("Danube")}) {
        QCOMPARE(rowColour(window, word), QColor());
        const QImage image = list->grab().toImage();
        const QRect cell = rowRect(window, rowOf(window, word));
        const QRgb text = list->palette().color(QPalette::Text).rgb();
        bool drawn = false;
        for (int y = cell.top(); y <= cell.bottom() && !drawn; ++y) {
            for (int x = cell.left(); x <= cell.right() && !drawn; ++x)
                drawn = (image.pixel(x, y) | 0xFF000000u) == text;
        }
        QVERIFY2(drawn, qPrintable(word));
    }

    // The pointer never changes and a click selects and fills nothing.
    QTest::mouseMove(list, inCell(window, QStringLiteral("Danube"), 2));
    QCOMPARE(list->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(list, Qt::LeftButton, {}, inCell(window, QStringLiteral("Danube"), 2));
    QCOMPARE(list->ListIndex(), -1);
    QCOMPARE(window->Containers.at(0)->fldAnswer->Text(), QStringLiteral("Po"));
    // No selection is drawn either: the row has no highlight behind it.
    const QImage image = list->grab().toImage();
    const QRgb highlight = list->palette().color(QPalette::Highlight).rgb();
    const QRect cell = rowRect(window, rowOf(window, QStringLiteral("Danube")));
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x)
            QVERIFY((image.pixel(x, y) | 0xFF000000u) != highlight);
    }
}

void tst_WordBank::typingRedrawsOnlyTheRowsOfBothTexts()
{
    winTest *window = start(makeBankQuiz());
    QVERIFY(window);
    CellEventsListbox *list = window->lstWordBank;
    focusAnswer(window, 0);
    QTest::keyClicks(editorOf(window->Containers.at(0)->fldAnswer), QStringLiteral("P"));
    QTRY_VERIFY(list->isEnabled());
    PaintRecorder recorder(list);
    // Nothing is pending once the list has painted itself enabled.
    QTest::qWait(50);
    recorder.painted = QRegion();

    // "P" becomes "Po": the row of the new text; then "Po" becomes "Pos":
    // the row of the old text.
    QTest::keyClick(editorOf(window->Containers.at(0)->fldAnswer), Qt::Key_O);
    QTRY_VERIFY(!recorder.painted.isEmpty());
    const QRect po = rowRect(window, rowOf(window, QStringLiteral("Po")));
    QVERIFY(recorder.painted.contains(po));
    for (const QString &other : {QStringLiteral("Danube"), QStringLiteral("Rhine"), QStringLiteral("River 1")})
        QVERIFY2(!recorder.painted.intersects(rowRect(window, rowOf(window, other))), qPrintable(other));
    QCOMPARE(rowColour(window, QStringLiteral("Po")), kPurple);

    recorder.painted = QRegion();
    QTest::keyClick(editorOf(window->Containers.at(0)->fldAnswer), Qt::Key_S);
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QVERIFY(recorder.painted.contains(po));
    QVERIFY(!recorder.painted.intersects(rowRect(window, rowOf(window, QStringLiteral("Rhine")))));
    QCOMPARE(rowColour(window, QStringLiteral("Po")), kBlue);
}

// --- Keys

void tst_WordBank::pageKeysFromTheList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("End") << int(Qt::Key_End) << "maximum";
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << "page";
    QTest::newRow("Down") << int(Qt::Key_Down) << "line";
    QTest::newRow("a letter") << int(Qt::Key_R) << "unchanged";
}

void tst_WordBank::pageKeysFromTheList()
{
    QFETCH(int, key);
    QFETCH(QString, value);
    winTest *window = start(makeBankQuiz(true, 40));
    QVERIFY(window);
    QScrollBar *bar = window->ScrollBar1;
    QVERIFY(bar->maximum() > bar->pageStep());
    // A press beside a word gives the list the focus and fills nothing.
    focusAnswer(window, 0);
    CellEventsListbox *list = window->lstWordBank;
    QTest::mouseClick(list, Qt::LeftButton, {}, inCell(window, QStringLiteral("Po"), list->ColumnWidth(0) - 4));
    QCOMPARE(QApplication::focusWidget(), list);
    QVERIFY(list->isEnabled());
    const int before = bar->value();

    QTest::keyClick(list, Qt::Key(key));
    int expected = before;
    if (value == QLatin1String("maximum"))
        expected = bar->maximum();
    else if (value == QLatin1String("page"))
        expected = std::min(before + bar->pageStep(), bar->maximum());
    else if (value == QLatin1String("line"))
        expected = before + bar->singleStep();
    QCOMPARE(bar->value(), expected);
    // Whatever the list did with the key itself, it keeps no selection.
    QCOMPARE(list->ListIndex(), -1);
    QCOMPARE(window->Containers.at(0)->fldAnswer->Text(), QString());

    if (value != QLatin1String("unchanged")) {
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
    }
}

QTEST_MAIN(tst_WordBank)
#include "tst_wordbank.moc"
