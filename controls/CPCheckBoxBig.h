#pragma once

#include "controls/OpensOnFirstShow.h"

#include <QCheckBox>

// A check box that takes the platform's standard text size when it opens on a
// system older than Mac OS X. Otherwise (General::IsMacOSX()) it keeps the font
// its holder gave it. Then it raises Open for its holder.
class CPCheckBoxBig : public OpensOnFirstShow<QCheckBox>
{
    Q_OBJECT

public:
    explicit CPCheckBoxBig(QWidget *parent = nullptr);

signals:
    void Open();

protected:
    void Event_Open() override;
    // Raises Open for the holder; a subclass that handles the control's Open
    // does its own work here and then raises Open itself.
    virtual void RaiseOpen();
};
