// The start window: its construction, its controls and layout, its menus and
// the "What is" link. What the fields and buttons do is in
// winMainWindowDetails.cpp; Start Quiz and the automation in
// winMainWindowStart.cpp.

#include "app/winMainWindow.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/WindowPlacement.h"
#include "app/winAbout.h"
#include "common/General.h"
#include "common/TextMeasurer.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "controls/CPStaticTextSmall.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>

namespace {

// The pointer is shared by Instance, Existing and ShowActive, and it turns null by itself when the
// window is deleted.
QPointer<winMainWindow> &openWindow()
{
    static QPointer<winMainWindow> window;
    return window;
}

// Only the window-text role is changed on a copy of the palette, so the control's other colours
// stay as they were.
void setTextColor(QWidget *control, const QColor &color)
{
    QPalette p = control->palette();
    p.setColor(QPalette::WindowText, color);
    control->setPalette(p);
}

// "System" at the system size.
void useSystemFont(QWidget *control)
{
    control->setFont(ReaderFont(QString(), 0));
}

} // namespace

winMainWindow *winMainWindow::Instance()
{
    // A window is created only when none is open, so there is never a second start window.
    if (!openWindow())
        openWindow() = new winMainWindow();
    return openWindow();
}

winMainWindow *winMainWindow::Existing()
{
    return openWindow();
}

winMainWindow *winMainWindow::ShowActive()
{
    // Instance builds a window when needed, so ShowActive works after the start window was closed
    // and deleted.
    winMainWindow *window = Instance();
    WindowBase::ShowActive(window);
    return window;
}

winMainWindow::winMainWindow()
    : WindowBase(DocumentFrame)
{
    // Closing deletes the window, so callers must get it again through Instance rather than keep a
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    AddMenuHandlers();
    connect(this, &WindowBase::Open, this, &winMainWindow::Event_Open);
    connect(this, &WindowBase::Close, this, &winMainWindow::Event_Close);
}

winMainWindow::~winMainWindow() = default;

void winMainWindow::Event_Close()
{
    // The pointer is cleared before any quit, so a later Instance builds a fresh window instead of
    // returning one being deleted.
    if (openWindow() == this)
        openWindow() = nullptr;
    // Closed by hand, the start window quits the program; closed by Start
    // Quiz, it leaves the program to the test window.
    if (!amClosingMySelf)
        App::Quit();
}

// --- Construction

void winMainWindow::Layout()
{
    MainMenuBar::Instance().Install(menuBar());
    setWindowTitle(QStringLiteral("gladeOwl Reader"));
    SetPlacement(MainScreenPlacement);
    // A document window the user can minimise but neither resize nor zoom;
    // only code changes its width.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The content is fixed at 370 × 252, and the layout constraint sizes the window to it; this
    // must precede the centring, which measures that size.
    centralWidget()->setFixedSize(370, 252);
    WindowPlacement::CentreOnMainScreen(this);
}

void winMainWindow::CreateControls()
{
    _CreateControls0();
}

