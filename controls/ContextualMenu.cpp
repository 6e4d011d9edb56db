/*
 * Turns a QMenu into a menu of text rows that reports the chosen row's text as Action, opening it
 * at the pointer through one shared, replaceable opener.
 */
#include "controls/ContextualMenu.h"

#include <QCursor>

namespace {

ContextualMenu::Opener &currentOpener()
{
    // The default opener's popup returns at once, so Open never waits for the choice.
    static ContextualMenu::Opener opener = [](QMenu *menu, const QPoint &globalPosition) {
        menu->popup(globalPosition);
    };
    return opener;
}

} // namespace

ContextualMenu::ContextualMenu(QWidget *parent)
    : QMenu(parent)
{
    connect(this, &QMenu::triggered, this, [this](QAction *row) { Event_Action(row->text()); });
}

void ContextualMenu::AddRow(const QString &text)
{
    addAction(text);
}

void ContextualMenu::AddSeparator()
{
    addSeparator();
}

void ContextualMenu::Open()
{
    currentOpener()(this, QCursor::pos());
}

void ContextualMenu::Event_Action(const QString &item)
{
    emit Action(item);
}

ContextualMenu::ScopedOpener::ScopedOpener(Opener opener)
    : ScopedReplacement(currentOpener(), std::move(opener))
{
}
