#include "testwindow/KioskSystem.h"

#include "common/FunctionRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <array>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include <xcb/xcb.h>

namespace KioskSystem {
namespace {

// Window classes of the system's window groups that the reader's windows map to.
constexpr quint32 kMovableAlertWindowClass = 2;
constexpr quint32 kMovableModalWindowClass = 4;
constexpr quint32 kFloatingWindowClass = 5;
constexpr quint32 kDocumentWindowClass = 6;
constexpr quint32 kSheetWindowClass = 11;
constexpr quint32 kPlainWindowClass = 13;

const char *const ShieldName = "KioskShield";

struct WindowGroup
{
    quint32 windowClass = 0;
    qint32 level = 0;
};

// A window object of the object run-time stand-in.
struct CocoaWindow
{
    QPointer<QWidget> window;
};

// The sentinel that stands for the class "NSWindow".
int g_nsWindowClass = 0;

} // namespace

void EmptyClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear(QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->clear(QClipboard::Selection);
}

namespace {

FullScreenRequest &fullScreenRequest()
{
    static FullScreenRequest request;
    return request;
}

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, true, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The values of a property of a window, as 32-bit items of the type given.
QList<quint32> property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    QList<quint32> values;
    if (property == XCB_ATOM_NONE)
        return values;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, property, type, 0, 4096), nullptr);
    if (reply && reply->format == 32 && reply->type == type) {
        const auto *items = static_cast<const quint32 *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            values.append(items[i]);
    }
    std::free(reply);
    return values;
}

} // namespace

