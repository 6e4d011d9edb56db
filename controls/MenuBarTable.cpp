#include "controls/MenuBarTable.h"

#include "controls/EditMenuRegistry.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// Linux has no one menu bar: each window that shows the bar has its own
// items. The items of the window in front are the ones registered by name,
// so that their shortcuts and the controls that enable them act on it; a
// window registers its items again each time it comes to the front.
class RegisterWhenActivated : public QObject
{
public:
    struct Item
    {
        QString name;
        QPointer<QAction> action;
        bool autoEnable = false;
    };

    RegisterWhenActivated(QWidget *window, QObject *owner)
        : QObject(owner)
    {
        window->installEventFilter(this);
    }

    void Add(const QString &name, QAction *action, bool autoEnable) { m_items.append({name, action, autoEnable}); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            for (const Item &item : std::as_const(m_items)) {
                if (item.action && EditMenuRegistry::Item(item.name) != item.action)
                    EditMenuRegistry::Register(item.name, item.action, item.autoEnable);
            }
        }
        return false;
    }

private:
    QList<Item> m_items;
};

} // namespace

void MenuBarTable::AddMenu(const QString &name, const QString &caption, bool autoEnable)
{
    m_entries.append({QString(), name, Kind::Menu, caption, {}, autoEnable});
}

void MenuBarTable::AddItem(const QString &menu, const QString &name, const QString &caption,
                           const QKeySequence &shortcut, bool autoEnable)
{
    m_entries.append({menu, name, Kind::Item, caption, shortcut, autoEnable});
}

void MenuBarTable::AddSeparator(const QString &menu, const QString &name, bool autoEnable)
{
    m_entries.append({menu, name, Kind::Separator, QStringLiteral("-"), {}, autoEnable});
}

void MenuBarTable::Install(QMenuBar *bar) const
{
    if (!bar)
        return;
    auto *registration = new RegisterWhenActivated(bar->window(), bar);
    for (const Entry &entry : m_entries) {
        if (entry.kind == Kind::Menu) {
            QMenu *menu = bar->addMenu(entry.caption);
            menu->setObjectName(entry.name);
            menu->menuAction()->setObjectName(entry.name);
            EditMenuRegistry::WatchMenu(menu);
            continue;
        }
        QMenu *menu = bar->findChild<QMenu *>(entry.menu);
        if (!menu)
            continue;
        if (entry.kind == Kind::Separator) {
            menu->addSeparator()->setObjectName(entry.name);
            continue;
        }
        QAction *item = menu->addAction(entry.caption);
        item->setObjectName(entry.name);
        item->setShortcut(entry.shortcut);
        EditMenuRegistry::Register(entry.name, item, entry.autoEnable);
        registration->Add(entry.name, item, entry.autoEnable);
    }
}

QAction *MenuBarTable::FindItem(const QWidget *bar, const QString &name)
{
    if (!bar)
        return nullptr;
    return bar->findChild<QAction *>(name);
}
