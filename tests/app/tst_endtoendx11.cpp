// Quizzes taken in the real program on a real X server: once under a window
// manager (openbox), which grants full screen some time after the window
// asks for it, while the page is being built, and which activates windows
// when it sees fit; and once without any window manager, as a lab's kiosk
// session often runs, where nobody grants full screen and nobody gives a
// window the keyboard but the program itself.
//
// The test process starts a virtual X server (Xvfb, 1280 x 800) and, for the
// first case, openbox on it, then runs itself again as a child process on
// the xcb platform with that display. The child is the reader and its
// student: automation files start one quiz after another from the start
// window, full screen and locked or in a window, each ended by Done (with the
// real warning about unanswered questions) or by the real count-down running
// out. The first quiz is also looked at and scrolled through while it runs.
// The student never clicks to get the keyboard: the quiz window takes it as
// it opens and again when Done's warning, answered "go back", has closed, and
// the student types answers with the X server's own test keyboard (XTEST),
// the mouse resting in a corner, outside a quiz in a window. While a locked
// quiz has the keyboard, another X client cannot take it; once the quiz has
// closed, and once the reader has quit, it can. After each ending the graded
// review must open at its top, and the start window that follows must take
// the keyboard too; the last ending quits with Ctrl+Q. The message of a
// count-down that ran out is answered with Return on that keyboard, at once
// over a locked quiz: the box must take the keyboard as it shows.
//
// On a small screen (1024 x 600), a quiz whose results folder was replaced by
// a file while it ran ends with "Error Saving Results": the box, its frame
// and its buttons lie on the screen, its call stack is in its details and on
// standard error, and Return closes it. And fresh starts of the program put
// the start window's frame, as the window manager placed it, centred on the
// screen.
//
// Also on the small screen: a reader started with an automation file whose
// results file cannot be used shows the refusal box; the teacher starts the
// built program again with the corrected file (under the window manager
// from another X client's window that has the keyboard); the program hands
// the file over. The box is then the topmost of the reader's windows with
// the keyboard, the start window neither covers it nor changes under it,
// and Return on the test keyboard closes it; then the start window shows the
// corrected files and has the keyboard.
//
// Every process the test starts is killed when the test ends, and also when
// the test process dies. Where Xvfb, openbox or the xcb platform cannot
// start, the test says so and skips.

#include "ApplicationTestMain.h"
#include "ModalDialogs.h"
#include "ResultsFiles.h"
#include "VirtualXServer.h"
#include "TestWindowFixture.h"

#include "app/App.h"
#include "app/Automation.h"
#include "app/InstanceChannel.h"
#include "app/TestWindowPlug.h"
#include "app/winMainWindow.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "model/Quiz.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/KioskSystem.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/ResultsSaving.h"
#include "testwindow/winTest.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>
#include <functional>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace ResultsFiles;

namespace {

// The first argument that makes the test executable the reader on X.
constexpr char ChildFlag[] = "--reader-on-x11";
// Set for the child: the folder of the quizzes and the automation files, and
// whether a window manager runs.
constexpr char DirVariable[] = "READER_X11_TEST_DIR";
constexpr char WindowManagerVariable[] = "READER_X11_WINDOW_MANAGER";
// The screen of the virtual X server.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 800;
// How long each part may take before the test gives up on it.
constexpr int StartMs = 20000;
constexpr int ChildMs = 150000;
// How long the window system may take to give a window the focus.
constexpr int FocusMs = 10000;
// Where the mouse rests: a corner of the screen, outside a quiz in a window.
constexpr QPoint PointerRest(2, ScreenHeight - 3);
// The seconds the timed quiz allows.
constexpr int TimedQuizSeconds = 3;
// The screen of a small laptop, for the save that fails and the start window.
constexpr QSize SmallScreen(1024, 600);
// The folder of the results file that is replaced by a file during the quiz,
// and the automation file of that quiz.
constexpr char ClassFolder[] = "class";
constexpr char SaveFailsFile[] = "save-fails.INI";
// The automation files of the hand-over: one whose results folder is
// missing, and the corrected one.
constexpr char RefusedFile[] = "refused.INI";
constexpr char CorrectedFile[] = "corrected.INI";
// What the reader writes to standard error when a save fails.
constexpr char NotSavedLine[] = "gladeOwl Reader: the results were not saved: ";

// How a quiz is taken and ended; each has its own automation file.
struct Ending
{
    bool kiosk = false;
    bool timeOut = false;

    QString name() const
    {
        return QLatin1String(kiosk ? "kiosk" : "windowed") + QLatin1String(timeOut ? ", time-out" : ", Done");
    }
    QString automationFile() const
    {
        return QLatin1String(kiosk ? "kiosk" : "windowed") + QLatin1String(timeOut ? "-timed" : "") + QLatin1String(".INI");
    }
};

// Each way twice, the first one (full screen, Done) the quiz that is also
// looked at and scrolled while it runs.
QList<Ending> endings()
{
    QList<Ending> list;
    for (int round = 0; round < 2; ++round) {
        for (const bool kiosk : {true, false}) {
            for (const bool timeOut : {false, true})
                list.append({kiosk, timeOut});
        }
    }
    return list;
}

// The window's own rectangle on the root window, as the X server has it; an
// empty rectangle when the server does not know the window.
QRect clientOnScreen(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, screen->root, 0, 0), nullptr);
    QRect client;
    if (geometry && at)
        client = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(at);
    return client;
}

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, true, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A property of a window as bytes; empty when it has none of that type.
QByteArray propertyOf(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    QByteArray value;
    if (property == XCB_ATOM_NONE)
        return value;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, property, type, 0, 1024), nullptr);
    if (reply && reply->type == type)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// The window's frame as the X server has it: its own rectangle grown by the
// frame a window manager put around it (_NET_FRAME_EXTENTS: left, right,
// top, bottom).
QRect frameOnScreen(xcb_connection_t *connection, xcb_window_t window)
{
    QRect frame = clientOnScreen(connection, window);
    const QByteArray extents =
        propertyOf(connection, window, atomNamed(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (extents.size() == 16) {
        const auto *side = reinterpret_cast<const quint32 *>(extents.constData());
        frame = frame.marginsAdded(QMargins(int(side[0]), int(side[2]), int(side[1]), int(side[3])));
    }
    return frame;
}

// The viewable window titled "gladeOwl Reader" of the process, among the
// top-level windows and, under a window manager, the windows of their frames;
// XCB_WINDOW_NONE while there is none.
xcb_window_t startWindowOf(xcb_connection_t *connection, quint32 pid)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t pidAtom = atomNamed(connection, "_NET_WM_PID");
    const xcb_atom_t nameAtom = atomNamed(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8Atom = atomNamed(connection, "UTF8_STRING");
    const std::function<xcb_window_t(xcb_window_t, int)> search = [&](xcb_window_t parent, int depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
        if (!tree)
            return xcb_window_t(XCB_WINDOW_NONE);
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        xcb_window_t found = XCB_WINDOW_NONE;
        for (int i = 0; i < count && found == XCB_WINDOW_NONE; ++i) {
            const xcb_window_t child = children[i];
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, child), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable)
                continue;
            const QByteArray owner = propertyOf(connection, child, pidAtom, XCB_ATOM_CARDINAL);
            if (owner.size() == 4 && *reinterpret_cast<const quint32 *>(owner.constData()) == pid
                && propertyOf(connection, child, nameAtom, utf8Atom) == "gladeOwl Reader")
                found = child;
            else if (depth > 0)
                found = search(child, depth - 1);
        }
        std::free(tree);
        return found;
    };
    return search(screen->root, 1);
}

