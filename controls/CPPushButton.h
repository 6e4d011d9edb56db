#pragma once

#include "controls/OpensOnFirstShow.h"

#include <QPushButton>

// A push button that takes the platform's standard text size when it opens on a
// system older than Mac OS X. Otherwise (General::IsMacOSX()) it keeps the font
// its holder gave it. Then it raises Open for its holder.
class CPPushButton : public OpensOnFirstShow<QPushButton>
{
    Q_OBJECT

public:
    explicit CPPushButton(QWidget *parent = nullptr);

signals:
    void Open();

protected:
    void Event_Open() override;
    // Raises Open for the holder; a subclass that handles the control's Open
    // does its own work here and then raises Open itself.
    virtual void RaiseOpen();
};
