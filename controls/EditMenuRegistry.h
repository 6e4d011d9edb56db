#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;

// A control or window that enables the menu items it can act on whenever the
// menus are brought up to date (EditMenuRegistry::EnableMenuItems).
class EnablesMenuItems
{
public:
    virtual ~EnablesMenuItems() = default;
    virtual void EnableMenuItems() = 0;
};

// The application's menu items by their item names ("EditSelectAll",
// "EditCut", ...). Linux has no global menu bar: each window's menu bar
// registers its items here, and the controls reach them by name. The registry
// lives as long as the application and owns none of the items; an item that
// is destroyed drops out of it. Names are compared ignoring letter case. Use
// on the user-interface thread only.
namespace EditMenuRegistry {

// Registers the item under the name, replacing any item registered under it
// before. With autoEnable the item is enabled each time the menus are brought
// up to date; without it the item is disabled then, unless a control or
// window enables it. Choosing the item runs the handlers bound to its name.
void Register(const QString &name, QAction *item, bool autoEnable = false);
void Unregister(const QString &name);

// The item registered under the name, or nullptr.
QAction *Item(const QString &name);

// Brings the items' enabled state up to date at once: each item takes its
// auto-enable state, then the widget with the keyboard focus and every widget
// that holds it, up to its window, enable what they can act on.
void EnableMenuItems();

// Brings the items up to date each time the menu is about to show.
void WatchMenu(QMenu *menu);

// Binds a handler of the receiver to an item name. Choosing the item offers
// it to the widget with the keyboard focus, then to each widget that holds
// it, up to its window; the first handler that returns true has handled it.
// The binding ends when the receiver is destroyed.
void AddHandler(QObject *receiver, const QString &name, std::function<bool()> handler);

} // namespace EditMenuRegistry

// The item named "EditSelectAll", or nullptr when no menu registered one.
QAction *EditSelectAll();