// The X server's test keyboard and pointer, on the reader's own connection:
// what they do reaches the program as a student's keys and mouse would,
// through the X server's focus and grabs.
class TestDevices
{
public:
    TestDevices()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_connection = x11 ? x11->connection() : nullptr;
        m_otherClient = xcb_connect(nullptr, nullptr);
    }

    ~TestDevices() { xcb_disconnect(m_otherClient); }

    TestDevices(const TestDevices &) = delete;
    TestDevices &operator=(const TestDevices &) = delete;

    bool Works() const
    {
        if (!m_connection || xcb_connection_has_error(m_otherClient))
            return false;
        xcb_test_get_version_reply_t *reply =
            xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr);
        const bool works = reply != nullptr;
        std::free(reply);
        return works;
    }

    // The window that has the keyboard focus on the X server.
    WId KeyboardFocus() const
    {
        xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const WId focus = reply ? reply->focus : 0;
        std::free(reply);
        return focus;
    }

    // The window's frame as the X server has it (FrameOnScreen below).
    QRect FrameOnScreen(WId window) const { return frameOnScreen(m_connection, xcb_window_t(window)); }

    // Where the window lies among the windows of the screen, bottom first:
    // the place of its top-level window (under a window manager, its frame)
    // among the root window's children; -1 when the server does not know it.
    int StackedAt(WId window) const
    {
        xcb_window_t top = xcb_window_t(window);
        xcb_window_t root = XCB_WINDOW_NONE;
        for (;;) {
            xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, top), nullptr);
            if (!tree)
                return -1;
            const xcb_window_t parent = tree->parent;
            root = tree->root;
            std::free(tree);
            if (parent == root || parent == XCB_WINDOW_NONE)
                break;
            top = parent;
        }
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
        if (!tree)
            return -1;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        int at = -1;
        for (int i = 0; i < count && at < 0; ++i) {
            if (children[i] == top)
                at = i;
        }
        std::free(tree);
        return at;
    }

    // Puts the pointer at a point of the screen.
    void RestPointerAt(const QPoint &at)
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_warp_pointer(m_connection, XCB_NONE, screen->root, 0, 0, 0, 0, qint16(at.x()), qint16(at.y()));
        xcb_flush(m_connection);
    }

    // Clicks the left button at a point of the screen; the pointer then
    // goes back to rest in its corner.
    void Click(const QPoint &at)
    {
        RestPointerAt(at);
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        RestPointerAt(PointerRest);
    }

    // Presses and lets go the keys of the key symbols given, in order; held
    // keys (Control) are given first and let go last.
    bool Press(const QList<xcb_keysym_t> &symbols)
    {
        QList<xcb_keycode_t> codes;
        for (const xcb_keysym_t symbol : symbols) {
            const xcb_keycode_t code = keyCodeOf(symbol);
            if (code == 0)
                return false;
            codes.append(code);
        }
        for (const xcb_keycode_t code : std::as_const(codes))
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (qsizetype i = codes.size() - 1; i >= 0; --i)
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, codes.at(i), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
        return true;
    }

    // Another X client shows a small window of its own in the screen's
    // top left corner and gives it the keyboard focus, as a file manager
    // where a file is opened has it; the window, or XCB_WINDOW_NONE when it
    // did not get the focus. Closed with CloseOtherWindow.
    xcb_window_t AnotherClientHasTheFocus()
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_otherClient)).data;
        const xcb_window_t window = xcb_generate_id(m_otherClient);
        // Unmanaged, so that no window manager places it.
        const quint32 values[] = {screen->white_pixel, 1};
        xcb_create_window(m_otherClient, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 120, 60, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_otherClient, window);
        xcb_set_input_focus(m_otherClient, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        // A round trip: the focus is there, or not, before this returns.
        std::free(xcb_get_input_focus_reply(m_otherClient, xcb_get_input_focus(m_otherClient), nullptr));
        if (KeyboardFocus() == window)
            return window;
        CloseOtherWindow(window);
        return XCB_WINDOW_NONE;
    }

    void CloseOtherWindow(xcb_window_t window)
    {
        xcb_destroy_window(m_otherClient, window);
        xcb_flush(m_otherClient);
    }

    // Another X client tries to take the keyboard, and lets it go at once
    // when it got it: XCB_GRAB_STATUS_SUCCESS, or why it could not
    // (XCB_GRAB_STATUS_ALREADY_GRABBED while a client holds the keyboard);
    // NoAnswer when the X server did not answer.
    static constexpr quint8 NoAnswer = 0xff;
    quint8 AnotherClientGrabsTheKeyboard()
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_otherClient)).data;
        xcb_grab_keyboard_reply_t *reply = xcb_grab_keyboard_reply(
            m_otherClient,
            xcb_grab_keyboard(m_otherClient, false, screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                              XCB_GRAB_MODE_ASYNC),
            nullptr);
        const quint8 status = reply ? reply->status : NoAnswer;
        std::free(reply);
        if (status == XCB_GRAB_STATUS_SUCCESS) {
            xcb_ungrab_keyboard(m_otherClient, XCB_CURRENT_TIME);
            // A round trip: the keyboard is free again before this returns.
            std::free(xcb_get_input_focus_reply(m_otherClient, xcb_get_input_focus(m_otherClient), nullptr));
        }
        return status;
    }

private:
    // The key that gives the symbol without Shift; 0 for none.
    xcb_keycode_t keyCodeOf(xcb_keysym_t symbol) const
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, quint8(count)), nullptr);
        if (!reply)
            return 0;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply);
        const int perKey = reply->keysyms_per_keycode;
        xcb_keycode_t code = 0;
        for (int k = 0; k < count && code == 0; ++k) {
            if (perKey > 0 && symbols[k * perKey] == symbol)
                code = xcb_keycode_t(setup->min_keycode + k);
        }
        std::free(reply);
        return code;
    }

    xcb_connection_t *m_connection = nullptr;
    // A connection of its own to the same display: another X client.
    xcb_connection_t *m_otherClient = nullptr;
};

constexpr xcb_keysym_t KeyReturn = 0xff0d;

// Answers the message box that shows the text, with a click on its button of
// that caption, from inside the box's own wait, as a student would, for as
// long as the answerer lives.
class BoxAnswerer : public QObject
{
public:
    BoxAnswerer(const QString &text, const QString &caption)
        : m_text(text)
        , m_caption(caption)
    {
        connect(&m_look, &QTimer::timeout, this, &BoxAnswerer::look);
        m_look.start(10);
    }

    int Answered() const { return m_answered; }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Once the student can see it.
        if (!box || !box->isVisible() || !box->windowHandle()->isExposed() || box->text() != m_text)
            return;
        for (QAbstractButton *button : box->buttons()) {
            if (button->text().remove(QLatin1Char('&')) == m_caption) {
                ++m_answered;
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
    }

    QString m_text;
    QString m_caption;
    QTimer m_look;
    int m_answered = 0;
};

// Answers the message box whose text starts with the one given by pressing
// Return on the X server's test keyboard, as a student would. Over a locked
// quiz the student presses it the moment the box is on the screen, with the
// focus wherever it is then: the box must hold the keyboard as it shows.
// Otherwise the student waits until the box has the keyboard focus. look,
// when given, first sees the box as the student does. Where Return does not
// close the box, the fault is noted and the box's default button clicked, so
// that the quiz goes on.
class ReturnPresser : public QObject
{
public:
    ReturnPresser(TestDevices &devices, const QString &text, bool locked,
                  std::function<void(QMessageBox *)> look = {})
        : m_devices(devices)
        , m_text(text)
        , m_locked(locked)
        , m_look(std::move(look))
        , m_exposed([this](QObject *watched, QEvent *event) {
            // The box's window sees its own events after the application's
            // filters, the lock-down's among them, have.
            auto *window = static_cast<QWindow *>(watched);
            if (event->type() == QEvent::Expose && window->isExposed() && m_showing) {
                window->removeEventFilter(&m_exposed);
                press(m_showing);
            }
        })
    {
        qApp->installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, &ReturnPresser::check);
        m_timer.start(10);
    }

    // The boxes that Return closed, the last one also when it closed after
    // the last look.
    int Closed() const { return m_closed + (m_pressed && returnClosed() ? 1 : 0); }
    const QStringList &Faults() const { return m_faults; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_locked && event->type() == QEvent::Show) {
            auto *box = qobject_cast<QMessageBox *>(watched);
            if (box && box != m_answered && box->text().startsWith(m_text) && box->windowHandle()) {
                m_showing = box;
                box->windowHandle()->installEventFilter(&m_exposed);
            }
        }
        return false;
    }

