// The start window up to Start Quiz: its controls and layout, the e-mail
// placeholder, the two Select buttons with their dialogs, the "What is" link,
// closing, and its menu bar.

#include "StartWindowFixture.h"

#include "FakeMeasurers.h"
#include "app/FileDialogs.h"
#include "app/MainMenuBar.h"
#include "common/FileTypes.h"
#include "common/General.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "controls/CPStaticTextSmall.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

namespace {

// Records the dialog asked for and answers with a fixed path.
struct DialogRecorder
{
    // Every request the window passes to the dialog runner, in call order; the tests check how
    // many arrived and read the first or last one.
    QList<FileDialogs::Request> requests;
    // The path each dialog call returns. The tests clear it to stand for a cancelled dialog, and
    // the window must then reset its choice.
    QString answer;
    // Declared after requests and answer, so both exist before the runner is built. The lambda
    // captures this, so a copy of the recorder would still write into the original.
    FileDialogs::ScopedRunner runner{[this](const FileDialogs::Request &request) {
        requests.append(request);
        return answer;
    }};
};

// Key clicks, focus checks and palette checks all go to the inner QLineEdit, not to the
// CPEditFieldBig wrapper.
QLineEdit *editorOf(CPEditFieldBig *field)
{
    return field->lineEdit();
}

// All three must hold: the optional-email text, an italic font and PlaceholderColor in the Text
// role. The same words typed in an upright entry font do not count as the placeholder.
bool looksLikePlaceholder(CPEditFieldBig *field)
{
    QLineEdit *editor = editorOf(field);
    return editor->text() == winMainWindow::kMainWindow_EmailOptional() && editor->font().italic()
        && editor->palette().color(QPalette::Text) == winMainWindow::PlaceholderColor();
}

// Labels paint with WindowText, not Text. The "What is" link reads (0, 0, 255) at rest and (0,
// 150, 0) while pressed inside.
QColor textColor(QWidget *label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// QtTest runs initTestCase once, then init before each slot. Each slot opens its own start window
// through OpenStartWindow.
class tst_StartWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void freshWindowTexts();
    void openOffersTheRememberedName();

    void emailPlaceholder();
    void typedPlaceholderEmptiesOnFocus();

    void selectQuizAsksAndCancelClears();
    void resultsDialogSuggestsAName_data();
    void resultsDialogSuggestsAName();
    void longFileNamesAreShortened();

    void whatIsLinkShowsWhatTheReaderIs_data();
    void whatIsLinkShowsWhatTheReaderIs();
    void whatIsLinkFollowsThePointer();

    void returnPressesStartQuiz();
    void closingByHandQuits();
    void fileCloseQuits();

    void menuBarItems();
    void menuItemsFollowTheFocus();
    void selectAllItemActsOnTheField();
    void aboutItemShowsTheAboutWindow();

private:
    // Member of the test object, so the pointer given to TextMeasurer::SetCurrent stays valid for
    // every slot. It makes each character exactly as wide as the pixel size.
    FixedWidthMeasurer m_measurer;
};

// Runs once for the whole test object. File types and system version must be set up before any
// window is built.
void tst_StartWindow::initTestCase()
{
    InitFileTypes();
    General::InitSystemVersion();
    // Every font in pixels, measured one size per character: the layout does
    // not depend on the machine's fonts.
    QFont font = QApplication::font();
    // Every width in controlsAsDesigned_data and longFileNamesAreShortened follows from this size.
    // For example, "Results:" is 8 characters, and 8 × 12 = 96 pixels before padding.
    font.setPixelSize(12);
    QApplication::setFont(font);
    // Without this the layout would be measured with the machine's real fonts, and the fixed
    // geometries would not hold.
    TextMeasurer::SetCurrent(&m_measurer);
}

// Runs before every slot, so no test sees state left by another.
void tst_StartWindow::init()
{
    // openOffersTheRememberedName sets a remembered name. Clearing it here keeps the name field
    // empty in every other test.
    ReaderGlobal::pDefaultStudentName.clear();
    Automation::ResetToDefaults();
}

void tst_StartWindow::controlsAsDesigned_data()
{
    // With 12 pixels per character the widest row label, "Results:", needs
    // 8 * 12 + 6 = 102 pixels: the window grows by 102 - 52 = 50. The Select
    // buttons ("Select..." 9 characters) need 132, the Start Quiz button 144;
    // each keeps its right edge, its file label gives up the difference.
    QTest::addColumn<QString>("control");
    // Each geometry is relative to the central widget, which is 420 by 252.
    QTest::addColumn<QRect>("geometry");
    // x 20 plus width 380 ends at 400, leaving 20 pixels on each side of the 420-pixel central
    // widget.
    QTest::newRow("StaticText1") << "StaticText1" << QRect(20, 14, 380, 30);
    QTest::newRow("StaticText5") << "StaticText5" << QRect(20, 47, 380, 15);
    // 102 is the widest label ("Results:"). The field to its right starts at 132, so there is a
    // 10-pixel gap after the label column.
    QTest::newRow("elaStudentName") << "elaStudentName" << QRect(20, 74, 102, 20);
    QTest::newRow("fldStudentName") << "fldStudentName" << QRect(132, 73, 268, 22);
    QTest::newRow("elaStudentName1") << "elaStudentName1" << QRect(20, 103, 102, 20);
    QTest::newRow("fldStudentEmail") << "fldStudentEmail" << QRect(132, 103, 268, 22);
    QTest::newRow("elaQuiz") << "elaQuiz" << QRect(20, 134, 102, 20);
    // 132 + 124 = 256, which leaves 12 pixels before the Select button at 268. The button's 268 +
    // 132 = 400 matches the right margin.
    QTest::newRow("lblQuiz") << "lblQuiz" << QRect(132, 134, 124, 20);
    QTest::newRow("btnSelectQuiz") << "btnSelectQuiz" << QRect(268, 134, 132, 20);
    QTest::newRow("elaResults") << "elaResults" << QRect(20, 164, 102, 20);
    QTest::newRow("lblResults") << "lblResults" << QRect(132, 164, 124, 20);
    QTest::newRow("btnSelectResults") << "btnSelectResults" << QRect(268, 164, 132, 20);
    QTest::newRow("Separator2") << "Separator2" << QRect(20, 196, 380, 4);
    // 256 + 144 = 400: the wider Start Quiz button keeps the same right edge as the Select
    // buttons.
    QTest::newRow("btnStartQuiz") << "btnStartQuiz" << QRect(256, 212, 144, 20);
    // This separator is hidden (freshWindowTexts checks it), so its odd position is never on
    // screen.
    QTest::newRow("Separator1") << "Separator1" << QRect(0, -2, 370, 4);
}

// One data row per control. QTEST compares the looked-up control's geometry with that row's
// geometry column.
void tst_StartWindow::controlsAsDesigned()
{
    QFETCH(QString, control);
    OpenStartWindow w;
    const QMap<QString, QWidget *> controls = {
        {"StaticText1", w->StaticText1},       {"StaticText5", w->StaticText5},
        {"elaStudentName", w->elaStudentName}, {"fldStudentName", w->fldStudentName},
        {"elaStudentName1", w->elaStudentName1}, {"fldStudentEmail", w->fldStudentEmail},
        {"elaQuiz", w->elaQuiz},               {"lblQuiz", w->lblQuiz},
        {"btnSelectQuiz", w->btnSelectQuiz},   {"elaResults", w->elaResults},
        {"lblResults", w->lblResults},         {"btnSelectResults", w->btnSelectResults},
        {"Separator2", w->Separator2},         {"btnStartQuiz", w->btnStartQuiz},
        {"Separator1", w->Separator1},
    };
    QTEST(controls.value(control)->geometry(), "geometry");
    QCOMPARE(w->centralWidget()->size(), QSize(420, 252));
    // Only code changes the size: the user can neither resize nor zoom it.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    // The maximize button is absent while minimize stays, which matches the fixed size checked
    // just above.
    QVERIFY(!w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

// The Select buttons use different accelerators (S and L), and Start Quiz uses Q, so Alt+key
// reaches each one unambiguously.
void tst_StartWindow::freshWindowTexts()
{
    OpenStartWindow w;
    QCOMPARE(w->windowTitle(), QStringLiteral("gladeOwl Reader"));
    QCOMPARE(w->StaticText1->text(), QStringLiteral("gladeOwl Reader"));
    QCOMPARE(w->StaticText5->text(), QStringLiteral("What is gladeOwl Reader?"));
    QVERIFY(w->StaticText5->font().underline());
    QCOMPARE(textColor(w->StaticText5), QColor(0, 0, 255));
    QCOMPARE(w->elaStudentName->text(), QStringLiteral("Name:"));
    QCOMPARE(w->elaStudentName1->text(), QStringLiteral("Email:"));
    QCOMPARE(w->elaQuiz->text(), QStringLiteral("Quiz:"));
    QCOMPARE(w->elaResults->text(), QStringLiteral("Results:"));
    QCOMPARE(w->lblQuiz->text(), QStringLiteral("None Selected"));
    QCOMPARE(w->lblResults->text(), QStringLiteral("None Selected"));
    QCOMPARE(w->btnSelectQuiz->text(), QStringLiteral("&Select..."));
    QCOMPARE(w->btnSelectResults->text(), QStringLiteral("Se&lect..."));
    QCOMPARE(w->btnStartQuiz->text(), QStringLiteral("Start &Quiz"));
    // As the default button, Start Quiz receives Return; returnPressesStartQuiz relies on this.
    QVERIFY(w->btnStartQuiz->isDefault());
    QVERIFY(w->fldStudentName->Text().isEmpty());
    // A fresh window shows the placeholder in the email field before the user has touched it.
    QVERIFY(looksLikePlaceholder(w->fldStudentEmail));
    QVERIFY(!w->Separator1->isVisible());
    QVERIFY(w->Separator2->isVisible());
    // Both paths start empty; the labels show "None Selected" for that state.
    QVERIFY(w->pSelectedQuiz.isEmpty());
    QVERIFY(w->pSelectedResultsFile.isEmpty());
}

// The remembered name is filled in and fully selected, so typing replaces it rather than appending
// to it.
void tst_StartWindow::openOffersTheRememberedName()
{
    ReaderGlobal::pDefaultStudentName = QStringLiteral("Ann Lee");
    OpenStartWindow w;
    QCOMPARE(w->fldStudentName->Text(), QStringLiteral("Ann Lee"));
    QCOMPARE(w->fldStudentName->SelText(), QStringLiteral("Ann Lee"));
    // One start window at a time.
    QCOMPARE(winMainWindow::Instance(), w.window.data());
    QCOMPARE(winMainWindow::Existing(), w.window.data());
}

// The window is activated and awaited first because focus and Tab only behave this way in an
// active window.
void tst_StartWindow::emailPlaceholder()
{
    OpenStartWindow w;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window));
    w->fldStudentName->SetFocus();
    // In the tab order, Tab from the name field lands on the email field.
    QTest::keyClick(editorOf(w->fldStudentName), Qt::Key_Tab);
    QLineEdit *email = editorOf(w->fldStudentEmail);
    QVERIFY(email->hasFocus());
    // In the field: empty, black and upright.
    QVERIFY(email->text().isEmpty());
    QVERIFY(!email->font().italic());
    // EntryColor is the colour for real input, distinct from PlaceholderColor.
    QCOMPARE(email->palette().color(QPalette::Text), winMainWindow::EntryColor());
    // Left empty: the placeholder again.
    QTest::keyClick(email, Qt::Key_Tab);
    QVERIFY(!email->hasFocus());
    QVERIFY(looksLikePlaceholder(w->fldStudentEmail));
    // Left with text: the text stays.
    w->fldStudentEmail->SetFocus();
    QTest::keyClicks(email, QStringLiteral("ann@example.org"));
    QTest::keyClick(email, Qt::Key_Tab);
    // Typed text survives leaving the field, and it stays upright, so it is not shown as
    // placeholder.
    QCOMPARE(email->text(), QStringLiteral("ann@example.org"));
    QVERIFY(!email->font().italic());
}

// Text that matches the placeholder is emptied when the field regains focus, even when the user
// typed it.
void tst_StartWindow::typedPlaceholderEmptiesOnFocus()
{
    OpenStartWindow w;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window));
    QLineEdit *email = editorOf(w->fldStudentEmail);
    w->fldStudentEmail->SetFocus();
    QTest::keyClicks(email, QStringLiteral("(optional)"));
    w->fldStudentName->SetFocus();
    w->fldStudentEmail->SetFocus();
    QVERIFY(email->text().isEmpty());
}