bool FullScreenCarriedOut()
{
    // Elsewhere (a Wayland compositor, the offscreen platform) the platform
    // itself carries the request out.
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return true;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    // A window manager names its check window on the root window and on the
    // check window itself; a name left behind by one that has gone is not
    // trusted.
    const xcb_atom_t check = atomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
    const QList<quint32> named = property32(connection, screen->root, check, XCB_ATOM_WINDOW);
    if (named.isEmpty() || property32(connection, named.first(), check, XCB_ATOM_WINDOW) != named.mid(0, 1))
        return false;
    const xcb_atom_t fullScreen = atomNamed(connection, "_NET_WM_STATE_FULLSCREEN");
    return fullScreen != XCB_ATOM_NONE
        && property32(connection, screen->root, atomNamed(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM)
               .contains(fullScreen);
}

FullScreenRequest SetFullScreenRequest(FullScreenRequest request)
{
    return std::exchange(fullScreenRequest(), std::move(request));
}

namespace {

bool isShield(const QObject *object)
{
    return object && object->objectName() == QLatin1String(ShieldName);
}

// Keeps a window above other windows or lets it go, without hiding a window
// that shows.
void keepAbove(QWidget *w, bool on)
{
    if (QWindow *handle = w->windowHandle()) {
        Qt::WindowFlags flags = handle->flags();
        flags.setFlag(Qt::WindowStaysOnTopHint, on);
        if (flags != handle->flags())
            handle->setFlags(flags);
    } else {
        w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    }
}

// The state the stand-ins keep, as the system would.
class LockDown : public QObject
{
public:
    static LockDown &instance()
    {
        static LockDown lockDown;
        return lockDown;
    }

    quint32 uiMode = 0;
    bool captured = false;
    QList<QPointer<QWidget>> shields;
    QPointer<QWidget> quizWindow;
    // The window last asked to take the screen (RequestFullScreen): the
    // quiz window where none was lifted, full screen or not (where no window
    // manager carries the request out, it takes the screen's geometry
    // itself and is not full screen to the window system).
    QPointer<QWidget> screenWindow;
    QPointer<QWindow> keyboardHolder;
    QList<QPointer<QWidget>> above;
    std::array<WindowGroup, LastWindowClass + 1> groups{};
    QSet<CocoaWindow *> cocoaWindows;
    std::set<std::string> selectors;

    LockDown()
    {
        for (quint32 c = 0; c < groups.size(); ++c)
            groups[c].windowClass = c;
    }

    // --- What the calls change

    void setUIMode(quint32 mode)
    {
        const bool wasLocked = uiMode != 0;
        uiMode = mode;
        const bool locked = uiMode != 0;
        if (locked == wasLocked)
            return;
        watchApplication();
        // Nothing copied before the quiz goes in, nothing of the quiz goes out.
        EmptyClipboard();
        updateKeyboard();
    }

    void capture()
    {
        captured = true;
        watchApplication();
        placeShields();
    }

    void release()
    {
        captured = false;
        removeShields();
        // The quiz window is no longer kept above the others.
        if (QWidget *w = quizWindow) {
            quizWindow = nullptr;
            follow(w);
        }
        updateKeyboard();
    }

    void setGroupLevel(WindowGroup &group, qint32 level)
    {
        group.level = level;
        watchApplication();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && WindowClassOf(w) == group.windowClass)
                follow(w);
        }
    }

    void setWindowLevel(QWidget *w, qint32 level)
    {
        if (!w)
            return;
        watchApplication();
        if (level >= ShieldingWindowLevel) {
            quizWindow = w;
            keepAbove(w, true);
            if (!RequestFullScreen(w))
                w->setGeometry(w->screen()->geometry());
            raise(w);
            w->activateWindow();
        } else {
            if (quizWindow == w)
                quizWindow = nullptr;
            follow(w);
        }
        if (captured)
            placeShields();
        updateKeyboard();
    }

    bool groupAbove(const QWidget *w) const
    {
        const quint32 c = WindowClassOf(w);
        return c != 0 && groups[c].level >= ShieldingWindowLevel;
    }

    // A window of ours takes its group's level (or the quiz window's own).
    void follow(QWidget *w)
    {
        if (w == quizWindow || groupAbove(w)) {
            keepAbove(w, true);
            raise(w);
        } else if (above.contains(w)) {
            above.removeAll(w);
            keepAbove(w, w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        }
    }

    void raise(QWidget *w)
    {
        above.removeIf([w](const QPointer<QWidget> &p) { return p.isNull() || p == w; });
        above.append(w);
        w->raise();
    }

    // --- Shields

    void placeShields()
    {
        removeShields();
        if (!captured)
            return;
        const QScreen *quizScreen = quizWindow ? quizWindow->screen() : QGuiApplication::primaryScreen();
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen == quizScreen)
                continue;
            auto *shield = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint
                                                    | Qt::WindowStaysOnTopHint
                                                    | Qt::WindowDoesNotAcceptFocus);
            shield->setObjectName(QLatin1String(ShieldName));
            shield->setAttribute(Qt::WA_ShowWithoutActivating);
            shield->setAttribute(Qt::WA_DeleteOnClose);
            QPalette black = shield->palette();
            black.setColor(QPalette::Window, Qt::black);
            shield->setPalette(black);
            shield->setAutoFillBackground(true);
            shield->setGeometry(screen->geometry());
            shield->show();
            shields.append(shield);
        }
        // The shields lie below every window of ours that is kept above.
        above.removeIf([](const QPointer<QWidget> &w) { return w.isNull() || isShield(w); });
        for (qsizetype i = shields.size() - 1; i >= 0; --i)
            above.prepend(shields.at(i));
        // Our windows go back on top of the new shields.
        for (const QPointer<QWidget> &w : QList<QPointer<QWidget>>(above)) {
            if (w && w->isVisible() && !isShield(w))
                w->raise();
        }
    }

    void removeShields()
    {
        for (const QPointer<QWidget> &shield : std::as_const(shields)) {
            if (shield)
                shield->close();
        }
        shields.clear();
    }

    // --- The keyboard

    // While a window of ours that is modal shows (a message box, a question,
    // a dialog over the quiz), it holds the keyboard, from the moment it is
    // on the screen: under the quiz window's grab the focus may never reach
    // it, so the grab does not wait for the focus. Otherwise the quiz window
    // holds it, unless another window of ours that shows has the focus (the
    // in-program browser); so the quiz takes it back as soon as a dialog has
    // gone, whoever has the focus then.
    void updateKeyboard()
    {
        QWindow *target = nullptr;
        if (uiMode != 0) {
            if (QWindow *modal = QGuiApplication::modalWindow()) {
                // Only a window on the screen can hold the keyboard: until
                // the dialog is, the holder keeps it.
                if (!modal->isExposed())
                    return;
                target = modal;
            } else if (QWindow *quiz = quizWindowHandle(); quiz && quiz->isExposed()) {
                const QWindow *focus = QGuiApplication::focusWindow();
                if (!focus || focus == quiz || !focus->isVisible())
                    target = quiz;
            }
        }
        if (keyboardHolder == target)
            return;
        // A grab moves from the window that held it; only without a new
        // holder is the keyboard let go.
        if (target)
            target->setKeyboardGrabEnabled(true);
        else if (keyboardHolder)
            keyboardHolder->setKeyboardGrabEnabled(false);
        keyboardHolder = target;
    }

    QWindow *quizWindowHandle() const
    {
        // Without a lifted window, the window that asked for the screen.
        const QWidget *w = quizWindow ? quizWindow.data() : screenWindow.data();
        return w ? w->windowHandle() : nullptr;
    }

    void askedForTheScreen(QWidget *w)
    {
        screenWindow = w;
        watchApplication();
        updateKeyboard();
    }

    // --- Watching the application's windows

    void watchApplication()
    {
        if (m_watching || !qApp)
            return;
        m_watching = true;
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { updateKeyboard(); });
        connect(qApp, &QGuiApplication::screenAdded, this, [this] { placeShields(); });
        connect(qApp, &QGuiApplication::screenRemoved, this, [this] {
            // The screen goes after this signal; place the shields once it has.
            QTimer::singleShot(0, this, [this] { placeShields(); });
        });
        // The lock-down never outlives the application.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            uiMode = 0;
            updateKeyboard();
            release();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && !isShield(w) && (w == quizWindow || groupAbove(w)))
                follow(w);
        }
        // A window that has come on the screen, or one that has gone, may
        // take the keyboard or give it back.
        if (uiMode != 0
            && ((event->type() == QEvent::Expose && watched->isWindowType())
                || (event->type() == QEvent::Hide && watched->isWidgetType()
                    && static_cast<QWidget *>(watched)->isWindow())))
            updateKeyboard();
        return false;
    }

