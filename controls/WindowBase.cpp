/*
 * Keeps one process-wide list of top-level windows in the order they last came to the front, and
 * uses it to answer which windows are open and which one a new window centres on. Each WindowBase
 * makes sure activation is tracked when it is built. It runs its open work once, on its first
 * non-spontaneous show: the edit menu is handed to its fields, Open is raised, then the window is
 * placed. It raises Close before the base close handling. DoWindowsAdjust is a separate layout
 * pass that a subclass calls with its own buttons.
 */
#include "controls/WindowBase.h"

#include "common/Values.h"
#include "controls/SelectAllField.h"
#include "controls/editfieldCM.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

namespace {

// The application's windows in the order they last came to the front.
QList<QPointer<QWidget>> &frontOrder()
{
    static QList<QPointer<QWidget>> order;
    return order;
}

void bringToFront(QWidget *window)
{
    QList<QPointer<QWidget>> &order = frontOrder();
    // Dead entries and any earlier entry for this window are removed, so each live window appears
    // once, and deleted windows do not pile up.
    order.removeIf([window](const QPointer<QWidget> &w) { return w.isNull() || w == window; });
    order.prepend(window);
}

void followActivation()
{
    // Connects once per process. Without a QApplication there is nothing to connect to, and a
    // later constructor tries again.
    static bool following = false;
    if (following || !qApp)
        return;
    following = true;
    // Focus moves between QWindows, so the matching top-level widget is found by its window
    // handle. Focus leaving the application (null) leaves the order unchanged.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *window) {
        if (!window)
            return;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        const auto found = std::find_if(windows.begin(), windows.end(), [window](QWidget *w) {
            return w->windowHandle() == window;
        });
        if (found != windows.end())
            bringToFront(*found);
    });
}

bool isOpenWindow(const QWidget *w)
{
    // Hidden widgets, child widgets, popups, tooltips, splash screens and the desktop never count
    // as open windows.
    if (!w || !w->isWindow() || !w->isVisible())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

} // namespace

WindowBase::WindowBase(int frame, QWidget *parent)
    : QMainWindow(parent)
    , m_frame(frame)
{
    // OpenWindows depends on the activation order, so every WindowBase makes sure it is being
    // followed.
    followActivation();
    if (frame == FloatingFrame) {
        setWindowFlag(Qt::Tool);
    } else if (frame == SheetFrame) {
        setWindowFlag(Qt::Dialog);
        setWindowModality(Qt::WindowModal);
    }
    setCentralWidget(new QWidget(this));
}

WindowBase::~WindowBase() = default;

editfieldCM *WindowBase::theEFCM() const
{
    return m_theEFCM.data();
}

QList<QWidget *> WindowBase::OpenWindows()
{
    QList<QWidget *> windows;
    // Tracked windows come first, in front order. Then come any other open top-level widgets not
    // yet tracked, in the toolkit's own order, so a window shown before tracking began still
    // counts.
    for (const QPointer<QWidget> &w : std::as_const(frontOrder())) {
        if (isOpenWindow(w))
            windows.append(w);
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (isOpenWindow(w) && !windows.contains(w))
            windows.append(w);
    }
    return windows;
}

int WindowBase::FrameOf(const QWidget *window)
{
    if (auto *base = qobject_cast<const WindowBase *>(window))
        return base->Frame();
    // Windows that are not WindowBase are judged by their type alone: tool windows count as
    // floating, and everything else, null included, counts as a document.
    if (window && window->windowType() == Qt::Tool)
        return FloatingFrame;
    return DocumentFrame;
}

void WindowBase::ShowActive(QWidget *window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// --- Opening and closing

void WindowBase::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The open work runs once per window: showing it again after a hide, or a show raised by the
    // window system, does not repeat it.
    if (m_opened || event->spontaneous())
        return;
    m_opened = true;
    // A window that opens is the frontmost.
    bringToFront(this);
    Event_Open();
}

void WindowBase::Event_Open()
{
    // Among all descendants, the last editfieldCM found is taken. With none, the fields are left
    // unregistered, and theEFCM stays null.
    m_theEFCM = nullptr;
    const QList<editfieldCM *> menus = findChildren<editfieldCM *>();
    if (!menus.isEmpty())
        m_theEFCM = menus.last();
    if (m_theEFCM) {
        const QList<SelectAllField *> fields = findChildren<SelectAllField *>();
        for (SelectAllField *field : fields)
            field->registerCM(m_theEFCM);
    }
    // Open reaches the subclass before placement, so whatever size it sets in its handler is used
    // when centring.
    emit Open();
    PositionWindow();
}