// The recorder is created after the window opens and before the click, so the click's dialog goes
// to it. One click makes exactly one request.
void tst_StartWindow::selectQuizAsksAndCancelClears()
{
    OpenStartWindow w;
    DialogRecorder dialogs;
    dialogs.answer = QStringLiteral("/quizzes/Unit 3.qiz");
    QTest::mouseClick(w->btnSelectQuiz, Qt::LeftButton);
    QCOMPARE(dialogs.requests.size(), 1);
    const FileDialogs::Request asked = dialogs.requests.first();
    QCOMPARE(asked.kind, FileDialogs::Request::Open);
    QCOMPARE(asked.parent, w.window.data());
    QCOMPARE(asked.prompt, QStringLiteral("Select a quiz to take."));
    QCOMPARE(asked.nameFilter, QStringLiteral("gladeOwl Quiz (*.qiz)"));
    QCOMPARE(w->pSelectedQuiz, QStringLiteral("/quizzes/Unit 3.qiz"));
    // The label shows only the file name, while pSelectedQuiz keeps the full path.
    QCOMPARE(w->lblQuiz->text(), QStringLiteral("Unit 3.qiz"));

    // Cancelling the dialog clears the choice.
    dialogs.answer.clear();
    QTest::mouseClick(w->btnSelectQuiz, Qt::LeftButton);
    QVERIFY(w->pSelectedQuiz.isEmpty());
    QCOMPARE(w->lblQuiz->text(), QStringLiteral("None Selected"));

    // The same for the results file.
    dialogs.answer = QStringLiteral("/results/Ann.rlt");
    QTest::mouseClick(w->btnSelectResults, Qt::LeftButton);
    // Results use a Save dialog, and its filter accepts both .rlt and .xrlt.
    QCOMPARE(dialogs.requests.last().kind, FileDialogs::Request::Save);
    QCOMPARE(dialogs.requests.last().prompt,
             QStringLiteral("Select a location to save the results from this quiz."));
    QCOMPARE(dialogs.requests.last().nameFilter, QStringLiteral("gladeOwl Results File (*.rlt *.xrlt)"));
    QCOMPARE(w->lblResults->text(), QStringLiteral("Ann.rlt"));
    dialogs.answer.clear();
    QTest::mouseClick(w->btnSelectResults, Qt::LeftButton);
    QVERIFY(w->pSelectedResultsFile.isEmpty());
    QCOMPARE(w->lblResults->text(), QStringLiteral("None Selected"));
}

