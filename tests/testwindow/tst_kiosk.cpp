// The kiosk lock-down: the system calls in their order (recorded), the
// failure of a missing function, and what the Linux layer does on two
// offscreen screens: the quiz window full screen and above the others, a
// shield on the other screen, the keyboard held by the quiz window, by a box
// or a dialog over it as soon as it shows (wherever the focus is) and by the
// quiz window again once it has gone, the clipboard emptied, and the reader's
// own windows (a message box, a dialog, the browser) above the quiz window and
// the shields. Leaving kiosk mode, also twice, lets everything go.

#include "OffscreenScreens.h"
#include "KioskRecorder.h"

#include "common/GeneralWidgets.h"
#include "common/RuntimeException.h"
#include "testwindow/Kiosk.h"
#include "testwindow/KioskSystem.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>

namespace {

using KioskSystem::ShieldingWindowLevel;

QStringList groupCalls(qint32 level)
{
    QStringList calls;
    for (quint32 c = 1; c <= 16; ++c) {
        calls.append(QStringLiteral("GetWindowGroupOfClass(%1)").arg(c));
        calls.append(QStringLiteral("SetWindowGroupLevel(%1, %2)").arg(c).arg(level));
    }
    return calls;
}

// Everything EnterKioskMode calls with a window, a Hide item found or not.
QStringList enterCalls(bool hideItemFound)
{
    QStringList calls{QStringLiteral("SetSystemUIMode(3, 60)"),
                      QStringLiteral("GetIndMenuItemWithCommandID(no menu, hide, 1)")};
    if (hideItemFound)
        calls.append(QStringLiteral("SetItemCmd(7, 0)"));
    calls += {QStringLiteral("CGCaptureAllDisplays"), QStringLiteral("CGShieldingWindowLevel")};
    calls += groupCalls(KioskRecorder::ShieldLevel);
    calls += {QStringLiteral("objc_lookUpClass(NSWindow)"),
              QStringLiteral("ApplicationServices CGShieldingWindowLevel")};
    return calls;
}

QStringList exitCalls(bool hideItemFound)
{
    QStringList calls{QStringLiteral("SetSystemUIMode(0, 0)"),
                      QStringLiteral("GetIndMenuItemWithCommandID(no menu, hide, 1)")};
    if (hideItemFound)
        calls.append(QStringLiteral("SetItemCmd(7, 72)"));
    calls.append(QStringLiteral("CGReleaseAllDisplays"));
    calls += groupCalls(0);
    return calls;
}

bool keptAbove(QWidget *w)
{
    return w->windowHandle() && w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

// Plays a window manager that never carries a request for full screen out,
// as in a session without one, for its life.
class NoFullScreenGranted
{
public:
    NoFullScreenGranted()
        : m_before(KioskSystem::SetFullScreenRequest([this](QWidget *) {
            ++m_requests;
            return false;
        }))
    {
    }
    ~NoFullScreenGranted() { KioskSystem::SetFullScreenRequest(std::move(m_before)); }
    NoFullScreenGranted(const NoFullScreenGranted &) = delete;
    NoFullScreenGranted &operator=(const NoFullScreenGranted &) = delete;

    int Requests() const { return m_requests; }

private:
    int m_requests = 0;
    KioskSystem::FullScreenRequest m_before;
};

// The test's stand-in for the test window: a plain window of ours.
std::unique_ptr<QWidget> quizWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("gladeOwl"));
    window->resize(640, 500);
    window->show();
    window->activateWindow();
    return window;
}

} // namespace

class tst_Kiosk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void callOrder_data();
    void callOrder();
    void enteringWithoutAWindowLiftsNoWindowItself();
    void missingFunction_data();
    void missingFunction();

    void lockDownOnTwoScreens();
    void leavingTwiceIsHarmless();
    void leavingWithoutEnteringIsHarmless();
    void messageBoxDuringKioskModeIsAbove();
    void dialogsAndTheBrowserTakeTheKeyboard();
    void boxOverTheLockedQuizTakesTheKeyboard_data();
    void boxOverTheLockedQuizTakesTheKeyboard();
    void windowAskedForTheScreenHoldsTheKeyboard_data();
    void windowAskedForTheScreenHoldsTheKeyboard();
    void liftedWindowTakesTheScreenWithoutAWindowManager();
};

void tst_Kiosk::init()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("copied before the quiz"));
}

void tst_Kiosk::cleanup()
{
    // No test leaves the screen locked.
    Kiosk::ExitKioskMode();
    QCOMPARE(KioskSystem::SystemUIMode(), 0u);
    QVERIFY(!KioskSystem::DisplaysCaptured());
    General::SetDialogRunner(nullptr);
}

void tst_Kiosk::callOrder_data()
{
    QTest::addColumn<bool>("hideItemFound");
    QTest::newRow("no Hide item") << false;
    QTest::newRow("a Hide item") << true;
}

