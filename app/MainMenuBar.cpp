#include "app/MainMenuBar.h"

#include "app/App.h"
#include "common/LangConstants.h"
#include "common/Localizable.h"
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

READER_LOCALIZABLE_TEXT(ReaderMenuConstants, kMenus_AppleAboutReader, "About gladeOwl Reader...")

const MainMenuBar &MainMenuBar::Instance()
{
    static const MainMenuBar bar;
    return bar;
}

MainMenuBar::MainMenuBar()
{
    FileMenu();
    EditMenu();
}

void MainMenuBar::FileMenu()
{
    const QString menu = QStringLiteral("FileMenu");
    m_entries.append({QString(), menu, Kind::Menu, QStringLiteral("&File"), {}, false});
    m_entries.append({menu, QStringLiteral("FileClose"), Kind::Item,
                      LangConstants::kMenus_FileClose(), QKeySequence(Qt::CTRL | Qt::Key_W), false});
    m_entries.append({menu, QStringLiteral("FileQuit"), Kind::QuitItem,
                      LangConstants::kMenus_FileQuit(), QKeySequence(Qt::CTRL | Qt::Key_Q), true});
}

void MainMenuBar::EditMenu()
{
    const QString menu = QStringLiteral("EditMenu");
    m_entries.append({QString(), menu, Kind::Menu, QStringLiteral("&Edit"), {}, false});
    m_entries.append({menu, QStringLiteral("EditUndo"), Kind::Item, QStringLiteral("&Undo"),
                      QKeySequence(Qt::CTRL | Qt::Key_Z), false});
    m_entries.append({menu, QStringLiteral("UntitledMenu1"), Kind::Separator, QStringLiteral("-"), {}, false});
    m_entries.append({menu, QStringLiteral("EditCut"), Kind::Item, QStringLiteral("Cu&t"),
                      QKeySequence(Qt::CTRL | Qt::Key_X), false});
    m_entries.append({menu, QStringLiteral("EditCopy"), Kind::Item, QStringLiteral("&Copy"),
                      QKeySequence(Qt::CTRL | Qt::Key_C), false});
    m_entries.append({menu, QStringLiteral("EditPaste"), Kind::Item, QStringLiteral("&Paste"),
                      QKeySequence(Qt::CTRL | Qt::Key_V), false});
    m_entries.append({menu, QStringLiteral("EditClear"), Kind::Item, QStringLiteral("Clear"), {}, false});
    m_entries.append({menu, QStringLiteral("UntitledMenu0"), Kind::Separator, QStringLiteral("-"), {}, true});
    m_entries.append({menu, QStringLiteral("EditSelectAll"), Kind::Item,
                      LangConstants::kMenus_EditSelectAll(), QKeySequence(Qt::CTRL | Qt::Key_A), false});
    // The About item goes last into the Edit menu; Linux has no application
    // menu to move it to.
    m_entries.append({menu, QStringLiteral("AppleAbout"), Kind::AboutItem,
                      ReaderMenuConstants::kMenus_AppleAboutReader(), {}, true});
}

void MainMenuBar::Install(QMenuBar *bar) const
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
        if (entry.kind == Kind::QuitItem)
            QObject::connect(item, &QAction::triggered, item, [] { App::Quit(); });
        EditMenuRegistry::Register(entry.name, item, entry.autoEnable);
        registration->Add(entry.name, item, entry.autoEnable);
    }
}

QAction *MainMenuBar::FindItem(QMenuBar *bar, const QString &name)
{
    if (!bar)
        return nullptr;
    const QList<QAction *> actions = bar->findChildren<QAction *>(name);
    return actions.value(0);
}

QAction *FileClose()
{
    return EditMenuRegistry::Item(QStringLiteral("FileClose"));
}
