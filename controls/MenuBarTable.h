#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenuBar;
class QWidget;

// A menu bar described as a table: each entry is a menu, an item or a
// separator with its name (how code finds it), caption, shortcut and
// AutoEnable flag, in menu order. A menu bar class fills the table once;
// Linux keeps menus in windows, so every window that shows the bar gets its
// own menus made from the table (Install). Every item is registered by its
// name with EditMenuRegistry, which enables it each time the menus are
// brought up to date when it is AutoEnable and otherwise leaves it to the
// front window and its focused control; choosing it runs the handlers bound
// to its name.
class MenuBarTable
{
public:
    enum class Kind { Menu, Item, Separator };

    struct Entry
    {
        QString menu; // the name of the menu the entry belongs to; empty for a menu
        QString name;
        Kind kind = Kind::Item;
        QString caption;
        QKeySequence shortcut;
        bool autoEnable = false;
    };

    // Every entry in menu order: a menu, then its items, then the next menu.
    const QList<Entry> &Entries() const { return m_entries; }

    // Fills the window's bar with the menus and items of the table, registers
    // the items and watches the menus so that their items are brought up to
    // date before they show. The menus and items belong to the bar; nothing
    // happens without a bar. Each time the bar's window comes to the front
    // its items are registered again, so that with several windows showing
    // a bar made from a table the items of the one in front act.
    void Install(QMenuBar *bar) const;

    // The item or menu of that name in the bar or window, at any depth, or
    // nullptr.
    static QAction *FindItem(const QWidget *bar, const QString &name);

protected:
    // The menu's title entry; its items follow with AddItem and AddSeparator.
    void AddMenu(const QString &name, const QString &caption, bool autoEnable);
    void AddItem(const QString &menu, const QString &name, const QString &caption,
                 const QKeySequence &shortcut, bool autoEnable);
    void AddSeparator(const QString &menu, const QString &name, bool autoEnable);

private:
    QList<Entry> m_entries;
};