void winMainWindow::_CreateControls0()
{
    QWidget *content = centralWidget();
    // Each control records its edge locks in m_edgeLocks, so that Follow can move it after
    // setContentWidth changes the width.
    auto place = [this](QWidget *control, int left, int top, int width, int height, EdgeLocks::Edges locks) {
        control->setGeometry(left, top, width, height);
        m_edgeLocks.Lock(control, locks);
    };
    // Row labels are right-aligned in a 52-pixel column from 20, so their text ends at 72, ten
    // pixels before the fields at 82.
    auto rowLabel = [&](const QString &text, int top) {
        auto *label = new CPStaticTextBig(content);
        label->setText(text);
        useSystemFont(label);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(label, 20, top, 52, 20, EdgeLocks::LeftRight);
        return label;
    };
    // File labels run from 82 to 258, twelve pixels short of the Select buttons at 270.
    auto fileLabel = [&](int top) {
        auto *label = new CPStaticTextBig(content);
        label->setText(kMainWindow_NoneSelected());
        useSystemFont(label);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        place(label, 82, top, 176, 20, EdgeLocks::Right);
        return label;
    };
    auto button = [&](const QString &caption, int left, int top, int width) {
        auto *b = new CPPushButton(content);
        b->setText(caption);
        useSystemFont(b);
        place(b, left, top, width, 20, EdgeLocks::Right);
        return b;
    };
    auto field = [&](int top) {
        auto *f = new CPEditFieldBig(false, content);
        useSystemFont(f);
        // Fields end at 82 + 268 = 350, the same right edge as the buttons (270 + 80) and the
        // title (20 + 330).
        place(f, 82, top, 268, 22, EdgeLocks::Right);
        return f;
    };
    auto separator = [&](int left, int top, int width, EdgeLocks::Edges locks) {
        auto *line = new QFrame(content);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        place(line, left, top, width, 4, locks);
        return line;
    };

    StaticText1 = new QLabel(content);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setText(QStringLiteral("gladeOwl Reader"));
    StaticText1->setFont(ReaderFont(QStringLiteral("Verdana"), 20));
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColor(StaticText1, Qt::black);
    place(StaticText1, 20, 14, 330, 30, EdgeLocks::LeftRight);

    StaticText5 = new CPStaticTextSmall(content);
    StaticText5->setText(kMainWindow_WhatIs());
    StaticText5->setFont(ReaderFont(QString(), 11, false, false, true));
    setTextColor(StaticText5, LinkColor());
    StaticText5->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StaticText5->setMouseTracking(true);
    // The filter sends the link's mouse events to eventFilter, which draws the pressed state and
    // opens the message.
    StaticText5->installEventFilter(this);
    place(StaticText5, 20, 47, 330, 15, EdgeLocks::LeftRight);

    elaStudentName = rowLabel(kMainWindow_Student(), 74);
    // The 22-pixel field starts one pixel above its 20-pixel label so that both are centred on 84
    // (74 + 10 and 73 + 11).
    fldStudentName = field(73);
    elaStudentName1 = rowLabel(kMainWindow_Email(), 103);
    fldStudentEmail = field(103);
    showEmailPlaceholder(true);
    elaQuiz = rowLabel(kMainWindow_Quiz(), 134);
    lblQuiz = fileLabel(134);
    btnSelectQuiz = button(kMainWindow_Select1(), 270, 134, 80);
    elaResults = rowLabel(kMainWindow_Results(), 164);
    lblResults = fileLabel(164);
    btnSelectResults = button(kMainWindow_Select2(), 270, 164, 80);
    Separator2 = separator(20, 196, 330, EdgeLocks::LeftRight);
    // Start Quiz ends at 238 + 112 = 350, in line with the fields and buttons above it.
    btnStartQuiz = button(kMainWindow_StartQuiz(), 238, 212, 112);
    // keyPressEvent also presses this button on Return wherever the focus is.
    btnStartQuiz->setDefault(true);
    Separator1 = separator(0, -2, 370, {});
    Separator1->setVisible(false);

    // The access keys of a translated Name or Email label put the cursor into
    // its field.
    elaStudentName->setBuddy(fldStudentName);
    elaStudentName1->setBuddy(fldStudentEmail);

    // Tab order is creation order; labels take no focus.
    setTabOrder(fldStudentName, fldStudentEmail);
    setTabOrder(fldStudentEmail, btnSelectQuiz);
    setTabOrder(btnSelectQuiz, btnSelectResults);
    setTabOrder(btnSelectResults, btnStartQuiz);

    connect(fldStudentEmail, &SelectAllField::GotFocus, this, &winMainWindow::fldStudentEmail_GotFocus);
    connect(fldStudentEmail, &SelectAllField::LostFocus, this, &winMainWindow::fldStudentEmail_LostFocus);
    // clicked runs the button's action, and the button's Open signal runs its _Open handler.
    connect(btnSelectQuiz, &QPushButton::clicked, this, &winMainWindow::btnSelectQuiz_Action);
    connect(btnSelectQuiz, &CPPushButton::Open, this, &winMainWindow::btnSelectQuiz_Open);
    connect(btnSelectResults, &QPushButton::clicked, this, &winMainWindow::btnSelectResults_Action);
    connect(btnSelectResults, &CPPushButton::Open, this, &winMainWindow::btnSelectResults_Open);
    connect(btnStartQuiz, &QPushButton::clicked, this, &winMainWindow::btnStartQuiz_Action);
    connect(btnStartQuiz, &CPPushButton::Open, this, &winMainWindow::btnStartQuiz_Open);
}

void winMainWindow::AddMenuHandlers()
{
    // Handlers are registered under the same command names that the FindItem lookups below use.
    EditMenuRegistry::AddHandler(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
    EditMenuRegistry::AddHandler(this, QStringLiteral("AppleAbout"), [this] { return _AppleAbout_Action(); });
}

void winMainWindow::Separator1_Open()
{
}

void winMainWindow::setContentWidth(int width)
{
    // The width must be set before Follow, which moves the locked controls to match it.
    centralWidget()->setFixedWidth(width);
    m_edgeLocks.Follow();
}

// --- Keys

void winMainWindow::keyPressEvent(QKeyEvent *event)
{
    // Start Quiz is the window's default button: Return presses it wherever
    // the focus is.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && btnStartQuiz->isEnabled()) {
        // click emits clicked, which runs btnStartQuiz_Action exactly as a mouse press would.
        btnStartQuiz->click();
        return;
    }
    // Every other key, and Return while Start Quiz is disabled, goes to the base class.
    WindowBase::keyPressEvent(event);
}

