#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace ReaderMenuConstants {
QString kMenus_AppleAboutReader();
} // namespace ReaderMenuConstants

// The menu bar of the application and of the start window: a File menu
// (Close, Quit) and an Edit menu (Undo, Cut, Copy, Paste, Clear, Select All,
// then the About item). One shared instance holds the items, built on first
// use; Linux keeps menus in windows, so each window that shows this bar gets
// its own menus made from the items (Install). Every item is registered by
// its name with EditMenuRegistry, the menus are watched so that their items
// are brought up to date before they show, and the Quit item quits the
// application.
class MainMenuBar
{
public:
    enum class Kind { Menu, Item, Separator, QuitItem, AboutItem };

    struct Entry
    {
        QString menu; // the name of the menu the entry belongs to; empty for a menu
        QString name;
        Kind kind = Kind::Item;
        QString caption;
        QKeySequence shortcut;
        bool autoEnable = false;
    };

    static const MainMenuBar &Instance();

    // Every entry in menu order: the File menu and its items, then the Edit
    // menu and its items.
    const QList<Entry> &Entries() const { return m_entries; }

    // Fills the window's bar with the menus, registers the items and watches
    // the menus. The items belong to the bar. Each time the bar's window
    // comes to the front its items are registered again, so that with two
    // windows that show the bar (the start window and the About window) the
    // items of the one in front act.
    void Install(QMenuBar *bar) const;

    // The action of that item name in the bar, at any depth, or nullptr.
    static QAction *FindItem(QMenuBar *bar, const QString &name);

private:
    MainMenuBar();
    void FileMenu();
    void EditMenu();

    QList<Entry> m_entries;
};

// The item named "FileClose" of the menu bar that registered it last, or
// nullptr.
QAction *FileClose();