// The suggestion is the student name (or "Student"), then the quiz base name if any, then
// "Results.rlt". For example, "Ann Lee" with "/q/Unit 3.qiz" gives "Ann Lee Unit 3 Results.rlt".
void tst_StartWindow::resultsDialogSuggestsAName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quiz");
    QTest::addColumn<QString>("suggestion");
    QTest::newRow("name and quiz") << "Ann Lee" << "/q/Unit 3.qiz" << "Ann Lee Unit 3 Results.rlt";
    QTest::newRow("no quiz") << "Ann Lee" << "" << "Ann Lee Results.rlt";
    QTest::newRow("no name") << "" << "/q/Unit 3.qiz" << "Student Unit 3 Results.rlt";
    QTest::newRow("neither") << "" << "" << "Student Results.rlt";
    // "/q/a.qiz.QIZ" becomes "a": both extensions are dropped, whatever their case.
    QTest::newRow("every .qiz goes") << "Bo" << "/q/a.qiz.QIZ" << "Bo a Results.rlt";
}

// SetText and SetQuiz fill the window directly, so only the results dialog is recorded.
void tst_StartWindow::resultsDialogSuggestsAName()
{
    QFETCH(QString, name);
    QFETCH(QString, quiz);
    OpenStartWindow w;
    DialogRecorder dialogs;
    w->fldStudentName->SetText(name);
    w->SetQuiz(quiz);
    QTest::mouseClick(w->btnSelectResults, Qt::LeftButton);
    QCOMPARE(dialogs.requests.size(), 1);
    QTEST(dialogs.requests.first().suggestedName, "suggestion");
    // The suffix "rlt" is the default even though the filter also allows .xrlt.
    QCOMPARE(dialogs.requests.first().defaultSuffix, QStringLiteral("rlt"));
}