void WindowBase::closeEvent(QCloseEvent *event)
{
    // Close is raised before the base class handles the close event.
    Event_Close();
    QMainWindow::closeEvent(event);
}

void WindowBase::Event_Close()
{
    emit Close();
}

// --- Placement

void WindowBase::PositionWindow()
{
    try {
        if (m_placement != ParentWindowPlacement)
            return;
        // A window that is the only open one has nothing to centre on.
        if (OpenWindows().size() <= 1)
            return;
        QWidget *parent = GetParentWindow();
        if (!parent)
            return;
        const QRect p = parent->geometry();
        const int cx = Values::ToInt32(p.x() + p.width() / 2.0);
        const int cy = Values::ToInt32(p.y() + p.height() / 2.0);
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect free = screen ? screen->availableGeometry() : QRect();
        // The window's left edge comes from the parent's centre, held at least 4 pixels right of
        // the free area. For example, with cx 500 and width 400 the left edge is 300. With cx 150
        // it would be -50, so 4 is used when the free area starts at 0.
        const int left = Values::ToInt32(std::max(double(free.left() + 4), cx - width() / 2.0));
        // Left and top are set in two steps, and each step keeps the other coordinate the window
        // has at that moment. The right and bottom are not limited.
        setGeometry(QRect(QPoint(left, geometry().y()), size()));
        // The top edge stays at least 48 pixels below the top of the free area. With no primary
        // screen the free area is an empty QRect whose left and top are 0, so the floors become 4
        // and 48.
        const int top = Values::ToInt32(std::max(double(free.top() + 48), cy - height() / 2.0));
        setGeometry(QRect(QPoint(geometry().x(), top), size()));
    } catch (...) {
        // Placement is a nicety: a window that cannot be placed stays put.
    }
}

QWidget *WindowBase::GetParentWindow()
{
    // The window itself is the frontmost; the next non-floating one is its
    // parent.
    QList<QWidget *> windows = OpenWindows();
    // This window is removed because, having just opened, it is normally at the front of the list.
    windows.removeAll(this);
    for (QWidget *w : std::as_const(windows)) {
        // Tool windows and floating WindowBases are skipped. The first document or sheet window in
        // front order becomes the parent.
        if (FrameOf(w) != FloatingFrame)
            return w;
    }
    return nullptr;
}

// --- Windows dialog layout

void WindowBase::DoWindowsAdjust(QPushButton *first, QPushButton *second, QPushButton *third,
                                 QPushButton *fourth)
{
    // Narrowing by 12 also lowers the minimum width, and a bounded maximum, so that the resize is
    // allowed. The minimum stops at 0, and the maximum never drops below the minimum.
    setMinimumWidth(std::max(minimumWidth() - 12, 0));
    resize(width() - 12, height());
    if (maximumWidth() < QWIDGETSIZE_MAX)
        setMaximumWidth(std::max(maximumWidth() - 12, minimumWidth()));

    QWidget *content = centralWidget() ? centralWidget() : this;
    // Only direct children of the central widget move; nested controls move along with their
    // parents.
    const QList<QWidget *> controls = content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        if (!control->isWindow())
            control->move(control->x() - 6, control->y());
    }

    setMinimumHeight(std::max(minimumHeight() - 3, 0));
    resize(width(), height() - 3);
    if (maximumHeight() < QWIDGETSIZE_MAX)
        setMaximumHeight(std::max(maximumHeight() - 3, minimumHeight()));

    if (!first || !second)
        return;
    auto setLeft = [](QPushButton *b, int left) { b->move(left, b->y()); };
    // Third takes first's right end, and first and second move left by third's width plus 8. For
    // example, first at x 300 (width 80), second at 210 (width 80) and third 60 wide: third goes
    // to 320, first to 232 and second to 142.
    if (third) {
        setLeft(third, first->x() + first->width() - third->width());
        setLeft(first, first->x() - (third->width() + 8));
        setLeft(second, second->x() - (third->width() + 8));
        if (fourth) {
            setLeft(fourth, third->x() + third->width() - fourth->width());
            setLeft(third, third->x() - (fourth->width() + 8));
            setLeft(first, first->x() - (fourth->width() + 8));
            setLeft(second, second->x() - (fourth->width() + 8));
        }
    }
    // First and second swap places, and the space between them shrinks by 4. Continuing the
    // example: the gap is 232 - 222 - 4 = 6, so first goes to 146 and second to 232, giving first,
    // second, third with third ending at 380, where first used to end.
    const int gap = first->x() - (second->x() + second->width()) - 4;
    setLeft(first, second->x() + 4);
    setLeft(second, first->x() + first->width() + gap);
}