private:
    // Calls back with every event of the objects it filters.
    class Watch : public QObject
    {
    public:
        explicit Watch(std::function<void(QObject *, QEvent *)> seen) : m_seen(std::move(seen)) {}
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            m_seen(watched, event);
            return false;
        }

    private:
        std::function<void(QObject *, QEvent *)> m_seen;
    };

    void check()
    {
        if (m_pressed) {
            if (returnClosed()) {
                ++m_closed;
                m_pressed = false;
            } else if (m_wait.hasExpired()) {
                m_faults << m_text + QLatin1String(": Return did not close the box");
                answerByHand();
            }
            return;
        }
        if (m_locked)
            return;
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_answered || !box->isVisible() || !box->windowHandle()->isExposed()
            || !box->text().startsWith(m_text))
            return;
        if (m_seen != box) {
            m_seen = box;
            m_wait = QDeadlineTimer(FocusMs);
        }
        if (box->isActiveWindow() && m_devices.KeyboardFocus() == box->windowHandle()->winId()) {
            press(box);
        } else if (m_wait.hasExpired()) {
            m_pressedOn = box;
            m_faults << m_text + QLatin1String(": the box did not get the keyboard");
            answerByHand();
        }
    }

    void press(QMessageBox *box)
    {
        m_answered = box;
        if (m_look)
            m_look(box);
        m_pressedOn = box;
        m_pressed = true;
        m_wait = QDeadlineTimer(FocusMs);
        if (!m_devices.Press({KeyReturn}))
            m_faults << QStringLiteral("the test keyboard has no Return key");
    }

    // The box that closed has gone with the wait that showed it.
    bool returnClosed() const { return !m_pressedOn || !m_pressedOn->isVisible(); }

    void answerByHand()
    {
        m_answered = m_pressedOn;
        m_pressed = false;
        if (QAbstractButton *button = m_pressedOn->defaultButton())
            QTest::mouseClick(button, Qt::LeftButton);
    }

    TestDevices &m_devices;
    QString m_text;
    bool m_locked;
    std::function<void(QMessageBox *)> m_look;
    Watch m_exposed;
    QTimer m_timer;
    QPointer<QMessageBox> m_showing;
    QPointer<QMessageBox> m_seen;
    QPointer<QMessageBox> m_answered;
    QPointer<QMessageBox> m_pressedOn;
    bool m_pressed = false;
    QDeadlineTimer m_wait;
    int m_closed = 0;
    QStringList m_faults;
};

constexpr xcb_keysym_t KeyZ = 0x7a;
constexpr xcb_keysym_t KeyQ = 0x71;
constexpr xcb_keysym_t KeyControl = 0xffe3;

} // namespace

// --- The child: the reader on X

class tst_ReaderOnX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quizzesEndedOnX11();
    void saveFailsOnASmallScreen();
    void handOverWhileABoxIsOpen();

private:
    // Sets up the devices from the environment; false when the test keyboard
    // is missing.
    bool prepare(TestDevices &devices);
    // Where the page and the scroll bar disagree, or the panels do not lie
    // one under the other; empty when they agree.
    static QString disagreement(winTest *window);
    // Whether the X server shows the control as it is now.
    static bool screenShows(QWidget *control);
    // The student's part, quiz after quiz; the application quits at its end.
    void takeTheQuizzes();
    // Waits for the quiz the automation file started, built and shown.
    winTest *waitForTheQuiz(const Ending &ending);
    void lookAtTheFirstScreen(winTest *window);
    void scroll(winTest *window);
    // Whether the window has the keyboard: active for the program, and the
    // focus window on the X server (a window manager may name the window
    // active a moment before it gives it the focus).
    bool hasTheKeyboard(QWidget *window) const;
    // Without a click, the quiz has the keyboard at the moment named, and
    // keeps it from other X clients when it is locked; the word typed on the
    // X server's keyboard goes into the answer field of the question.
    void typeAnAnswer(winTest *window, const Ending &ending, int question, const QString &word,
                      const QString &moment);
    // Done, at the end of the page, and its warning about the unanswered
    // questions answered with the button of that caption.
    void pressDone(winTest *window, const QString &answer);
    // What keeps the review from showing its top; empty when it does.
    static QString reviewNotAtTheTop(winTest *window);
    // The review opens at its top, and stays there when the student clicks
    // on it. hadTheFocus: the window had the focus before the ending's
    // message.
    void lookAtTheReview(winTest *window, const Ending &ending, bool hadTheFocus);
    // The start window that follows the quiz takes the keys typed, without a
    // click; the last one quits with Ctrl+Q.
    void typeIntoTheStartWindow(const Ending &ending, bool quit);
    // A locked quiz whose results folder is replaced by a file ends with the
    // save's error, answered with Return; then the review, and the start
    // window, which is closed.
    void endWithASaveThatFails();
    // The box of the save's error lies on the screen with its buttons, its
    // call stack in its details only (kept in a file for the test process).
    void lookAtTheSaveError(QMessageBox *box);
    // On the small screen, the part from inside the application's event
    // loop, which it ends; the test fails unless the loop ends with 0 and no
    // fault was noted.
    void runOnTheSmallScreen(const std::function<void()> &part);
    // The reader starts with the automation file whose results file is
    // refused; over the refusal box the built program starts with the
    // corrected one. Then the start window, which is closed.
    void startAgainOverTheRefusal(InstanceChannel &channel);
    // The second start, while the box shows: the box stays in front with the
    // keyboard and Return closes it. Whether the documents arrived while it
    // showed.
    bool secondStartOverTheBox(QMessageBox *box, const int &arrived);

    bool m_windowManager = false;
    QDir m_dir;
    TestDevices *m_devices = nullptr;
    // Where the page and the bar disagreed while the window changed its size
    // or the page was built.
    QStringList m_disagreements;
    // The panels built when the window got the screen's size after the page
    // had been laid out for the size it had before; -1 while that has not
    // happened.
    int m_panelsWhenScreenTaken = -1;
    // The endings the student went through to the start window.
    int m_endingsDone = 0;
    // The endings whose review was laid out before the window got the focus
    // back.
    int m_focusAfterTheReview = 0;
    // Each ending whose review did not show its top, or whose start window
    // did not take the keyboard: the student goes on to the next quiz, and
    // the test fails at the end, naming them all.
    QStringList m_faults;
};

namespace {

// Calls back at every resize of the test window's client area, after the
// window itself has handled it.
class ClientResizes : public QObject
{
public:
    explicit ClientResizes(std::function<void(winTest *)> resized)
        : m_resized(std::move(resized))
    {
        // Installed before the test window exists: it filters after the
        // window's own filter.
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        winTest *window = winTest::Existing();
        if (event->type() == QEvent::Resize && window && !window->HasEndedQuiz && watched == window->centralWidget())
            m_resized(window);
        return false;
    }

private:
    std::function<void(winTest *)> m_resized;
};

} // namespace


QString tst_ReaderOnX11::disagreement(winTest *window)
{
    const int value = window->ScrollBar1->value();
    if (window->mLastScrollValue != value)
        return QStringLiteral("the page is drawn for %1, the bar shows %2").arg(window->mLastScrollValue).arg(value);
    // The header lies at the page's top: its y on the page column is minus
    // the scroll value.
    if (window->QuizInfoBlock1->y() != -value)
        return QStringLiteral("the header lies at %1 for the value %2").arg(window->QuizInfoBlock1->y()).arg(value);
    int below = window->QuizInfoBlock1->y() + window->QuizInfoBlock1->height() + 10;
    for (QuestionContainer *panel : std::as_const(window->Containers)) {
        if (panel->DestinationTop != -1)
            break;
        if (panel->y() != below)
            return QStringLiteral("panel %1 lies at %2, not %3 under the one above").arg(panel->mQuestionNumber)
                .arg(panel->y()).arg(below);
        below = panel->y() + panel->height();
    }
    return QString();
}

