#pragma once

#include "controls/ScopedReplacement.h"

#include <QMenu>

#include <functional>

// A contextual menu: rows of text and separators, opened at the pointer, that
// raises Action with the text of the chosen row. Opening goes through one
// replaceable opener, so that a test sees the menu that would open without
// waiting for a user.
class ContextualMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ContextualMenu(QWidget *parent = nullptr);

    void AddRow(const QString &text);
    void AddSeparator();

    // Shows the menu at the pointer without waiting for the choice; the
    // chosen row arrives later as Action.
    void Open();

    using Opener = std::function<void(QMenu *menu, const QPoint &globalPosition)>;

    // Replaces the opener for the life of the object and puts the previous
    // one back afterwards. Use on the user-interface thread only.
    class ScopedOpener : public ScopedReplacement<Opener>
    {
    public:
        explicit ScopedOpener(Opener opener);
    };

signals:
    void Action(const QString &item);

protected:
    // The menu's handler of a chosen row; raises Action for the holder.
    virtual void Event_Action(const QString &item);
};