// 124 / 12 = 10.3, so ten characters fit. "u3.qiz" is 6 characters (72 pixels) and stays whole.
void tst_StartWindow::longFileNamesAreShortened()
{
    OpenStartWindow w;
    // The label is 124 pixels wide: ten characters of 12 pixels fit.
    w->SetQuiz(QStringLiteral("/q/u3.qiz"));
    QCOMPARE(w->lblQuiz->text(), QStringLiteral("u3.qiz"));
    w->SetQuiz(QStringLiteral("/q/A very long quiz name.qiz"));
    // "A very long quiz name.qiz" is 25 characters, or 300 pixels, so it is cut and ends in "...".
    // The cut text measures no more than 124.
    QVERIFY(w->lblQuiz->text().endsWith(QStringLiteral("...")));
    QVERIFY(m_measurer.StringWidth(w->lblQuiz->font(), w->lblQuiz->text()) <= w->lblQuiz->width());
    // Shortening changes only the label; the stored path stays complete.
    QCOMPARE(w->pSelectedQuiz, QStringLiteral("/q/A very long quiz name.qiz"));
}

// The hit area spans x 0 to 380 and y 0 to 15 with both ends included. 380 and 15 count as inside,
// while 381 and -1 fall outside.
void tst_StartWindow::whatIsLinkShowsWhatTheReaderIs_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("shown");
    // The label is 380 by 15 pixels; its edges count as inside.
    QTest::newRow("inside") << QPoint(100, 7) << true;
    QTest::newRow("right edge") << QPoint(380, 7) << true;
    QTest::newRow("bottom edge") << QPoint(100, 15) << true;
    QTest::newRow("past the right edge") << QPoint(381, 7) << false;
    QTest::newRow("above it") << QPoint(100, -1) << false;
}