// --- The "What is" link

bool winMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other watched objects keep the base class's handling.
    if (watched != StaticText5)
        return WindowBase::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        StaticText5_MouseEnter();
        break;
    case QEvent::Leave:
        StaticText5_MouseExit();
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint p = mouse->position().toPoint();
            // m_linkPressed is set only when a left press starts on the link, so later moves and
            // releases are tracked only after such a press; returning true consumes the press.
            m_linkPressed = StaticText5_MouseDown(p.x(), p.y());
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A move counts only while the left button is still held, so moving over the link without
        // pressing changes nothing.
        if (m_linkPressed && (mouse->buttons() & Qt::LeftButton)) {
            const QPoint p = mouse->position().toPoint();
            StaticText5_MouseDrag(p.x(), p.y());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The flag is cleared before the message is shown, so a release never counts twice.
        if (m_linkPressed && mouse->button() == Qt::LeftButton) {
            m_linkPressed = false;
            const QPoint p = mouse->position().toPoint();
            StaticText5_MouseUp(p.x(), p.y());
            return true;
        }
        break;
    }
    default:
        break;
    }
    // Enter, Leave and unhandled mouse events still reach the base class after their handling
    // above.
    return WindowBase::eventFilter(watched, event);
}

void winMainWindow::StaticText5_MouseEnter()
{
    StaticText5->setCursor(Qt::PointingHandCursor);
}

void winMainWindow::StaticText5_MouseExit()
{
    StaticText5->unsetCursor();
}

bool winMainWindow::StaticText5_MouseDown(int, int)
{
    // The press always returns true, so every left press on the link starts tracking.
    setTextColor(StaticText5, PressedLinkColor());
    return true;
}

void winMainWindow::StaticText5_MouseDrag(int x, int y)
{
    // The position is relative to the label, and the bounds include the far edge: on a 330-pixel
    // label, x = 330 is inside and x = 331 is outside.
    const bool outside = x < 0 || y < 0 || x > StaticText5->width() || y > StaticText5->height();
    setTextColor(StaticText5, outside ? LinkColor() : PressedLinkColor());
}

void winMainWindow::StaticText5_MouseUp(int x, int y)
{
    setTextColor(StaticText5, LinkColor());
    // The message opens only on a release inside the label, with the same bounds as the drag, so
    // dragging off before releasing cancels it.
    if (x >= 0 && x <= StaticText5->width() && y >= 0 && y <= StaticText5->height())
        General::MessageBox(QStringLiteral("gladeOwl RoomLink"), kMainWindow_AboutString(), true, this);
}

// --- Menus

QAction *winMainWindow::AppleAbout() const
{
    // A null result means the menu bar has no item under that name.
    return MainMenuBar::FindItem(menuBar(), QStringLiteral("AppleAbout"));
}

QAction *winMainWindow::FileClose() const
{
    return MainMenuBar::FindItem(menuBar(), QStringLiteral("FileClose"));
}

QAction *winMainWindow::FileQuit() const
{
    return MainMenuBar::FindItem(menuBar(), QStringLiteral("FileQuit"));
}

QAction *winMainWindow::EditSelectAll() const
{
    return MainMenuBar::FindItem(menuBar(), QStringLiteral("EditSelectAll"));
}

void winMainWindow::EnableMenuItems()
{
    // Only About and Close are enabled here; the other items are left as they are.
    if (QAction *about = AppleAbout())
        about->setEnabled(true);
    if (QAction *close = FileClose())
        close->setEnabled(true);
}

bool winMainWindow::_FileClose_Action()
{
    // The Close signal reaches Event_Close, which quits the program unless amClosingMySelf is set.
    close();
    return true;
}

bool winMainWindow::_AppleAbout_Action()
{
    // The shower is copied and checked, so an empty function does nothing.
    if (const AboutShower shower = AboutWindow())
        shower(this);
    return true;
}

winMainWindow::AboutShower &winMainWindow::AboutWindow()
{
    // The default shower opens the single About window and brings it to the front; the reference
    // is returned so that another shower can be assigned.
    static AboutShower shower = [](QWidget *) { WindowBase::ShowActive(winAbout::Instance()); };
    return shower;
}
