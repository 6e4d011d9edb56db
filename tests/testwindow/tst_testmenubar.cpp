/*
 * Drives the single quiz window through QTest to check its menu bar. Each test gets the window
 * with start(), waits for the page build, and brings it to the front. It then reaches the Quiz and
 * Edit items by shortcut, direct handler call, mouse click or trigger(). Effects are read from a
 * QSignalSpy on btnDone, from the Dialogs object's shown list, and from the answer fields' text.
 * init() gives each test fresh Dialogs and KioskCalls objects, and cleanup() requires the window
 * to be gone, so no test inherits another's window.
 */
#include "TestWindowFixture.h"

#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "controls/EditMenuRegistry.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/TestMenuBar.h"
#include "testwindow/winTest.h"

#include <QAction>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace TestWindowFixture;

namespace {

// Title and message joined by '|', the form in which Dialogs records each question it is asked to
// show; both stop tests compare against it.
const QString kStopQuestion = QStringLiteral(
    "Stop Taking Quiz|Are you sure you want to stop taking the quiz? Your results will not be saved.");

} // namespace

// The test window's menu bar: its items, the Quiz items following the Done
// and Stop buttons and pushing them, and the Edit items in an answer field.
class tst_TestMenuBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void itemsAndShortcuts();
    void menuBarAboveThePage();
    void quizItemsDuringAndAfterTheBuild_data();
    void quizItemsDuringAndAfterTheBuild();
    void doneShortcutPushesDone();
    void cancelShortcutAsksToStop();
    void cancelRefusedWithoutAShownEnabledStop_data();
    void cancelRefusedWithoutAShownEnabledStop();
    void doneFromTheOpenMenu();
    void shortcutsWorkInFullScreen();
    void editItemsInAnAnswerField();
    void editKeysInAnAnswerField();
    void editItemsOfTheWindowInFront();

private:
    // Returns as soon as the window is shown for the quiz and a newly added student; the panels
    // build afterwards, so callers waitBuilt() before checking enabled states.
    static winTest *start(const QuizPtr &quiz)
    {
        winTest *window = winTest::Instance();
        window->ShowFor(quiz, addStudent(quiz), false, nullptr);
        return window;
    }
    // Activation is asynchronous; the result lets callers fail at once instead of sending
    // shortcuts to a window that is not active.
    static bool toFront(winTest *window)
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
    // The menus brought up to date, as they are before they show.
    static void updateMenus(winTest *window)
    {
        // Emitting aboutToShow runs whatever is connected to the Quiz menu's signal without
        // popping the menu up; the object name must match the one the bar gives its Quiz menu.
        emit window->menuBar()->findChild<QMenu *>(QStringLiteral("QuizMenu"))->aboutToShow();
    }
    // Looks the item up by object name among all the bar's descendants, so it finds items inside
    // either menu; gives nullptr for an unknown name.
    static QAction *item(winTest *window, const char *name)
    {
        return window->menuBar()->findChild<QAction *>(QLatin1String(name));
    }
    // Panel is a zero-based index into Containers, so makeQuiz(2) gives panels 0 and 1; key clicks
    // and focus go to the editor widget editorOf() finds inside the field.
    static QWidget *answerEditor(winTest *window, int panel)
    {
        return editorOf(window->Containers.at(panel)->fldAnswer);
    }

    // Owned per test: made in init() and dropped in cleanup().
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<KioskCalls> m_kiosk;
};

void tst_TestMenuBar::init()
{
    // Made fresh for each test, so every test starts with an empty shown list.
    m_dialogs = std::make_unique<Dialogs>();
    // The quiz goes on whenever the stop question is asked.
    m_dialogs->answer = QStringLiteral("Continue Taking Quiz");
    m_kiosk = std::make_unique<KioskCalls>();
}

void tst_TestMenuBar::cleanup()
{
    // Windows are closed while the Dialogs and KioskCalls objects still exist; they are dropped
    // only after the window is verified gone.
    closeEverything();
    QVERIFY(!winTest::Existing());
    m_kiosk.reset();
    m_dialogs.reset();
}

// --- The bar