void tst_Kiosk::callOrder()
{
    QFETCH(bool, hideItemFound);
    KioskRecorder recorder;
    recorder.SetHideItemFound(hideItemFound);
    auto window = quizWindow();
    Kiosk::EnterKioskMode(window.get());
    QCOMPARE(recorder.Calls(), enterCalls(hideItemFound));
    recorder.Clear();
    Kiosk::ExitKioskMode();
    QCOMPARE(recorder.Calls(), exitCalls(hideItemFound));
    // With the calls recorded, nothing on the screen changed.
    QVERIFY(!window->isFullScreen());
    QVERIFY(!keptAbove(window.get()));
}

void tst_Kiosk::enteringWithoutAWindowLiftsNoWindowItself()
{
    KioskRecorder recorder;
    Kiosk::EnterKioskMode(nullptr);
    QStringList expected = enterCalls(false);
    expected.removeLast();
    expected.removeLast();
    QCOMPARE(recorder.Calls(), expected);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, Kiosk::FixCocoaWindowLevel(nullptr));
}

void tst_Kiosk::missingFunction_data()
{
    QTest::addColumn<bool>("entering");
    QTest::addColumn<bool>("hideItemFound");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("name");
    // How many of the calls went through before the failure; -1: all of them.
    QTest::addColumn<int>("done");
    QTest::addColumn<bool>("raises");
    const QString carbon = QStringLiteral("Carbon.framework");
    QTest::newRow("SetSystemUIMode: swallowed") << true << false << carbon << "SetSystemUIMode" << -1 << false;
    QTest::newRow("GetIndMenuItemWithCommandID") << true << false << carbon << "GetIndMenuItemWithCommandID" << 1
                                                 << true;
    QTest::newRow("SetItemCmd, Hide item found") << true << true << carbon << "SetItemCmd" << 2 << true;
    QTest::newRow("SetItemCmd, no Hide item: never looked up") << true << false << carbon << "SetItemCmd" << -1
                                                               << false;
    QTest::newRow("CGCaptureAllDisplays") << true << false << carbon << "CGCaptureAllDisplays" << 2 << true;
    QTest::newRow("CGShieldingWindowLevel") << true << false << carbon << "CGShieldingWindowLevel" << 3 << true;
    QTest::newRow("SetWindowGroupLevel") << true << false << carbon << "SetWindowGroupLevel" << 4 << true;
    QTest::newRow("GetWindowGroupOfClass") << true << false << carbon << "GetWindowGroupOfClass" << 4 << true;
    QTest::newRow("objc_lookUpClass") << true << false << "Cocoa" << "objc_lookUpClass" << 36 << true;
    QTest::newRow("CGShieldingWindowLevel of ApplicationServices")
        << true << false << "ApplicationServices" << "CGShieldingWindowLevel" << 37 << true;
    QTest::newRow("leaving: SetSystemUIMode swallowed") << false << false << carbon << "SetSystemUIMode" << -1
                                                        << false;
    QTest::newRow("leaving: CGReleaseAllDisplays") << false << false << carbon << "CGReleaseAllDisplays" << 2
                                                   << true;
}

void tst_Kiosk::missingFunction()
{
    QFETCH(bool, entering);
    QFETCH(bool, hideItemFound);
    QFETCH(QString, library);
    QFETCH(QString, name);
    QFETCH(int, done);
    QFETCH(bool, raises);
    KioskRecorder recorder;
    recorder.SetHideItemFound(hideItemFound);
    recorder.Remove(library, name);
    auto window = quizWindow();
    QString raised;
    try {
        if (entering)
            Kiosk::EnterKioskMode(window.get());
        else
            Kiosk::ExitKioskMode();
    } catch (const FunctionNotFoundException &e) {
        raised = e.Message();
    }
    QCOMPARE(raised.isEmpty(), !raises);
    if (raises) {
        // The message names the function and its library.
        QVERIFY2(raised.contains(name) && raised.contains(library), qPrintable(raised));
    }
    QStringList expected = entering ? enterCalls(hideItemFound) : exitCalls(hideItemFound);
    if (name == QLatin1String("SetSystemUIMode"))
        expected.removeFirst();
    if (done >= 0)
        expected = expected.mid(0, done);
    // The steps before the failure stay done.
    QCOMPARE(recorder.Calls(), expected);
}