bool tst_ReaderOnX11::screenShows(QWidget *control)
{
    const QPoint at = control->mapToGlobal(QPoint());
    const QImage shown = control->screen()
                             ->grabWindow(0, at.x(), at.y(), control->width(), control->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return shown == control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool tst_ReaderOnX11::prepare(TestDevices &devices)
{
    m_dir = QDir(qEnvironmentVariable(DirVariable));
    m_windowManager = qEnvironmentVariableIntValue(WindowManagerVariable) != 0;
    TestWindowPlug::Install();
    m_devices = &devices;
    return devices.Works();
}

void tst_ReaderOnX11::quizzesEndedOnX11()
{
    TestDevices devices;
    if (!prepare(devices))
        QSKIP("the X server has no test keyboard (XTEST)");
    QVERIFY(m_dir.exists());
    // The mouse rests in a corner, outside the start window: keys reach a
    // window because it has the keyboard, not because the pointer is over it.
    devices.RestPointerAt(PointerRest);

    // Whenever the window changes its size during a quiz, and at every look
    // while the page is built, the page and the bar agree.
    ClientResizes resizes([this](winTest *window) {
        // ShowFor has laid the page out (its top is 40 down) for the size the
        // window had before.
        if (m_panelsWhenScreenTaken < 0 && window->mLastTop > 0
            && window->size() == window->screen()->geometry().size())
            m_panelsWhenScreenTaken = int(window->Containers.size());
        if (const QString why = disagreement(window); !why.isEmpty())
            m_disagreements << QStringLiteral("after a resize: ") + why;
    });
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [this] {
        winTest *window = winTest::Existing();
        if (!window || window->Containers.isEmpty() || window->PageBuilt())
            return;
        if (const QString why = disagreement(window); !why.isEmpty())
            m_disagreements << QStringLiteral("while building: ") + why;
    });
    watch.start(1);

    // Quizzes that never end fail the test instead of hanging it.
    QTimer tooLong;
    tooLong.setSingleShot(true);
    connect(&tooLong, &QTimer::timeout, this, [] {
        // What the student saw, for the log.
        if (winTest *window = winTest::Existing()) {
            qWarning() << "test window:" << window->geometry() << window->windowHandle()->windowStates()
                       << "built:" << window->PageBuilt() << "screen:" << window->screen()->geometry();
        } else {
            qWarning() << "no test window; windows:" << QApplication::topLevelWidgets();
        }
        QCoreApplication::exit(99);
    });
    tooLong.start(ChildMs - 10000);

    QMetaObject::invokeMethod(this, [this] {
        takeTheQuizzes();
        if (QTest::currentTestFailed())
            QCoreApplication::exit(98);
    }, Qt::QueuedConnection);
    const int status = App::exec();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_endingsDone, int(endings().size()));
    QCOMPARE(status, 0);
    QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(QLatin1Char('\n'))));
    // The moment that matters was reached: the window got the focus back
    // after the review had been laid out.
    QVERIFY(m_focusAfterTheReview > 0);
    qInfo("%d of %d reviews were laid out before the window got the focus back", m_focusAfterTheReview,
          m_endingsDone);
    QVERIFY2(m_disagreements.isEmpty(), qPrintable(m_disagreements.join(QLatin1Char('\n'))));
    // The moment that matters was reached: the window got the screen after
    // the page had been laid out.
    QVERIFY2(m_panelsWhenScreenTaken >= 0, "the window had the screen's size before the page was laid out");
    qInfo("%s: the window got the screen with %d panels built", m_windowManager ? "window manager" : "no window manager",
          m_panelsWhenScreenTaken);

    // Nobody is left locked in: the lock-down is over, another X client can
    // take the keyboard, and every attempt is saved.
    QCOMPARE(KioskSystem::SystemUIMode(), 0u);
    QVERIFY(!KioskSystem::DisplaysCaptured());
    QCOMPARE(KioskSystem::KeyboardHolder(), nullptr);
    QCOMPARE(devices.AnotherClientGrabsTheKeyboard(), quint8(XCB_GRAB_STATUS_SUCCESS));
    QCOMPARE(studentNames(readResults(m_dir.filePath(QStringLiteral("Results.rlt")))).size(), endings().size() / 2);
    QCOMPARE(studentNames(readResults(m_dir.filePath(QStringLiteral("Timed.rlt")))).size(), endings().size() / 2);
}

void tst_ReaderOnX11::takeTheQuizzes()
{
    const QList<Ending> list = endings();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Ending &ending = list.at(i);
        const QString ini = m_dir.filePath(ending.automationFile());
        // The first quiz as the program starts with the automation file, the
        // others as the file is opened while the start window waits.
        if (i == 0)
            App::Instance()->Launch({ini});
        else
            App::Instance()->Event_OpenDocument(ini);
        winTest *window = waitForTheQuiz(ending);
        if (QTest::currentTestFailed())
            return;
        if (i == 0) {
            lookAtTheFirstScreen(window);
            if (!QTest::currentTestFailed())
                scroll(window);
        }
        // The count-down of the timed quiz runs out by itself: its message
        // is answered with Return whenever it shows.
        const ReturnPresser timeExpired(*m_devices, winTest::kTestWindow_TimeExpired(), ending.kiosk);
        if (!QTest::currentTestFailed())
            typeAnAnswer(window, ending, 2, QStringLiteral("rhine"), QStringLiteral("as it opens"));
        if (!QTest::currentTestFailed() && !ending.timeOut) {
            // The student goes back to the quiz from Done's warning, and on
            // typing, then ends it.
            pressDone(window, winTest::kTestWindow_UnansweredGoBack());
            if (!QTest::currentTestFailed() && !window->HasEndedQuiz)
                typeAnAnswer(window, ending, 3, QStringLiteral("main"), QStringLiteral("after Done's warning"));
        }
        const bool hadTheFocus = window->isActiveWindow() && !window->HasEndedQuiz;
        if (!QTest::currentTestFailed() && !ending.timeOut)
            pressDone(window, winTest::kTestWindow_UnansweredDone());
        if (!QTest::currentTestFailed() && ending.timeOut) {
            QVERIFY(QTest::qWaitFor([&] { return timeExpired.Closed() + timeExpired.Faults().size() == 1; },
                                    StartMs));
            for (const QString &fault : timeExpired.Faults())
                m_faults << ending.name() + QLatin1String(": ") + fault;
        }
        if (!QTest::currentTestFailed())
            lookAtTheReview(window, ending, hadTheFocus);
        if (QTest::currentTestFailed())
            return;
        // The top Done closes the review.
        const QPointer<winTest> closing(window);
        QTest::mouseClick(window->QuizInfoBlock1->btnTopDone, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!closing, StartMs);
        // Nobody is left locked in: another X client can take the keyboard.
        QCOMPARE(KioskSystem::SystemUIMode(), 0u);
        QVERIFY(!KioskSystem::DisplaysCaptured());
        QCOMPARE(KioskSystem::KeyboardHolder(), nullptr);
        QCOMPARE(m_devices->AnotherClientGrabsTheKeyboard(), quint8(XCB_GRAB_STATUS_SUCCESS));
        typeIntoTheStartWindow(ending, i == list.size() - 1);
        if (QTest::currentTestFailed()) {
            qWarning().noquote() << "after the ending" << ending.name();
            return;
        }
        ++m_endingsDone;
    }
}

winTest *tst_ReaderOnX11::waitForTheQuiz(const Ending &ending)
{
    const auto shown = [&ending] {
        winTest *window = winTest::Existing();
        if (!window || !window->PageBuilt() || !window->isVisible() || !window->windowHandle()->isExposed())
            return false;
        if (!ending.kiosk)
            return true;
        return window->windowHandle()->windowStates().testFlag(Qt::WindowFullScreen)
            && window->geometry() == window->screen()->geometry();
    };
    if (!QTest::qWaitFor(shown, StartMs))
        QTest::qFail(qPrintable(QStringLiteral("the quiz %1 was never shown as laid out").arg(ending.name())),
                     __FILE__, __LINE__);
    return winTest::Existing();
}

void tst_ReaderOnX11::lookAtTheFirstScreen(winTest *window)
{
    const QRect screen = window->screen()->geometry();
    QCOMPARE(screen.size(), QSize(ScreenWidth, ScreenHeight));
    // The window covers the screen, and the page column is laid out for it.
    QCOMPARE(window->geometry(), screen);
    const QRect page(window->Canvas1->mapTo(window, QPoint()), window->Canvas1->size());
    QVERIFY(window->rect().contains(page));
    QCOMPARE(page.top(), 40);
    QCOMPARE(window->rect().bottom() - page.bottom(), 24);
    const QRect bar(window->ScrollBar1->mapTo(window, QPoint()), window->ScrollBar1->size());
    QVERIFY(window->rect().contains(bar));
    QCOMPARE(bar.height(), page.height());

    // The quiz opens at its top: the header first, the first panel under it,
    // the bar at 0.
    QCOMPARE(window->ScrollBar1->value(), 0);
    QCOMPARE(window->QuizInfoBlock1->y(), 0);
    QuestionContainer *first = window->Containers.first();
    QCOMPARE(first->mQuestionNumber, 1);
    QCOMPARE(first->parentWidget(), window->Canvas1);
    QCOMPARE(first->y(), window->QuizInfoBlock1->height() + 10);
    QVERIFY(first->y() < window->Canvas1->height());
    QCOMPARE(disagreement(window), QString());
    // The screen shows it so: the bar's thumb at the top, the page's top.
    QTRY_VERIFY(screenShows(window->ScrollBar1));
    QTRY_VERIFY(screenShows(window->Canvas1));
    // The page is longer than the view, so that there is something to scroll.
    QVERIFY(window->ScrollBar1->maximum() > 2 * window->ScrollBar1->pageStep());
}

