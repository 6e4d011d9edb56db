#include "controls/EditMenuRegistry.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>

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

struct Registry
{
    QHash<QString, RegisteredItem> items;
    QHash<QString, QList<Binding>> handlers;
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
        // Copied: a handler may bind or unbind others.
        const QList<Binding> bindings = registry().handlers.value(k);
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
    QList<Binding> &bindings = registry().handlers[key(name)];
    // Bindings of receivers that are gone are dropped as new ones come.
    bindings.removeIf([](const Binding &b) { return b.receiver.isNull(); });
    bindings.append({receiver, std::move(handler)});
}

QAction *EditSelectAll()
{
    return EditMenuRegistry::Item(QStringLiteral("EditSelectAll"));
}