void tst_Kiosk::lockDownOnTwoScreens()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    auto window = quizWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Kiosk::EnterKioskMode(window.get());

    QCOMPARE(KioskSystem::SystemUIMode(), 3u);
    QVERIFY(KioskSystem::DisplaysCaptured());
    QCOMPARE(KioskSystem::QuizWindow(), window.get());
    QVERIFY(window->isFullScreen());
    QVERIFY(keptAbove(window.get()));
    for (quint32 c = 1; c <= 16; ++c)
        QCOMPARE(KioskSystem::GroupLevel(c), ShieldingWindowLevel);
    // Nothing copied before the quiz can be pasted into it.
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());

    // A black shield covers the other screen.
    const QList<QWidget *> shields = KioskSystem::Shields();
    QCOMPARE(shields.size(), 1);
    QWidget *shield = shields.first();
    QVERIFY(shield->isVisible());
    QVERIFY(shield->screen() != window->screen());
    QCOMPARE(shield->geometry(), shield->screen()->geometry());
    QCOMPARE(shield->palette().color(QPalette::Window), QColor(Qt::black));
    QVERIFY(keptAbove(shield));
    QVERIFY(!shield->isActiveWindow());

    // The quiz window holds the keyboard.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(KioskSystem::KeyboardHolder(), window->windowHandle());

    QGuiApplication::clipboard()->setText(QStringLiteral("an answer"));
    Kiosk::ExitKioskMode();
    QCOMPARE(KioskSystem::SystemUIMode(), 0u);
    QVERIFY(!KioskSystem::DisplaysCaptured());
    QVERIFY(KioskSystem::Shields().isEmpty());
    QCOMPARE(KioskSystem::KeyboardHolder(), nullptr);
    QCOMPARE(KioskSystem::QuizWindow(), nullptr);
    QVERIFY(!keptAbove(window.get()));
    for (quint32 c = 1; c <= 16; ++c)
        QCOMPARE(KioskSystem::GroupLevel(c), 0);
    // Nothing of the quiz leaves it.
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
}

void tst_Kiosk::leavingTwiceIsHarmless()
{
    auto window = quizWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Kiosk::EnterKioskMode(window.get());
    Kiosk::EnterKioskMode(window.get());
    QCOMPARE(KioskSystem::Shields().size(), 1);
    Kiosk::ExitKioskMode();
    QGuiApplication::clipboard()->setText(QStringLiteral("copied after the quiz"));
    Kiosk::ExitKioskMode();
    QCOMPARE(KioskSystem::SystemUIMode(), 0u);
    QVERIFY(KioskSystem::Shields().isEmpty());
    QCOMPARE(KioskSystem::KeyboardHolder(), nullptr);
    QVERIFY(!keptAbove(window.get()));
    // The second exit found kiosk mode off and left the clipboard alone.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied after the quiz"));
}

void tst_Kiosk::leavingWithoutEnteringIsHarmless()
{
    auto window = quizWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Kiosk::ExitKioskMode();
    QVERIFY(window->isVisible());
    QVERIFY(!window->isFullScreen());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied before the quiz"));
}

void tst_Kiosk::messageBoxDuringKioskModeIsAbove()
{
    auto window = quizWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Kiosk::EnterKioskMode(window.get());
    QCOMPARE(KioskSystem::KeyboardHolder(), window->windowHandle());

    bool shown = false;
    General::SetDialogRunner([&](QMessageBox &box) {
        box.show();
        shown = QTest::qWaitForWindowExposed(&box);
        QVERIFY(keptAbove(&box));
        // Bottom to top: the shield, the quiz window, the box.
        const QList<QWidget *> above = KioskSystem::WindowsAbove();
        QCOMPARE(above, (QList<QWidget *>{KioskSystem::Shields().value(0), window.get(), &box}));
        QTRY_COMPARE(QGuiApplication::focusWindow(), box.windowHandle());
        // Keys go to the box, not to the quiz window.
        QCOMPARE(KioskSystem::KeyboardHolder(), box.windowHandle());
        box.close();
    });
    // A message without a parent window, as the end of a quiz shows them.
    General::ShowMessageDialog(QStringLiteral("Time Limit Expired"), QString(), nullptr);
    QVERIFY(shown);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(KioskSystem::KeyboardHolder(), window->windowHandle());
}

void tst_Kiosk::dialogsAndTheBrowserTakeTheKeyboard()
{
    auto window = quizWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Kiosk::EnterKioskMode(window.get());

    // An application-modal dialog over the quiz window.
    QDialog dialog(window.get());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), dialog.windowHandle());
    QVERIFY(keptAbove(&dialog));
    QCOMPARE(KioskSystem::WindowsAbove().last(), &dialog);
    QCOMPARE(KioskSystem::KeyboardHolder(), dialog.windowHandle());
    dialog.close();

    // The in-program browser: a window of ours without a parent.
    QWidget browser;
    browser.resize(400, 300);
    browser.show();
    browser.activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), browser.windowHandle());
    QVERIFY(keptAbove(&browser));
    QCOMPARE(KioskSystem::WindowsAbove().last(), &browser);
    QCOMPARE(KioskSystem::KeyboardHolder(), nullptr);
    browser.close();
    window->activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
    QCOMPARE(KioskSystem::KeyboardHolder(), window->windowHandle());

    Kiosk::ExitKioskMode();
    // Windows shown after kiosk mode are ordinary again.
    QWidget later;
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    QVERIFY(!keptAbove(&later));
}