// Every row presses inside at (100, 7) and only the release point varies. The release always
// restores the blue colour, and the message appears only when the release is inside.
void tst_StartWindow::whatIsLinkShowsWhatTheReaderIs()
{
    QFETCH(QPoint, release);
    QFETCH(bool, shown);
    OpenStartWindow w;
    QTest::mousePress(w->StaticText5, Qt::LeftButton, {}, QPoint(100, 7));
    QCOMPARE(textColor(w->StaticText5), QColor(0, 150, 0));
    QTest::mouseMove(w->StaticText5, release);
    QTest::mouseRelease(w->StaticText5, Qt::LeftButton, {}, release);
    QCOMPARE(textColor(w->StaticText5), QColor(0, 0, 255));
    // The message is recorded as its title, " | ", then its text.
    const QStringList expected = shown
        ? QStringList{QStringLiteral("gladeOwl RoomLink | ") + winMainWindow::kMainWindow_AboutString()}
        : QStringList();
    QCOMPARE(w.messages.shown, expected);
    QVERIFY(winMainWindow::kMainWindow_AboutString().contains(QStringLiteral("extension \".qiz\"")));
}

// While the button is held, the colour tracks the pointer: blue when outside the label, green when
// back inside. A release inside then shows exactly one message.
void tst_StartWindow::whatIsLinkFollowsThePointer()
{
    OpenStartWindow w;
    QTest::mousePress(w->StaticText5, Qt::LeftButton, {}, QPoint(10, 7));
    QTest::mouseMove(w->StaticText5, QPoint(10, 40));
    QCOMPARE(textColor(w->StaticText5), QColor(0, 0, 255));
    QTest::mouseMove(w->StaticText5, QPoint(30, 7));
    QCOMPARE(textColor(w->StaticText5), QColor(0, 150, 0));
    QTest::mouseRelease(w->StaticText5, Qt::LeftButton, {}, QPoint(30, 7));
    QCOMPARE(w.messages.shown.size(), 1);
    // The pointing finger shows over the label only.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(w->StaticText5, &enter);
    QCOMPARE(w->StaticText5->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w->StaticText5, &leave);
    // After Leave, WA_SetCursor is cleared, meaning the label no longer sets its own cursor.
    QVERIFY(!w->StaticText5->testAttribute(Qt::WA_SetCursor));
}

// Return in the name field runs Start Quiz; with the name empty, this shows the no-name message.
void tst_StartWindow::returnPressesStartQuiz()
{
    OpenStartWindow w;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window));
    w->fldStudentName->SetFocus();
    QTest::keyClick(editorOf(w->fldStudentName), Qt::Key_Return);
    QCOMPARE(w.messages.shown,
             QStringList{winMainWindow::kMainWindow_NoName() + QStringLiteral(" | ")
                         + winMainWindow::kMainWindow_NoNameExplain()});
    // Also from a button that has the focus.
    w->btnSelectQuiz->setFocus();
    // Keypad Enter on the focused Select button also runs Start Quiz. The message count reaches 2
    // instead of a file dialog being asked for.
    QTest::keyClick(w->btnSelectQuiz, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w.messages.shown.size(), 2);
}

// Closing by hand asks to quit exactly once. Existing turns null at once, before the window is
// actually deleted.
void tst_StartWindow::closingByHandQuits()
{
    OpenStartWindow w;
    QVERIFY(w->close());
    QCOMPARE(w.quits.requests, 1);
    QCOMPARE(winMainWindow::Existing(), nullptr);
    // Runs the pending deleteLater so the guarded pointer can become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.window.isNull());
    // The next one is a fresh window.
    OpenStartWindow next;
    QCOMPARE(next->lblQuiz->text(), QStringLiteral("None Selected"));
}

