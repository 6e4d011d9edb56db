#include "controls/EditMenuRegistry.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

struct RegisteredItem
{
    QPointer<QAction> item;
    bool autoEnable = false;
    QMetaObject::Connection triggered;
};

struct Binding
{
    QPointer<QObject> receiver;
    std::function<bool()> handler;
};

// The handlers bound to one item name, found by their receiver, each
// receiver's in the order they were bound: a page of many fields binds and
// looks up in constant time, whatever the number of fields.
struct Bindings
{
    QHash<const QObject *, QList<Binding>> byReceiver;
    // Receivers held after the last sweep of those that are gone.
    qsizetype sweptAt = 0;
};

struct Registry
{
    QHash<QString, RegisteredItem> items;
    QHash<QString, Bindings> handlers;
};

Registry &registry()
{
    static Registry r;
    return r;
}

QString key(const QString &name)
{
    return name.toCaseFolded();
}

// The widget with the keyboard focus and the widgets that hold it, up to its
// window; the active window alone when no widget has the focus.
QList<QWidget *> focusChain()
{
    QList<QWidget *> chain;
    QWidget *w = QApplication::focusWidget();
    if (!w)
        w = QApplication::activeWindow();
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.append(w);
    return chain;
}

void dispatch(const QString &name)
{
    const QString k = key(name);
    for (QWidget *w : focusChain()) {
        const auto found = registry().handlers.constFind(k);
        if (found == registry().handlers.cend())
            return;
        // Copied: a handler may bind or unbind others.
        const QList<Binding> bindings = found->byReceiver.value(w);
        for (const Binding &b : bindings) {
            if (b.receiver == w && b.handler && b.handler())
                return;
        }
    }
}

} // namespace

void EditMenuRegistry::Register(const QString &name, QAction *item, bool autoEnable)
{
    Unregister(name);
    if (!item)
        return;
    RegisteredItem entry;
    entry.item = item;
    entry.autoEnable = autoEnable;
    entry.triggered = QObject::connect(item, &QAction::triggered, item, [name] { dispatch(name); });
    registry().items.insert(key(name), entry);
}

void EditMenuRegistry::Unregister(const QString &name)
{
    const RegisteredItem old = registry().items.take(key(name));
    QObject::disconnect(old.triggered);
}

QAction *EditMenuRegistry::Item(const QString &name)
{
    return registry().items.value(key(name)).item.data();
}

void EditMenuRegistry::EnableMenuItems()
{
    for (const RegisteredItem &entry : std::as_const(registry().items)) {
        if (entry.item)
            entry.item->setEnabled(entry.autoEnable);
    }
    for (QWidget *w : focusChain()) {
        if (auto *enabler = dynamic_cast<EnablesMenuItems *>(w))
            enabler->EnableMenuItems();
    }
}

void EditMenuRegistry::WatchMenu(QMenu *menu)
{
    if (menu)
        QObject::connect(menu, &QMenu::aboutToShow, menu, [] { EnableMenuItems(); });
}

void EditMenuRegistry::AddHandler(QObject *receiver, const QString &name,
                                  std::function<bool()> handler)
{
    if (!receiver)
        return;
    Bindings &bindings = registry().handlers[key(name)];
    const auto gone = [](const Binding &b) { return b.receiver.isNull(); };
    QList<Binding> &own = bindings.byReceiver[receiver];
    // A receiver at the address of one that is gone starts afresh.
    own.removeIf(gone);
    own.append({receiver, std::move(handler)});
    // Receivers that are gone are dropped each time the receivers double, so
    // that the sweeps cost as much as the bindings did.
    if (bindings.byReceiver.size() > 2 * bindings.sweptAt + 16) {
        bindings.byReceiver.removeIf([&gone](const auto &entry) {
            return std::all_of(entry.value().cbegin(), entry.value().cend(), gone);
        });
        bindings.sweptAt = bindings.byReceiver.size();
    }
}

QAction *EditSelectAll()
{
    return EditMenuRegistry::Item(QStringLiteral("EditSelectAll"));
}