void tst_ReaderOnX11::scroll(winTest *window)
{
    QuestionContainer *first = window->Containers.first();
    const int firstTop = first->y();

    QTest::keyClick(window, Qt::Key_PageDown);
    const int page = window->ScrollBar1->pageStep();
    QCOMPARE(window->ScrollBar1->value(), page);
    QCOMPARE(first->y(), firstTop - page);
    QCOMPARE(disagreement(window), QString());
    QTRY_VERIFY(screenShows(window->ScrollBar1));
    QTRY_VERIFY(screenShows(window->Canvas1));

    // A notch of the wheel down over a panel: three steps of 20 further.
    QWidget *over = window->Containers.at(1);
    const QPoint at = over->rect().center();
    QWheelEvent notch(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &notch);
    QCOMPARE(window->ScrollBar1->value(), page + 60);
    QCOMPARE(first->y(), firstTop - page - 60);
    QCOMPARE(disagreement(window), QString());

    // Home puts both back at the top.
    QTest::keyClick(window, Qt::Key_Home);
    QCOMPARE(window->ScrollBar1->value(), 0);
    QCOMPARE(first->y(), firstTop);
    QCOMPARE(disagreement(window), QString());
}

bool tst_ReaderOnX11::hasTheKeyboard(QWidget *window) const
{
    return window->isActiveWindow() && m_devices->KeyboardFocus() == window->windowHandle()->winId();
}

void tst_ReaderOnX11::typeAnAnswer(winTest *window, const Ending &ending, int question, const QString &word,
                                   const QString &moment)
{
    const QString name = ending.name() + QLatin1String(", ") + moment;
    // The program puts the focus in the field; keys reach it only when the
    // window has the keyboard, since the mouse rests outside a quiz in a
    // window. A count-down that runs out first (on a machine busy enough)
    // ends the quiz before the student got there.
    CPEditFieldBig *answer = window->Containers.at(question - 1)->fldAnswer;
    QWidget *field = TestWindowFixture::editorOf(answer);
    QVERIFY(field);
    field->setFocus(Qt::OtherFocusReason);
    if (!ending.kiosk)
        QVERIFY2(!window->frameGeometry().contains(PointerRest), qPrintable(name));
    QVERIFY2(QTest::qWaitFor([&] { return hasTheKeyboard(window) || window->HasEndedQuiz; }, FocusMs),
             qPrintable(name + QLatin1String(": the quiz did not get the keyboard")));
    if (window->HasEndedQuiz) {
        qInfo("%s: the time ran out before the student answered", qPrintable(name));
        return;
    }
    if (ending.kiosk) {
        const quint8 grab = m_devices->AnotherClientGrabsTheKeyboard();
        if (grab != XCB_GRAB_STATUS_ALREADY_GRABBED)
            m_faults << name + QStringLiteral(": another X client could take the keyboard (grab status %1)").arg(grab);
    }
    const QString typed = answer->Text() + word;
    for (const QChar letter : word)
        QVERIFY(m_devices->Press({xcb_keysym_t(letter.unicode())}));
    if (!QTest::qWaitFor([&] { return answer->Text() == typed || window->HasEndedQuiz; }, FocusMs))
        m_faults << name + QStringLiteral(": the answer field holds \"%1\"").arg(answer->Text());
}

void tst_ReaderOnX11::pressDone(winTest *window, const QString &answer)
{
    // At the end of the page Done and Stop lie inside the view, inside the
    // window, on the screen.
    QTest::keyClick(window, Qt::Key_End);
    QCOMPARE(window->ScrollBar1->value(), window->ScrollBar1->maximum());
    QCOMPARE(disagreement(window), QString());
    const QRect view(window->Canvas1->mapToGlobal(QPoint()), window->Canvas1->size());
    for (QWidget *button : {static_cast<QWidget *>(window->btnDone), static_cast<QWidget *>(window->btnStop)}) {
        QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
        const QRect shown(button->mapToGlobal(QPoint()), button->size());
        QVERIFY2(view.contains(shown), qPrintable(button->objectName()));
        QVERIFY2(window->screen()->geometry().contains(shown), qPrintable(button->objectName()));
    }

    // Done warns about the unanswered questions in the real dialog, which
    // the student answers.
    const BoxAnswerer student(winTest::kTestWindow_UnansweredQuestions(), answer);
    QTest::mouseClick(window->btnDone, Qt::LeftButton);
    QCOMPARE(student.Answered(), 1);
}

QString tst_ReaderOnX11::reviewNotAtTheTop(winTest *window)
{
    // The review opens at its top: the bar at 0, the score, the title and
    // the top Done in view, the first panel's review under the header.
    const QuizInfoBlock *header = window->QuizInfoBlock1;
    const int value = window->ScrollBar1->value();
    if (value != 0 || window->mLastScrollValue != 0 || header->y() != 0)
        return QStringLiteral("the review shows the page from %1").arg(value);
    const QRect view = window->Canvas1->rect();
    for (QWidget *control : {static_cast<QWidget *>(header->lblScore), static_cast<QWidget *>(header->btnTopDone)}) {
        if (!control->isVisible() || !view.contains(QRect(control->mapTo(window->Canvas1, QPoint()), control->size())))
            return control->objectName() + QLatin1String(" is out of view");
    }
    if (window->Containers.first()->y() != header->height())
        return QStringLiteral("the first panel lies at %1").arg(window->Containers.first()->y());
    return QString();
}

void tst_ReaderOnX11::lookAtTheReview(winTest *window, const Ending &ending, bool hadTheFocus)
{
    QuizInfoBlock *header = window->QuizInfoBlock1;
    QVERIFY(window->HasEndedQuiz);
    QVERIFY(window->btnStop->isHidden());
    QVERIFY(header->lblScore && header->btnTopDone);

    // The window gets the keyboard back once the ending's dialog has gone,
    // without a click (from the window manager, or where none runs from the
    // reader itself), some time after the review was laid out.
    if (!window->isActiveWindow())
        ++m_focusAfterTheReview;
    if (hadTheFocus && !QTest::qWaitFor([this, window] { return hasTheKeyboard(window); }, FocusMs))
        m_faults << ending.name() + QLatin1String(": the review did not get the keyboard back");
    if (const QString why = reviewNotAtTheTop(window); !why.isEmpty())
        m_faults << ending.name() + QLatin1String(", as it opens: ") + why;
    // The student clicks on the score; the page stays where it is.
    m_devices->Click(header->lblScore->mapToGlobal(header->lblScore->rect().center()));
    QVERIFY2(QTest::qWaitFor([window] { return window->isActiveWindow(); }, FocusMs),
             qPrintable(ending.name() + QLatin1String(": a click did not make the review active")));
    QCoreApplication::processEvents();
    if (const QString why = reviewNotAtTheTop(window); !why.isEmpty()) {
        m_faults << ending.name() + QLatin1String(", after a click on the score: ") + why;
        return;
    }
    // The screen shows it so.
    QTRY_VERIFY(screenShows(header));
    QTRY_VERIFY(screenShows(window->ScrollBar1));
}