void tst_StartWindow::fileCloseQuits()
{
    OpenStartWindow w;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window));
    // Menu items are enabled here by hand, since no menu is opened; only then is FileClose
    // checked.
    EditMenuRegistry::EnableMenuItems();
    QVERIFY(w->FileClose()->isEnabled());
    QCOMPARE(w->FileClose()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    w->FileClose()->trigger();
    QCOMPARE(w.quits.requests, 1);
    QVERIFY(!w->isVisible());
}

// Flattens the menus into titles, then items indented by two spaces. A separator is written as
// "-", and any shortcut follows after a space.
void tst_StartWindow::menuBarItems()
{
    OpenStartWindow w;
    QStringList items;
    for (QAction *menu : w->menuBar()->actions()) {
        items.append(menu->text());
        for (QAction *item : menu->menu()->actions())
            items.append(QStringLiteral("  ") + (item->isSeparator() ? QStringLiteral("-") : item->text())
                         + (item->shortcut().isEmpty() ? QString() : u' ' + item->shortcut().toString()));
    }
    QCOMPARE(items, (QStringList{"&File", "  &Close Ctrl+W", "  Quit Ctrl+Q", "&Edit", "  &Undo Ctrl+Z",
                                 "  -", "  Cu&t Ctrl+X", "  &Copy Ctrl+C", "  &Paste Ctrl+V", "  Clear",
                                 "  -", "  Select &All Ctrl+A", "  About gladeOwl Reader..."}));
    // The registry and a search of the menu bar find the same action for each of these names.
    for (const char *name : {"EditSelectAll", "EditCut", "EditCopy", "EditPaste", "EditClear", "FileClose",
                             "AppleAbout", "FileQuit"})
        QCOMPARE(EditMenuRegistry::Item(QLatin1String(name)),
                 MainMenuBar::FindItem(w->menuBar(), QLatin1String(name)));
    // The free accessors and the window's accessors return the same actions.
    QCOMPARE(EditSelectAll(), w->EditSelectAll());
    QCOMPARE(FileClose(), w->FileClose());
}

// aboutToShow is emitted by hand to run the enabling that opening the Edit menu would.
void tst_StartWindow::menuItemsFollowTheFocus()
{
    OpenStartWindow w;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window));
    auto enabled = [&w](const char *name) {
        return MainMenuBar::FindItem(w->menuBar(), QLatin1String(name))->isEnabled();
    };
    // Outside every field: only About, Close and Quit.
    w->btnStartQuiz->setFocus();
    QMenu *edit = w->menuBar()->findChild<QMenu *>(QStringLiteral("EditMenu"));
    QVERIFY(edit);
    emit edit->aboutToShow();
    for (const char *name : {"EditSelectAll", "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"})
        QVERIFY2(!enabled(name), name);
    for (const char *name : {"AppleAbout", "FileClose", "FileQuit"})
        QVERIFY2(enabled(name), name);
    // In the name field Select All is on.
    w->fldStudentName->SetFocus();
    emit edit->aboutToShow();
    QVERIFY(enabled("EditSelectAll"));
    QVERIFY(!enabled("EditUndo"));
    QVERIFY(enabled("AppleAbout"));
}

// SetSelStart(2) leaves only part of the text selected. Triggering Select All must then select the
// whole name in the focused field.
void tst_StartWindow::selectAllItemActsOnTheField()
{
    OpenStartWindow w;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window));
    w->fldStudentName->SetText(QStringLiteral("Ann Lee"));
    w->fldStudentName->SetFocus();
    w->fldStudentName->SetSelStart(2);
    EditMenuRegistry::EnableMenuItems();
    w->EditSelectAll()->trigger();
    QCOMPARE(w->fldStudentName->SelText(), QStringLiteral("Ann Lee"));
}

void tst_StartWindow::aboutItemShowsTheAboutWindow()
{
    OpenStartWindow w;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window));
    QList<QWidget *> shownFrom;
    ScopedReplacement<winMainWindow::AboutShower> about(winMainWindow::AboutWindow(),
                                                        [&shownFrom](QWidget *from) { shownFrom.append(from); });
    w->AppleAbout()->trigger();
    // About is shown exactly once, from the start window.
    QCOMPARE(shownFrom, QList<QWidget *>{w.window.data()});
}

// QTEST_MAIN creates the application and runs every slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_StartWindow)
#include "tst_startwindow.moc"