private:
    bool m_watching = false;
};

WindowGroup *groupOf(WindowGroupRef ref)
{
    LockDown &d = LockDown::instance();
    for (WindowGroup &group : d.groups) {
        if (&group == ref)
            return group.windowClass >= FirstWindowClass ? &group : nullptr;
    }
    return nullptr;
}

} // namespace

bool RequestFullScreen(QWidget *window)
{
    if (!window)
        return false;
    LockDown::instance().askedForTheScreen(window);
    if (const FullScreenRequest &request = fullScreenRequest())
        return request(window);
    window->showFullScreen();
    return FullScreenCarriedOut();
}

// --- The stand-ins

OSStatus SetSystemUIMode(quint32 mode, quint32 /*options*/)
{
    // The options (no Apple menu, no switching, no Force Quit, no log-out)
    // have no further meaning here: the keyboard grab is all Linux offers.
    LockDown::instance().setUIMode(mode);
    return noErr;
}

OSStatus GetIndMenuItemWithCommandID(MenuRef, quint32, quint32, MenuRef *outMenu, MenuItemIndex *outIndex)
{
    // Linux menus have no Hide item.
    if (outMenu)
        *outMenu = nullptr;
    if (outIndex)
        *outIndex = 0;
    return menuItemNotFoundErr;
}

void SetItemCmd(MenuRef, MenuItemIndex, qint16)
{
}

qint32 CGCaptureAllDisplays()
{
    LockDown::instance().capture();
    return 0;
}

qint32 CGShieldingWindowLevel()
{
    return ShieldingWindowLevel;
}

WindowGroupRef GetWindowGroupOfClass(quint32 windowClass)
{
    if (windowClass < FirstWindowClass || windowClass > LastWindowClass)
        return nullptr;
    return &LockDown::instance().groups[windowClass];
}

OSStatus SetWindowGroupLevel(WindowGroupRef group, qint32 level)
{
    WindowGroup *g = groupOf(group);
    if (!g)
        return paramErr;
    LockDown::instance().setGroupLevel(*g, level);
    return noErr;
}

qint32 CGReleaseAllDisplays()
{
    LockDown::instance().release();
    return 0;
}