void tst_Kiosk::boxOverTheLockedQuizTakesTheKeyboard_data()
{
    QTest::addColumn<bool>("inTheQuizWindow"); // the box's parent: the quiz window, or none
    QTest::addColumn<bool>("focusStays");      // the focus stays with the quiz window, as under its grab
    QTest::newRow("a box in the quiz window, given the focus") << true << false;
    QTest::newRow("a box in the quiz window, the focus left with the quiz") << true << true;
    QTest::newRow("a box without a window, given the focus") << false << false;
    QTest::newRow("a box without a window, the focus left with the quiz") << false << true;
}

void tst_Kiosk::boxOverTheLockedQuizTakesTheKeyboard()
{
    QFETCH(bool, inTheQuizWindow);
    QFETCH(bool, focusStays);
    auto window = quizWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Kiosk::EnterKioskMode(window.get());
    QCOMPARE(KioskSystem::KeyboardHolder(), window->windowHandle());

    int shown = 0;
    General::SetDialogRunner([&](QMessageBox &box) {
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        ++shown;
        if (focusStays) {
            // The moment that matters: the box shows, the focus is the quiz
            // window's.
            window->windowHandle()->requestActivate();
            QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
        }
        // The box holds the keyboard as it shows, whoever has the focus.
        QCOMPARE(KioskSystem::KeyboardHolder(), box.windowHandle());
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(!box.isVisible());
        // The quiz window takes it back at once.
        QCOMPARE(KioskSystem::KeyboardHolder(), window->windowHandle());
    });
    General::ShowMessageDialog(QStringLiteral("Time Limit Expired"),
                               QStringLiteral("The time limit for this assessment has expired."),
                               inTheQuizWindow ? window.get() : nullptr);
    QCOMPARE(shown, 1);
    QCOMPARE(KioskSystem::KeyboardHolder(), window->windowHandle());
}

void tst_Kiosk::windowAskedForTheScreenHoldsTheKeyboard_data()
{
    QTest::addColumn<bool>("granted");
    QTest::newRow("a window manager makes it full screen") << true;
    QTest::newRow("without one it takes the screen itself") << false;
}

void tst_Kiosk::windowAskedForTheScreenHoldsTheKeyboard()
{
    // The window is not handed to the lock-down: it is lifted with its group,
    // and holds the keyboard because it asked for the screen, as the test
    // window does, whether or not it became full screen.
    QFETCH(bool, granted);
    std::optional<NoFullScreenGranted> noWindowManager;
    if (!granted)
        noWindowManager.emplace();
    Kiosk::EnterKioskMode(nullptr);
    QCOMPARE(KioskSystem::QuizWindow(), nullptr);
    auto window = quizWindow();
    if (!Kiosk::RequestFullScreen(window.get()))
        window->setGeometry(window->screen()->geometry());
    QCOMPARE(window->isFullScreen(), granted);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QVERIFY(keptAbove(window.get()));
    QCOMPARE(KioskSystem::KeyboardHolder(), window->windowHandle());

    // Another full-screen window of ours did not ask: its keys are its own.
    QWidget other;
    other.showFullScreen();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(KioskSystem::KeyboardHolder(), nullptr);
    other.close();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(KioskSystem::KeyboardHolder(), window->windowHandle());

    Kiosk::ExitKioskMode();
    QCOMPARE(KioskSystem::KeyboardHolder(), nullptr);
    QVERIFY(!keptAbove(window.get()));
}

void tst_Kiosk::liftedWindowTakesTheScreenWithoutAWindowManager()
{
    // Here the platform itself carries a request for full screen out.
    QVERIFY(KioskSystem::FullScreenCarriedOut());
    // As in a session without a window manager: nobody does.
    const NoFullScreenGranted noWindowManager;
    auto window = quizWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Kiosk::EnterKioskMode(window.get());
    QCOMPARE(noWindowManager.Requests(), 1);
    QVERIFY(!window->isFullScreen());
    QTRY_COMPARE(window->geometry(), window->screen()->geometry());
    QVERIFY(keptAbove(window.get()));
}

int main(int argc, char **argv)
{
    // Two offscreen screens side by side: the quiz on the first, a shield on
    // the second.
    QTemporaryDir dir;
    const QByteArray platform = OffscreenScreens::Platform(
        dir.isValid() ? dir.path() : QString(), {{"first", {0, 0, 1024, 768}}, {"second", {1024, 0, 800, 600}}});
    if (platform.isEmpty())
        return 1;
    qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    tst_Kiosk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kiosk.moc"
