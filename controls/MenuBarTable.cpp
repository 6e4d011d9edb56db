#include "controls/MenuBarTable.h"

#include "controls/EditMenuRegistry.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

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
    }
}

QAction *MenuBarTable::FindItem(const QWidget *bar, const QString &name)
{
    if (!bar)
        return nullptr;
    return bar->findChild<QAction *>(name);
}