void tst_ReaderOnX11::typeIntoTheStartWindow(const Ending &ending, bool quit)
{
    // A fresh start window, shown by the end of the quiz.
    winMainWindow *start = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        start = winMainWindow::Existing();
        return start && start->isVisible();
    }, StartMs));
    QWidget *name = TestWindowFixture::editorOf(start->fldStudentName);
    // Without a click, it takes the keyboard, in its name field.
    const auto ready = [this, start] { return hasTheKeyboard(start); };
    if (!QTest::qWaitFor(ready, FocusMs)) {
        m_faults << ending.name() + QLatin1String(": the start window did not get the keyboard");
        // The student clicks into it, and goes on.
        m_devices->Click(name->mapToGlobal(name->rect().center()));
        QVERIFY(QTest::qWaitFor(ready, FocusMs));
    }
    QCOMPARE(QApplication::focusWidget(), name);
    if (quit) {
        // Ctrl+Q quits; the application then ends.
        QVERIFY(m_devices->Press({KeyControl, KeyQ}));
        QVERIFY2(QTest::qWaitFor([] { return !winMainWindow::Existing(); }, StartMs), "Ctrl+Q did not quit");
        return;
    }
    // What the student types goes into the name field.
    QVERIFY(m_devices->Press({KeyZ}));
    QVERIFY2(QTest::qWaitFor([start] { return start->fldStudentName->Text().contains(QLatin1Char('z')); }, StartMs),
             qPrintable(QStringLiteral("the name field holds \"%1\"").arg(start->fldStudentName->Text())));
}

void tst_ReaderOnX11::saveFailsOnASmallScreen()
{
    TestDevices devices;
    if (!prepare(devices))
        QSKIP("the X server has no test keyboard (XTEST)");
    runOnTheSmallScreen([this] { endWithASaveThatFails(); });
}

void tst_ReaderOnX11::runOnTheSmallScreen(const std::function<void()> &part)
{
    QVERIFY(m_dir.exists());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(screen.size(), SmallScreen);
    m_devices->RestPointerAt(QPoint(2, screen.height() - 3));
    QTimer tooLong;
    tooLong.setSingleShot(true);
    connect(&tooLong, &QTimer::timeout, this, [] { QCoreApplication::exit(99); });
    tooLong.start(ChildMs - 10000);
    QMetaObject::invokeMethod(this, [&part] {
        part();
        if (QTest::currentTestFailed())
            QCoreApplication::exit(98);
    }, Qt::QueuedConnection);
    const int status = App::exec();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(status, 0);
    QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(QLatin1Char('\n'))));
}

void tst_ReaderOnX11::endWithASaveThatFails()
{
    App::Instance()->Launch({m_dir.filePath(QLatin1String(SaveFailsFile))});
    const Ending locked{true, false};
    winTest *window = waitForTheQuiz(locked);
    if (QTest::currentTestFailed())
        return;
    // Someone replaces the results file's folder by a file: no save can go
    // there, not even root's.
    const QString folder = QLatin1String(ClassFolder);
    QVERIFY(m_dir.rename(folder, folder + QLatin1String("-moved")));
    QVERIFY(writeAll(m_dir.filePath(folder), "not a folder"));

    const ReturnPresser student(*m_devices, winTest::kTestWindow_ErrorSaving(), locked.kiosk,
                                [this](QMessageBox *box) { lookAtTheSaveError(box); });
    pressDone(window, winTest::kTestWindow_UnansweredDone());
    if (QTest::currentTestFailed())
        return;
    m_faults << student.Faults();
    QCOMPARE(student.Closed() + student.Faults().size(), 1);
    // The ending went on: the attempt is in a recovered file of the
    // student's own, and the review shows.
    QCOMPARE(QDir(ResultsSaving::OwnRecoveredFolder()).entryList(QDir::Files).size(), 1);
    QVERIFY(window->HasEndedQuiz);
    QVERIFY(window->QuizInfoBlock1->btnTopDone);
    const QPointer<winTest> closing(window);
    QTest::mouseClick(window->QuizInfoBlock1->btnTopDone, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!closing, StartMs);
    QTRY_VERIFY_WITH_TIMEOUT(winMainWindow::Existing() && winMainWindow::Existing()->isVisible(), StartMs);
    // Closed by hand, the start window quits the program.
    winMainWindow::Existing()->close();
}

void tst_ReaderOnX11::lookAtTheSaveError(QMessageBox *box)
{
    const QRect screen = box->screen()->geometry();
    const QRect frame = m_devices->FrameOnScreen(box->windowHandle()->winId());
    if (!screen.contains(frame))
        m_faults << QStringLiteral("the box's frame %1 leaves the screen %2")
                        .arg(QDebug::toString(frame), QDebug::toString(screen));
    for (const QAbstractButton *button : box->buttons()) {
        const QRect shown(button->mapToGlobal(QPoint()), button->size());
        if (!button->isVisible() || !screen.contains(shown) || !frame.contains(shown))
            m_faults << QStringLiteral("the button \"%1\" at %2 is out of view")
                            .arg(button->text(), QDebug::toString(shown));
    }
    // The call stack, on request only.
    const QStringList stack = box->detailedText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (stack.size() < 3)
        m_faults << QStringLiteral("the box's details hold no call stack: \"%1\"").arg(box->detailedText());
    else if (box->text().contains(stack.first()))
        m_faults << QStringLiteral("the call stack is in the box's text");
    writeAll(m_dir.filePath(QStringLiteral("details.txt")), box->detailedText().toUtf8());
}

void tst_ReaderOnX11::handOverWhileABoxIsOpen()
{
    TestDevices devices;
    if (!prepare(devices))
        QSKIP("the X server has no test keyboard (XTEST)");
    // The reader listens for a second start of itself, as the program does.
    InstanceChannel channel;
    QVERIFY(channel.Listen());
    connect(&channel, &InstanceChannel::DocumentsArrived, App::Instance(), &App::TakeHandedOverDocuments,
            Qt::QueuedConnection);
    runOnTheSmallScreen([this, &channel] { startAgainOverTheRefusal(channel); });
}

void tst_ReaderOnX11::startAgainOverTheRefusal(InstanceChannel &channel)
{
    const DialogRescue rescue(ChildMs / 2);
    int arrived = 0;
    QObject counting;
    connect(&channel, &InstanceChannel::DocumentsArrived, &counting, [&arrived] { ++arrived; });
    bool arrivedUnderTheBox = false;
    WhenModalShows<QMessageBox> student([&](QMessageBox *box) { arrivedUnderTheBox = secondStartOverTheBox(box, arrived); });
    App::Instance()->Launch({m_dir.filePath(QLatin1String(RefusedFile))});
    QVERIFY2(!rescue.Fired(), rescue.Report());
    QCOMPARE(student.Answered(), 1);
    // The moment that matters was reached: the corrected file came while the
    // box showed.
    QVERIFY(arrivedUnderTheBox);

    // Then the start window shows the corrected files, and has the keyboard.
    winMainWindow *start = winMainWindow::Existing();
    QVERIFY(start);
    const QString results = m_dir.filePath(QStringLiteral("Dee.rlt"));
    if (!QTest::qWaitFor([&] { return start->pSelectedResultsFile == results; }, StartMs))
        m_faults << QStringLiteral("after the box the start window holds the results file \"%1\"")
                        .arg(start->pSelectedResultsFile);
    QCOMPARE(start->pSelectedQuiz, m_dir.filePath(QStringLiteral("rivers.qiz")));
    QCOMPARE(start->fldStudentName->Text(), QStringLiteral("Dee Example"));
    QCOMPARE(start->lblResults->text(), QStringLiteral("Dee.rlt"));
    if (!QTest::qWaitFor([&] { return hasTheKeyboard(start) && screenShows(start->lblResults); }, FocusMs))
        m_faults << QStringLiteral("after the box the start window does not show the new files with the keyboard");
    // Closed by hand, the start window quits the program.
    start->close();
}

