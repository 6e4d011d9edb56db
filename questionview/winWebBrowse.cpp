/*
 * Keeps a process-wide list of browser windows and limits how many are open at once. Each window
 * adds itself to the list when made and removes itself when deleted. ForLink and the new-window
 * handler check the count before making another window. Window activation events pass the
 * lock-down's keyboard grab to the host and take it back.
 */
#include "questionview/winWebBrowse.h"

#include "common/LangConstants.h"
#include "controls/EditMenuRegistry.h"
#include "questionview/HTMLViewer.h"
#include "questionview/QuestionHost.h"

#include <QEvent>
#include <QList>
#include <QVBoxLayout>

namespace {

// Every browser window alive, oldest first.
QList<winWebBrowse *> &allWindows()
{
    // Holds plain pointers, not ownership; the destructor removes each one.
    static QList<winWebBrowse *> windows;
    return windows;
}

// A window counts from show() in its constructor until it is hidden by closing.
QList<winWebBrowse *> openWindows()
{
    QList<winWebBrowse *> open;
    for (winWebBrowse *window : std::as_const(allWindows())) {
        // A closed window is hidden until it is deleted.
        if (!window->isHidden())
            open.append(window);
    }
    return open;
}

} // namespace

winWebBrowse::winWebBrowse(QWidget *parent, QuestionHost *host)
    : QWidget(parent), m_host(host)
{
    allWindows().append(this);
    setWindowTitle(LangConstants::kGeneral_gladeOwl());
    Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint;
    // Over a window that stays on top (the locked quiz), the browser must too.
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    // Closing deletes the window, and its destructor then takes it off the list.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(300, 300);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    HTMLViewer1 = HTMLViewer::Create(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(HTMLViewer1);
    setFocusProxy(HTMLViewer1);

    HTMLViewer *viewer = HTMLViewer1;
    const std::pair<const char *, void (HTMLViewer::*)()> commands[] = {
        {"EditCopy", &HTMLViewer::Copy},           {"EditPaste", &HTMLViewer::Paste},
        {"EditSelectAll", &HTMLViewer::SelectAll}, {"EditCut", &HTMLViewer::Cut},
        {"EditClear", &HTMLViewer::Clear},
    };
    for (const auto &[name, command] : commands) {
        // A structured binding cannot be captured directly before C++20, hence the copy into
        // command.
        EditMenuRegistry::AddHandler(viewer, QLatin1String(name), [viewer, command = command] {
            (viewer->*command)();
            return true;
        });
    }
    connect(viewer, &HTMLViewer::TitleChanged, this, &winWebBrowse::HTMLViewer1_TitleChanged);
    viewer->SetNewWindowHandler([this] { return HTMLViewer1_NewWindow(); });

    // Placement uses the frame geometry, so it comes after the window is shown.
    show();
    placeOverParent();
}

winWebBrowse::~winWebBrowse()
{
    allWindows().removeOne(this);
}

int winWebBrowse::OpenWindows()
{
    return int(openWindows().size());
}

winWebBrowse *winWebBrowse::ForLink(QWidget *parent, QuestionHost *host)
{
    const QList<winWebBrowse *> open = openWindows();
    // For example, with five open windows no new one is made and the fifth, the newest, is reused.
    if (open.size() < MaxOpenWindows)
        return new winWebBrowse(parent, host);
    winWebBrowse *newest = open.last();
    newest->raise();
    newest->activateWindow();
    return newest;
}

void winWebBrowse::HTMLViewer1_TitleChanged(const QString &title)
{
    setWindowTitle(title);
}

HTMLViewer *winWebBrowse::HTMLViewer1_NewWindow()
{
    // A null result refuses the page's request. An accepted request opens over the same parent
    // with the same host.
    if (OpenWindows() >= MaxOpenWindows)
        return nullptr;
    auto *window = new winWebBrowse(parentWidget(), m_host);
    return window->HTMLViewer1;
}

bool winWebBrowse::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Events still go on to QWidget::event afterwards.
        releaseKeyboard();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        retakeKeyboard();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void winWebBrowse::placeOverParent()
{
    const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a parent, the window stays where the system placed it.
    if (!over)
        return;
    // Centred on the window, frames included.
    const QRect frame = frameGeometry();
    move(over->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void winWebBrowse::releaseKeyboard()
{
    // The flag makes release and retake alternate, so the host sees one of each. With no host
    // nothing is ever released, so retakeKeyboard never reaches a null host.
    if (m_keyboardReleased || !m_host)
        return;
    m_keyboardReleased = true;
    m_host->ReleaseKeyboard();
}

void winWebBrowse::retakeKeyboard()
{
    if (!m_keyboardReleased)
        return;
    m_keyboardReleased = false;
    m_host->RetakeKeyboard();
}
