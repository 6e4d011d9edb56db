#pragma once

#include "controls/OpensOnFirstShow.h"

#include <QComboBox>

// A pop-up menu that takes the font "Geneva" at 10 pixels when it opens on a
// system older than Mac OS X. Otherwise (General::IsMacOSX()) it keeps the font
// its holder gave it. Then it raises Open for its holder.
//
// A key pressed while the menu is closed is offered to the holder first, as
// its text (Keyboard::KeyText): when KeyDown answers true the key is the
// holder's and the menu never sees it.
class CPPopupMenuSmall : public OpensOnFirstShow<QComboBox>
{
    Q_OBJECT

public:
    explicit CPPopupMenuSmall(QWidget *parent = nullptr);

signals:
    void Open();
    bool KeyDown(const QString &key);

protected:
    void Event_Open() override;
    // Raises Open for the holder; a subclass that handles the control's Open
    // does its own work here and then raises Open itself.
    virtual void RaiseOpen();
    virtual bool Event_KeyDown(const QString &key);

    void keyPressEvent(QKeyEvent *event) override;
};