bool tst_ReaderOnX11::secondStartOverTheBox(QMessageBox *box, const int &arrived)
{
    winMainWindow *start = winMainWindow::Existing();
    if (!start || box->text() != winMainWindow::kMainWindow_UnusableResultsPath()) {
        m_faults << QStringLiteral("another box than the refusal showed: \"%1\"").arg(box->text());
        box->reject();
        return false;
    }
    const auto inFront = [&] {
        return box->isVisible() && box->windowHandle()->isExposed() && hasTheKeyboard(box)
            && m_devices->StackedAt(box->windowHandle()->winId()) > m_devices->StackedAt(start->windowHandle()->winId());
    };
    if (!QTest::qWaitFor(inFront, FocusMs))
        m_faults << QStringLiteral("the refusal box was not in front with the keyboard as it showed");
    const auto choicesOf = [start] {
        return start->pSelectedQuiz + u'|' + start->pSelectedResultsFile + u'|' + start->fldStudentName->Text();
    };
    const QString choices = choicesOf();

    // The teacher starts the reader again with the corrected automation
    // file, under a window manager from a file manager that has the keyboard
    // (where none runs, nothing takes the keyboard from the box): the built
    // program hands the file over and ends.
    const xcb_window_t fileManager = m_windowManager ? m_devices->AnotherClientHasTheFocus() : xcb_window_t(XCB_WINDOW_NONE);
    if (m_windowManager && fileManager == XCB_WINDOW_NONE)
        m_faults << QStringLiteral("another X client could not take the focus");
    const auto closeFileManager = qScopeGuard([&] {
        if (fileManager != XCB_WINDOW_NONE)
            m_devices->CloseOtherWindow(fileManager);
    });
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    VirtualXServer::DieWithTheTest(second);
    second.start(QStringLiteral(READER_EXECUTABLE), {m_dir.filePath(QLatin1String(CorrectedFile))});
    if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, StartMs)
        || second.exitStatus() != QProcess::NormalExit || second.exitCode() != 0) {
        m_faults << QStringLiteral("the second start did not end at once: ") + QString::fromLocal8Bit(second.readAll());
        VirtualXServer::Stop(second);
    }
    const bool handedOver = QTest::qWaitFor([&] { return arrived == 1; }, StartMs) && box->isVisible();
    if (!handedOver)
        m_faults << QStringLiteral("the corrected file was not handed over while the box showed");
    // What the reader and the window system do with a hand-over is done.
    QTest::qWait(500);

    // The box is the topmost of the reader's windows, not covered, with the
    // keyboard; the start window is as it was.
    if (!QTest::qWaitFor([&] { return hasTheKeyboard(box); }, FocusMs))
        m_faults << QStringLiteral("after the hand-over the box does not have the keyboard (X focus 0x%1, the box 0x%2)")
                        .arg(m_devices->KeyboardFocus(), 0, 16)
                        .arg(box->windowHandle()->winId(), 0, 16);
    const int boxAt = m_devices->StackedAt(box->windowHandle()->winId());
    const int startAt = m_devices->StackedAt(start->windowHandle()->winId());
    if (boxAt <= startAt)
        m_faults << QStringLiteral("after the hand-over the start window (%1) lies over the box (%2)").arg(startAt).arg(boxAt);
    if (!QTest::qWaitFor([box] { return screenShows(box); }, FocusMs))
        m_faults << QStringLiteral("after the hand-over the screen does not show the box whole");
    if (const QString now = choicesOf(); now != choices)
        m_faults << QStringLiteral("the start window changed under the box to %1").arg(now);

    // Return on the X server's keyboard closes it.
    if (!m_devices->Press({KeyReturn}))
        m_faults << QStringLiteral("the test keyboard has no Return key");
    if (!QTest::qWaitFor([box] { return !box->isVisible(); }, FocusMs)) {
        m_faults << QStringLiteral("Return did not close the box");
        box->reject();
    }
    return handedOver;
}

// --- The test process: the X server, the window manager and the child

class tst_EndToEndX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void quizzesOnX11_data();
    void quizzesOnX11();
    void saveFailsOnASmallScreen_data();
    void saveFailsOnASmallScreen();
    void startWindowOpensCentred_data();
    void startWindowOpensCentred();
    void handOverWhileABoxIsOpen_data();
    void handOverWhileABoxIsOpen();

private:
    bool startWindowManager(const QString &display, QString *why);
    // Starts the X server with one screen of that size, and openbox on it
    // when asked; the display, or empty with the reason in why.
    QString startX(const QSize &screen, bool windowManager, QString *why);
    // Runs the reader's test function on the display, to its end or for at
    // most ChildMs; whether it finished, with what it wrote in output.
    bool runTheReader(const QString &display, bool windowManager, const char *function, QString *output);
    // Starts the X server (and openbox when asked) with a screen of that
    // size and runs the reader's test function on it, which must end in time
    // with exit status 0 (the test fails otherwise); what the reader wrote
    // goes to output and to the log. Empty, or why it could not run: no X
    // server, window manager or xcb platform.
    QString runTheReaderOnX(const QSize &screen, bool windowManager, const char *function, QString *output);

    QTemporaryDir m_dir;
    QProcess m_xserver;
    QProcess m_windowManager;
    QProcess m_reader;
};

void tst_EndToEndX11::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A quiz long enough to scroll through, once without a time limit and
    // once with a limit of a second; the automation files make them hide the
    // desktop or not.
    for (const bool timed : {false, true}) {
        const QuizPtr quiz = TestWindowFixture::makeQuiz(30, 3);
        if (timed) {
            quiz->timeLimit = TimedQuizSeconds;
            quiz->period = 0;
        }
        quiz->QuizFile = m_dir.filePath(QLatin1String(timed ? "timed.qiz" : "rivers.qiz"));
        quiz->SaveQuiz(nullptr);
        QVERIFY(QFile::exists(quiz->QuizFile));
    }
    // The automation file of the hand-over whose results folder is missing,
    // and the corrected one.
    QVERIFY(writeAll(m_dir.filePath(QLatin1String(RefusedFile)), "[gladeOwlReaderAutomation]\n"
                                                                 "QuizPath = rivers.qiz\n"
                                                                 "ResultsPath = missing/Kim.rlt\n"
                                                                 "StudentName = Kim Example\n"));
    QVERIFY(writeAll(m_dir.filePath(QLatin1String(CorrectedFile)), "[gladeOwlReaderAutomation]\n"
                                                                   "ResultsPath = Dee.rlt\n"
                                                                   "StudentName = Dee Example\n"));
    // A locked quiz whose results file lies in a folder of its own.
    QVERIFY(writeAll(m_dir.filePath(QLatin1String(SaveFailsFile)),
                     QByteArray("[gladeOwlReaderAutomation]\n"
                                "QuizPath = rivers.qiz\n"
                                "ResultsPath = ") + ClassFolder + "/Results.rlt\n"
                         "StudentName = Kim Example\n"
                         "AutoStart = Y\n"
                         "ExistingResultsFileBehavior = 1\n"
                         "AutoTerminate = N\n"
                         "ShowResults = Y\n"
                         "HideDesktop = Y\n"));
    for (const Ending &ending : endings()) {
        const QByteArray quiz = ending.timeOut ? "timed.qiz" : "rivers.qiz";
        const QByteArray results = ending.timeOut ? "Timed.rlt" : "Results.rlt";
        QVERIFY(writeAll(m_dir.filePath(ending.automationFile()),
                         "[gladeOwlReaderAutomation]\n"
                         "QuizPath = " + quiz + "\n"
                         "ResultsPath = " + results + "\n"
                         "StudentName = Kim Example\n"
                         "AutoStart = Y\n"
                         "ExistingResultsFileBehavior = 1\n"
                         "AutoTerminate = N\n"
                         "ShowResults = Y\n"
                         "HideDesktop = " + (ending.kiosk ? "Y" : "N") + "\n"));
    }
}

void tst_EndToEndX11::cleanup()
{
    // Nothing the test started outlives it.
    VirtualXServer::Stop(m_reader);
    VirtualXServer::Stop(m_windowManager);
    VirtualXServer::Stop(m_xserver);
    QFile::remove(m_dir.filePath(QStringLiteral("Results.rlt")));
    QFile::remove(m_dir.filePath(QStringLiteral("Timed.rlt")));
    QFile::remove(m_dir.filePath(QStringLiteral("wm-ready")));
    QFile::remove(m_dir.filePath(QStringLiteral("details.txt")));
    QFile::remove(m_dir.filePath(QLatin1String(ClassFolder)));
    QDir(m_dir.filePath(QLatin1String(ClassFolder))).removeRecursively();
    QDir(m_dir.filePath(QLatin1String(ClassFolder) + QLatin1String("-moved"))).removeRecursively();
    QDir(m_dir.filePath(QStringLiteral("data"))).removeRecursively();
}