ObjcId objc_lookUpClass(const char *name)
{
    if (name && std::strcmp(name, "NSWindow") == 0)
        return &g_nsWindowClass;
    return nullptr;
}

ObjcSel sel_registerName(const char *name)
{
    if (!name)
        return nullptr;
    return LockDown::instance().selectors.insert(name).first->c_str();
}

ObjcId objc_msgSend(ObjcId receiver, ObjcSel selector, quintptr argument)
{
    LockDown &d = LockDown::instance();
    if (!selector)
        return nullptr;
    const std::string sel(static_cast<const char *>(selector));
    if (receiver == &g_nsWindowClass) {
        if (sel != "alloc")
            return nullptr;
        auto *object = new CocoaWindow;
        d.cocoaWindows.insert(object);
        return object;
    }
    auto *object = static_cast<CocoaWindow *>(receiver);
    if (!d.cocoaWindows.contains(object))
        return nullptr;
    if (sel == "initWithWindowRef:") {
        object->window = reinterpret_cast<QWidget *>(argument);
        return object;
    }
    if (sel == "setLevel:") {
        d.setWindowLevel(object->window, qint32(qintptr(argument)));
        return nullptr;
    }
    if (sel == "release") {
        d.cocoaWindows.remove(object);
        delete object;
    }
    return nullptr;
}

void RegisterFunctions()
{
    using FunctionRegistry::Register;
    const QString carbon = QLatin1String(CarbonLibrary);
    Register(carbon, QStringLiteral("SetSystemUIMode"), &SetSystemUIMode);
    Register(carbon, QStringLiteral("GetIndMenuItemWithCommandID"), &GetIndMenuItemWithCommandID);
    Register(carbon, QStringLiteral("SetItemCmd"), &SetItemCmd);
    Register(carbon, QStringLiteral("CGCaptureAllDisplays"), &CGCaptureAllDisplays);
    Register(carbon, QStringLiteral("CGShieldingWindowLevel"), &CGShieldingWindowLevel);
    Register(carbon, QStringLiteral("GetWindowGroupOfClass"), &GetWindowGroupOfClass);
    Register(carbon, QStringLiteral("SetWindowGroupLevel"), &SetWindowGroupLevel);
    Register(carbon, QStringLiteral("CGReleaseAllDisplays"), &CGReleaseAllDisplays);
    Register(QLatin1String(CocoaLibrary), QStringLiteral("objc_lookUpClass"), &objc_lookUpClass);
    Register(QLatin1String(ApplicationServicesLibrary), QStringLiteral("CGShieldingWindowLevel"),
             &CGShieldingWindowLevel);
}

// --- What the lock-down holds

quint32 SystemUIMode()
{
    return LockDown::instance().uiMode;
}

bool DisplaysCaptured()
{
    return LockDown::instance().captured;
}

QList<QWidget *> Shields()
{
    QList<QWidget *> shields;
    for (const QPointer<QWidget> &shield : std::as_const(LockDown::instance().shields)) {
        if (shield)
            shields.append(shield);
    }
    return shields;
}

QWidget *QuizWindow()
{
    return LockDown::instance().quizWindow;
}

QWindow *KeyboardHolder()
{
    return LockDown::instance().keyboardHolder;
}

QList<QWidget *> WindowsAbove()
{
    QList<QWidget *> windows;
    for (const QPointer<QWidget> &w : std::as_const(LockDown::instance().above)) {
        if (w && w->isVisible())
            windows.append(w);
    }
    return windows;
}

qint32 GroupLevel(quint32 windowClass)
{
    if (windowClass < FirstWindowClass || windowClass > LastWindowClass)
        return 0;
    return LockDown::instance().groups[windowClass].level;
}

quint32 WindowClassOf(const QWidget *window)
{
    if (!window || !window->isWindow() || isShield(window))
        return 0;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return 0;
    case Qt::Tool:
        return kFloatingWindowClass;
    case Qt::Sheet:
        return kSheetWindowClass;
    case Qt::Dialog:
        if (qobject_cast<const QMessageBox *>(window))
            return kMovableAlertWindowClass;
        return kMovableModalWindowClass;
    default:
        break;
    }
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return kPlainWindowClass;
    return kDocumentWindowClass;
}

} // namespace KioskSystem