void tst_TestMenuBar::itemsAndShortcuts()
{
    // No quiz is started: the bar and its items exist as soon as the window is constructed.
    winTest *window = winTest::Instance();
    QStringList items;
    // Each menu gives "name text", then each entry "  name text" with separators as "-" and the
    // shortcut appended when set, e.g. "  QuizDone Done Ctrl+D".
    for (QAction *menu : window->menuBar()->actions()) {
        items.append(menu->objectName() + u' ' + menu->text());
        for (QAction *entry : menu->menu()->actions())
            items.append(QStringLiteral("  ") + entry->objectName() + u' '
                         + (entry->isSeparator() ? QStringLiteral("-") : entry->text())
                         + (entry->shortcut().isEmpty() ? QString() : u' ' + entry->shortcut().toString()));
    }
    // The expected list pins item order, the '&' accelerators, the shortcuts and the separators'
    // object names, whose numbers run 1 then 0 down the Edit menu.
    QCOMPARE(items, (QStringList{"QuizMenu Quiz", "  QuizDone Done Ctrl+D", "  QuizCancel Cancel Ctrl+.",
                                 "EditMenu &Edit", "  EditUndo &Undo Ctrl+Z", "  UntitledMenu1 -",
                                 "  EditCut Cu&t Ctrl+X", "  EditCopy &Copy Ctrl+C", "  EditPaste &Paste Ctrl+V",
                                 "  EditClear C&lear", "  UntitledMenu0 -", "  EditSelectAll Select &All Ctrl+A"}));
    // The Edit items are the ones the answer fields reach by name.
    for (const char *name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        QCOMPARE(EditMenuRegistry::Item(QLatin1String(name)), item(window, name));
    // The global EditSelectAll() and the window's QuizDone()/QuizCancel() must return the very
    // actions in the bar, not copies.
    QCOMPARE(EditSelectAll(), item(window, "EditSelectAll"));
    QCOMPARE(window->QuizDone(), item(window, "QuizDone"));
    QCOMPARE(window->QuizCancel(), item(window, "QuizCancel"));
}

void tst_TestMenuBar::menuBarAboveThePage()
{
    winTest *window = start(makeQuiz(2));
    QVERIFY(waitBuilt(window));
    // The page keeps the height its layout gives it; the bar lies above it.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(window->menuBar()->isVisible());
    QVERIFY(window->menuBar()->height() > 0);
    // QRect::bottom() is inclusive: a bar at y 0 that is 22 high has bottom 21, so the page must
    // start at y 22.
    QCOMPARE(window->menuBar()->geometry().bottom() + 1, window->centralWidget()->y());
    // The sizes are pinned exactly: with an available area 1040 high starting at y 0, the page
    // must be 975 high and its top must sit at global y 50.
    QCOMPARE(window->centralWidget()->height(), free.height() - 65);
    QCOMPARE(window->Canvas1->height(), window->centralWidget()->height());
    QCOMPARE(window->centralWidget()->mapToGlobal(QPoint()).y(), free.top() + 50);
}

// --- The Quiz items

void tst_TestMenuBar::quizItemsDuringAndAfterTheBuild_data()
{
    // Each row runs the build checks with the Stop button offered or not.
    QTest::addColumn<bool>("requireToFinish");
    QTest::newRow("Stop shown") << false;
    QTest::newRow("quiz must be finished") << true;
}

void tst_TestMenuBar::quizItemsDuringAndAfterTheBuild()
{
    QFETCH(bool, requireToFinish);
    const QuizPtr quiz = makeQuiz(12);
    quiz->requireToFinish = requireToFinish;
    winTest *window = start(quiz);
    QSignalSpy doneClicks(window->btnDone, &QPushButton::clicked);

    // While the panels are built (held before the first one here) neither
    // Done nor Cancel works, whichever way they are asked for.
    window->TestLoadThread1->stop();
    QVERIFY(!window->PageBuilt());
    QVERIFY(!window->QuizDone()->isEnabled());
    QVERIFY(!window->QuizCancel()->isEnabled());
    updateMenus(window);
    QVERIFY(!window->QuizDone()->isEnabled());
    QVERIFY(!window->QuizCancel()->isEnabled());
    // The Edit items stay usable during the build; only the Quiz items are held back.
    QVERIFY(item(window, "EditSelectAll")->isEnabled());
    QVERIFY(item(window, "EditUndo")->isEnabled());
    // Every route is tried in turn: both shortcuts, both handlers called directly, then a full
    // EnableMenuItems() refresh; none may push Done or ask a question.
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Period, Qt::ControlModifier);
    window->_QuizDone_Action();
    window->_QuizCancel_Action();
    window->EnableMenuItems();
    QVERIFY(!window->QuizDone()->isEnabled());
    QVERIFY(!window->QuizCancel()->isEnabled());
    QVERIFY(!window->PageBuilt());
    QCOMPARE(doneClicks.size(), 0);
    QVERIFY(m_dialogs->shown.isEmpty());

    // Once the page is there they follow the buttons at once.
    window->TestLoadThread1->start();
    QVERIFY(waitBuilt(window));
    QVERIFY(window->QuizDone()->isEnabled());
    // With requireToFinish the Stop button is not offered, so Cancel stays disabled even after the
    // build.
    QCOMPARE(window->QuizCancel()->isEnabled(), !requireToFinish);
    QVERIFY(toFront(window));
    updateMenus(window);
    QVERIFY(window->QuizDone()->isEnabled());
    QCOMPARE(window->QuizCancel()->isEnabled(), !requireToFinish);
    for (const char *name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        QVERIFY2(item(window, name)->isEnabled(), name);

    // Whatever disables Done disables its item.
    window->btnDone->setEnabled(false);
    // Checked before any menu refresh: the item follows btnDone's enabled state as soon as it
    // changes.
    QVERIFY(!window->QuizDone()->isEnabled());
    updateMenus(window);
    QVERIFY(!window->QuizDone()->isEnabled());
    window->btnDone->setEnabled(true);
    QVERIFY(window->QuizDone()->isEnabled());
}

void tst_TestMenuBar::doneShortcutPushesDone()
{
    winTest *window = start(makeQuiz(2));
    QVERIFY(waitBuilt(window));
    QVERIFY(toFront(window));
    QSignalSpy doneClicks(window->btnDone, &QPushButton::clicked);
    // From an answer field as from anywhere in the window.
    answerEditor(window, 1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(answerEditor(window, 1), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(doneClicks.size(), 1);
    // The shortcut pushes Done without also typing a character into the focused field.
    QCOMPARE(window->Containers.at(1)->fldAnswer->Text(), QString());
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(doneClicks.size(), 2);

    // A disabled Done is pushed by nothing.
    window->btnDone->setEnabled(false);
    QTest::keyClick(answerEditor(window, 1), Qt::Key_D, Qt::ControlModifier);
    // Calling the handler directly is refused too, leaving the count at 2.
    window->_QuizDone_Action();
    QCOMPARE(doneClicks.size(), 2);
}

void tst_TestMenuBar::cancelShortcutAsksToStop()
{
    winTest *window = start(makeQuiz(2));
    QVERIFY(waitBuilt(window));
    QVERIFY(toFront(window));
    answerEditor(window, 0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(answerEditor(window, 0), Qt::Key_Period, Qt::ControlModifier);
    // Exactly one question is recorded for one Ctrl+. press.
    QCOMPARE(m_dialogs->shown, QStringList{kStopQuestion});
    // "Continue Taking Quiz": the quiz goes on.
    QCOMPARE(winTest::Existing(), window);

    // Answered "Stop Quiz", the window closes.
    Shell shell;
    m_dialogs->answer = QStringLiteral("Stop Quiz");
    QVERIFY(toFront(window));
    QTest::keyClick(window, Qt::Key_Period, Qt::ControlModifier);
    // Both Ctrl+. presses each asked the question once.
    QCOMPARE(m_dialogs->shown.size(), 2);
    QVERIFY(testWindowGone());
    QCOMPARE(shell.startWindows, 1);
}

void tst_TestMenuBar::cancelRefusedWithoutAShownEnabledStop_data()
{
    QTest::addColumn<QString>("stop");
    QTest::newRow("quiz must be finished") << "never shown";
    QTest::newRow("hidden with the results") << "hidden";
    QTest::newRow("disabled") << "disabled";
}

void tst_TestMenuBar::cancelRefusedWithoutAShownEnabledStop()
{
    QFETCH(QString, stop);
    const QuizPtr quiz = makeQuiz(2);
    // Only the "never shown" row uses requireToFinish; the other rows let Stop appear and then
    // hide or disable it after the build.
    quiz->requireToFinish = stop == QLatin1String("never shown");
    winTest *window = start(quiz);
    QVERIFY(waitBuilt(window));
    QVERIFY(toFront(window));
    if (stop == QLatin1String("hidden"))
        window->btnStop->hide();
    else if (stop == QLatin1String("disabled"))
        window->btnStop->setEnabled(false);
    // A hidden Stop button may still be enabled: Cancel follows both.
    QCOMPARE(window->btnStop->isEnabled(), stop != QLatin1String("disabled"));
    // Guards the data rows: every row must leave Stop either hidden or disabled.
    QVERIFY(window->btnStop->isHidden() || !window->btnStop->isEnabled());

    updateMenus(window);
    QVERIFY(!window->QuizCancel()->isEnabled());
    // Done stays enabled, so the refusal applies to Cancel alone.
    QVERIFY(window->QuizDone()->isEnabled());
    answerEditor(window, 0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(answerEditor(window, 0), Qt::Key_Period, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Period, Qt::ControlModifier);
    // The handler refuses too, whatever the item's state.
    window->_QuizCancel_Action();
    // None of the three routes asked the question or closed the window.
    QVERIFY(m_dialogs->shown.isEmpty());
    QCOMPARE(winTest::Existing(), window);
}

void tst_TestMenuBar::doneFromTheOpenMenu()
{
    winTest *window = start(makeQuiz(2));
    QVERIFY(waitBuilt(window));
    QVERIFY(toFront(window));
    answerEditor(window, 0)->setFocus(Qt::TabFocusReason);
    QSignalSpy doneClicks(window->btnDone, &QPushButton::clicked);

    // Clicked as a person would: the menu title, then the item.
    QMenuBar *bar = window->menuBar();
    QMenu *quizMenu = bar->findChild<QMenu *>(QStringLiteral("QuizMenu"));
    // actionGeometry() gives the Quiz title's rectangle in bar coordinates; the popup opens
    // asynchronously, hence QTRY_VERIFY.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(quizMenu->menuAction()).center());
    QTRY_VERIFY(quizMenu->isVisible());
    QVERIFY(window->QuizDone()->isEnabled());
    QTest::mouseClick(quizMenu, Qt::LeftButton, {}, quizMenu->actionGeometry(window->QuizDone()).center());
    QTRY_COMPARE(doneClicks.size(), 1);
    // Choosing the item closes the menu as well as pushing Done.
    QVERIFY(!quizMenu->isVisible());
}

void tst_TestMenuBar::shortcutsWorkInFullScreen()
{
    const QuizPtr quiz = makeQuiz(2);
    // hideDesktop makes the window open full screen.
    quiz->hideDesktop = true;
    winTest *window = start(quiz);
    QVERIFY(waitBuilt(window));
    QVERIFY(window->isFullScreen());
    // The lock-down hides the bar; the page covers the whole window.
    QVERIFY(window->menuBar()->isHidden());
    QCOMPARE(window->centralWidget()->geometry(), window->rect());
    QVERIFY(toFront(window));
    QSignalSpy doneClicks(window->btnDone, &QPushButton::clicked);
    answerEditor(window, 0)->setFocus(Qt::TabFocusReason);
    // Done asks about the unanswered questions; the student goes back.
    m_dialogs->answer = QStringLiteral("Go Back");
    QTest::keyClick(answerEditor(window, 0), Qt::Key_D, Qt::ControlModifier);
    // The spy counts the push even though the student went back from the warning.
    QCOMPARE(doneClicks.size(), 1);
    QTest::keyClick(answerEditor(window, 0), Qt::Key_Period, Qt::ControlModifier);
    // Both questions are recorded in order; the warning counts 2 because neither question of
    // makeQuiz(2) was answered.
    QCOMPARE(m_dialogs->shown,
             (QStringList{QStringLiteral("Unanswered Questions Warning|There are 2 questions in this quiz that have "
                                         "not yet been answered."),
                          kStopQuestion}));
}

// --- The Edit items

void tst_TestMenuBar::editItemsInAnAnswerField()
{
    winTest *window = start(makeQuiz(2));
    QVERIFY(waitBuilt(window));
    QVERIFY(toFront(window));
    CPEditFieldBig *field = window->Containers.at(1)->fldAnswer;
    CPEditFieldBig *other = window->Containers.at(0)->fldAnswer;
    answerEditor(window, 1)->setFocus(Qt::TabFocusReason);
    // "Seine Loire" is 11 characters, "Loire" starting at index 6.
    QTest::keyClicks(answerEditor(window, 1), QStringLiteral("Seine Loire"));
    // Choosing an item comes after the menu has shown.
    auto choose = [window](const char *name) {
        updateMenus(window);
        QAction *action = item(window, name);
        QVERIFY2(action->isEnabled(), name);
        action->trigger();
    };

    choose("EditSelectAll");
    QCOMPARE(field->SelText(), QStringLiteral("Seine Loire"));
    // Start 6, length 5 selects "Loire"; cutting it leaves "Seine ", and pasting at 0 with nothing
    // selected gives "LoireSeine ".
    field->SetSelStart(6);
    field->SetSelLength(5);
    choose("EditCopy");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Loire"));
    choose("EditCut");
    QCOMPARE(field->Text(), QStringLiteral("Seine "));
    field->SetSelStart(0);
    choose("EditPaste");
    QCOMPARE(field->Text(), QStringLiteral("LoireSeine "));
    // Start 5, length 6 selects "Seine " in "LoireSeine ", so Clear leaves "Loire" without
    // touching the clipboard.
    field->SetSelStart(5);
    field->SetSelLength(6);
    choose("EditClear");
    QCOMPARE(field->Text(), QStringLiteral("Loire"));
    // Undo has nothing to do; the other field was never touched.
    choose("EditUndo");
    QCOMPARE(field->Text(), QStringLiteral("Loire"));
    QCOMPARE(other->Text(), QString());
}

void tst_TestMenuBar::editKeysInAnAnswerField()
{
    winTest *window = start(makeQuiz(2));
    QVERIFY(waitBuilt(window));
    QVERIFY(toFront(window));
    CPEditFieldBig *field = window->Containers.at(0)->fldAnswer;
    QWidget *editor = answerEditor(window, 0);
    editor->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(editor, QStringLiteral("Tagus"));

    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->SelText(), QStringLiteral("Tagus"));
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Tagus"));
    // Cutting the whole selection empties the field while the clipboard keeps "Tagus".
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(field->Text(), QString());
    // The field pastes once: the menu's item does not act as well.
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->Text(), QStringLiteral("Tagus"));
    // After a paste nothing is selected, so the second paste appends: "TagusTagus".
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->Text(), QStringLiteral("TagusTagus"));
}

void tst_TestMenuBar::editItemsOfTheWindowInFront()
{
    winTest *window = start(makeQuiz(2));
    QVERIFY(waitBuilt(window));
    QVERIFY(toFront(window));
    const QStringList names{"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};
    // True only when each of the six registry entries is the same QAction found by that name under
    // w, i.e. the registry points at w's bar.
    auto registeredFrom = [&names](QWidget *w) {
        for (const QString &name : names) {
            if (EditMenuRegistry::Item(name) != w->findChild<QAction *>(name))
                return false;
        }
        return true;
    };
    QVERIFY(registeredFrom(window));

    // Another window with a bar of its own comes to the front: its items act.
    auto other = std::make_unique<QMainWindow>();
    // Install() puts the same named items into the other window's bar; becoming active is what
    // makes the registry point at them.
    TestMenuBar::Instance().Install(other->menuBar());
    other->show();
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other.get()));
    QVERIFY(registeredFrom(other.get()));

    // Back in front, the test window's items act again, in its answer field.
    QVERIFY(toFront(window));
    QVERIFY(registeredFrom(window));
    CPEditFieldBig *field = window->Containers.at(0)->fldAnswer;
    answerEditor(window, 0)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(answerEditor(window, 0), QStringLiteral("Ebro"));
    // The menus are refreshed before the item is triggered, as they would be when the Edit menu
    // opens.
    updateMenus(window);
    EditSelectAll()->trigger();
    QCOMPARE(field->SelText(), QStringLiteral("Ebro"));

    // And still once the other window is gone.
    other.reset();
    QVERIFY(toFront(window));
    QVERIFY(registeredFrom(window));
}

// QTEST_MAIN creates the application and runs each slot, with init() and cleanup() around every
// test function and data row.
QTEST_MAIN(tst_TestMenuBar)
#include "tst_testmenubar.moc"