bool tst_EndToEndX11::startWindowManager(const QString &display, QString *why)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        *why = QStringLiteral("openbox is not installed (scripts/install-deps installs it)");
        return false;
    }
    // Openbox runs its start-up command once it manages the screen.
    const QString ready = m_dir.filePath(QStringLiteral("wm-ready"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    m_windowManager.setProcessEnvironment(environment);
    VirtualXServer::DieWithTheTest(m_windowManager);
    m_windowManager.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                    QStringLiteral("touch ") + ready});
    const bool started = QTest::qWaitFor(
        [&] { return QFile::exists(ready) || m_windowManager.state() == QProcess::NotRunning; }, StartMs);
    if (!started || !QFile::exists(ready)) {
        *why = QStringLiteral("openbox did not start: ")
            + QString::fromLocal8Bit(m_windowManager.readAllStandardError());
        return false;
    }
    return true;
}

void tst_EndToEndX11::quizzesOnX11_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("under a window manager") << true;
    QTest::newRow("without a window manager") << false;
}

QString tst_EndToEndX11::startX(const QSize &screen, bool windowManager, QString *why)
{
    const QString display = VirtualXServer::Start(m_xserver, why, screen.width(), screen.height(), StartMs);
    if (display.isEmpty() || !windowManager || startWindowManager(display, why))
        return display;
    return QString();
}

bool tst_EndToEndX11::runTheReader(const QString &display, bool windowManager, const char *function,
                                   QString *output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QLatin1String(DirVariable), m_dir.path());
    environment.insert(QLatin1String(WindowManagerVariable), windowManager ? QStringLiteral("1") : QStringLiteral("0"));
    // Where the reader keeps what is the user's own: recovered results.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    m_reader.setProcessEnvironment(environment);
    m_reader.setProcessChannelMode(QProcess::MergedChannels);
    VirtualXServer::DieWithTheTest(m_reader);
    m_reader.start(QCoreApplication::applicationFilePath(), {QLatin1String(ChildFlag), QLatin1String(function)});
    const bool finished = m_reader.waitForFinished(ChildMs);
    *output = QString::fromLocal8Bit(m_reader.readAll());
    return finished;
}

QString tst_EndToEndX11::runTheReaderOnX(const QSize &screen, bool windowManager, const char *function,
                                         QString *output)
{
    QString why;
    const QString display = startX(screen, windowManager, &why);
    if (display.isEmpty())
        return why;
    const bool finished = runTheReader(display, windowManager, function, output);
    if (VirtualXServer::XcbCouldNotStart(*output))
        return QStringLiteral("the xcb platform cannot start on %1:\n%2").arg(display, *output);
    // What the reader's own test found, for the log.
    qInfo().noquote() << output->trimmed();
    if (!finished)
        QTest::qFail("the reader did not finish in time", __FILE__, __LINE__);
    else if (m_reader.exitStatus() != QProcess::NormalExit)
        QTest::qFail("the reader crashed", __FILE__, __LINE__);
    else if (m_reader.exitCode() != 0)
        QTest::qFail(qPrintable(QStringLiteral("the reader ended with exit status %1").arg(m_reader.exitCode())),
                     __FILE__, __LINE__);
    return QString();
}

void tst_EndToEndX11::quizzesOnX11()
{
    QFETCH(bool, windowManager);
    QString output;
    if (const QString why = runTheReaderOnX(QSize(ScreenWidth, ScreenHeight), windowManager, "quizzesEndedOnX11", &output);
        !why.isEmpty())
        QSKIP(qPrintable(why));
}

void tst_EndToEndX11::saveFailsOnASmallScreen_data()
{
    quizzesOnX11_data();
}

void tst_EndToEndX11::saveFailsOnASmallScreen()
{
    QFETCH(bool, windowManager);
    QVERIFY(QDir(m_dir.path()).mkdir(QLatin1String(ClassFolder)));
    QString output;
    if (const QString why = runTheReaderOnX(SmallScreen, windowManager, "saveFailsOnASmallScreen", &output);
        !why.isEmpty())
        QSKIP(qPrintable(why));
    if (QTest::currentTestFailed())
        return;
    // The call stack of the box's details went to standard error too.
    const QString details = QString::fromUtf8(readAll(m_dir.filePath(QStringLiteral("details.txt"))));
    const qsizetype told = output.indexOf(QLatin1String(NotSavedLine));
    QVERIFY2(told >= 0, "nothing on standard error says that the results were not saved");
    QVERIFY2(output.indexOf(details, told) > told, qPrintable(details));
}

void tst_EndToEndX11::startWindowOpensCentred_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<int>("starts");
    // Under a window manager the start window went wrong in most starts, not
    // all: it is started several times.
    QTest::newRow("under a window manager") << true << 5;
    QTest::newRow("without a window manager") << false << 1;
}

void tst_EndToEndX11::startWindowOpensCentred()
{
    QFETCH(bool, windowManager);
    QFETCH(int, starts);
    QString why;
    const QString display = startX(SmallScreen, windowManager, &why);
    if (display.isEmpty())
        QSKIP(qPrintable(why));
    xcb_connection_t *connection = xcb_connect(qPrintable(display), nullptr);
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    QVERIFY(!xcb_connection_has_error(connection));
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QRect free(0, 0, screen->width_in_pixels, screen->height_in_pixels);

    for (int start = 1; start <= starts; ++start) {
        const QString which = QStringLiteral("start %1 of %2: ").arg(start).arg(starts);
        // A fresh program, in folders of its own.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        m_reader.setProcessEnvironment(environment);
        m_reader.setProcessChannelMode(QProcess::MergedChannels);
        VirtualXServer::DieWithTheTest(m_reader);
        m_reader.start(QStringLiteral(READER_EXECUTABLE), QStringList());
        QVERIFY2(m_reader.waitForStarted(StartMs), qPrintable(which + m_reader.errorString()));

        // The start window, once it shows, framed where a window manager
        // runs.
        xcb_window_t window = XCB_WINDOW_NONE;
        const auto shown = [&] {
            window = startWindowOf(connection, quint32(m_reader.processId()));
            return window != XCB_WINDOW_NONE
                && (!windowManager || frameOnScreen(connection, window) != clientOnScreen(connection, window));
        };
        if (!QTest::qWaitFor(shown, StartMs)) {
            const QString output = QString::fromLocal8Bit(m_reader.readAll());
            if (VirtualXServer::XcbCouldNotStart(output))
                QSKIP(qPrintable(QStringLiteral("the xcb platform cannot start on %1:\n%2").arg(display, output)));
            QFAIL(qPrintable(which + QLatin1String("the start window never showed\n") + output));
        }
        // Where the window manager left it, once the program has done what
        // it does as the window opens.
        QTest::qWait(500);
        const QRect client = clientOnScreen(connection, window);
        const QRect frame = frameOnScreen(connection, window);
        VirtualXServer::Stop(m_reader);
        QVERIFY2(free.contains(frame), qPrintable(which + QStringLiteral("the frame %1 leaves the screen %2")
                                                               .arg(QDebug::toString(frame), QDebug::toString(free))));
        // Centred: the window itself or its frame, give or take the rounding
        // of an odd size.
        const auto centred = [&free](const QRect &r) {
            const QPoint off = r.center() - free.center();
            return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
        };
        QVERIFY2(centred(client) || centred(frame),
                 qPrintable(which + QStringLiteral("neither the window %1 nor its frame %2 is centred on %3")
                                        .arg(QDebug::toString(client), QDebug::toString(frame),
                                             QDebug::toString(free))));
    }
}

void tst_EndToEndX11::handOverWhileABoxIsOpen_data()
{
    quizzesOnX11_data();
}

void tst_EndToEndX11::handOverWhileABoxIsOpen()
{
    QFETCH(bool, windowManager);
    QString output;
    if (const QString why = runTheReaderOnX(SmallScreen, windowManager, "handOverWhileABoxIsOpen", &output);
        !why.isEmpty())
        QSKIP(qPrintable(why));
}

int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    if (argc > 1 && qstrcmp(argv[1], ChildFlag) == 0) {
        // The reader on X: the rest of the arguments are its test's.
        argv[1] = argv[0];
        return RunWithApplication<tst_ReaderOnX11>(argc - 1, argv + 1, "xcb");
    }
    QCoreApplication app(argc, argv);
    tst_EndToEndX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endtoendx11.moc"
