// The test window's menu bar: the Quiz items follow the Done and Stop
// buttons and push them; the Edit items act on the focused answer field
// through the handlers the field binds.

#include "testwindow/winTest.h"

#include "controls/CPPushButton.h"
#include "testwindow/TestMenuBar.h"

#include <QAction>
#include <QEvent>
#include <QMenuBar>

#include <algorithm>
#include <functional>

namespace {

// Calls its function for every event of the objects it watches; the events
// go on unchanged.
class EventWatcher : public QObject
{
public:
    EventWatcher(QObject *parent, std::function<void(QObject *, QEvent *)> seen)
        : QObject(parent)
        , m_seen(std::move(seen))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> m_seen;
};

} // namespace

void winTest::installMenuBar()
{
    QMenuBar *bar = menuBar();
    TestMenuBar::Instance().Install(bar);
    // The items are the window's own too: their shortcuts then work while
    // the full-screen page hides the bar.
    for (const MenuBarTable::Entry &entry : TestMenuBar::Instance().Entries()) {
        if (entry.kind != MenuBarTable::Kind::Item)
            continue;
        if (QAction *item = MenuBarTable::FindItem(bar, entry.name))
            addAction(item);
    }
    AddMenuHandlers();

    // The Quiz items follow the buttons at once. The watcher goes with
    // btnDone, the first of the two to go.
    auto *watcher = new EventWatcher(btnDone, [this](QObject *, QEvent *event) {
        const QEvent::Type type = event->type();
        if (type == QEvent::EnabledChange || type == QEvent::ShowToParent || type == QEvent::HideToParent)
            updateQuizItems();
    });
    btnDone->installEventFilter(watcher);
    btnStop->installEventFilter(watcher);
    updateQuizItems();
}

void winTest::changeEvent(QEvent *event)
{
    // The menus are brought up to date whenever the window comes to the
    // front, as the focused field and the buttons now have them.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        EditMenuRegistry::EnableMenuItems();
    QMainWindow::changeEvent(event);
}

int winTest::menuBarHeight() const
{
    // As the window's layout sizes it.
    const QWidget *bar = menuWidget();
    if (!bar || !bar->isVisibleTo(this))
        return 0;
    const int height = bar->heightForWidth(std::max(width(), bar->minimumWidth()));
    return height >= 0 ? height : bar->sizeHint().height();
}

QAction *winTest::QuizDone() const
{
    return MenuBarTable::FindItem(menuWidget(), QStringLiteral("QuizDone"));
}

QAction *winTest::QuizCancel() const
{
    return MenuBarTable::FindItem(menuWidget(), QStringLiteral("QuizCancel"));
}

void winTest::AddMenuHandlers()
{
    EditMenuRegistry::AddHandler(this, QStringLiteral("QuizDone"), [this] { return _QuizDone_Action(); });
    EditMenuRegistry::AddHandler(this, QStringLiteral("QuizCancel"), [this] { return _QuizCancel_Action(); });
}

void winTest::EnableMenuItems()
{
    Event_EnableMenuItems();
}

void winTest::Event_EnableMenuItems()
{
    if (QAction *cancel = QuizCancel(); cancel && stopAllowed())
        cancel->setEnabled(true);
    if (QAction *done = QuizDone(); done && btnDone->isEnabled())
        done->setEnabled(true);
}

void winTest::updateQuizItems()
{
    if (QAction *cancel = QuizCancel())
        cancel->setEnabled(stopAllowed());
    if (QAction *done = QuizDone())
        done->setEnabled(btnDone->isEnabled());
}

bool winTest::stopAllowed() const
{
    // A quiz that must be finished has no Stop button; a hidden Stop button
    // (after the results are shown) stops nothing either.
    return btnStop->isEnabled() && !btnStop->isHidden();
}

bool winTest::_QuizDone_Action()
{
    // Exactly what a click on Done does, whatever that is at this stage.
    if (btnDone->isEnabled())
        btnDone->click();
    return true;
}

bool winTest::_QuizCancel_Action()
{
    if (stopAllowed())
        btnStop->click();
    return true;
}
