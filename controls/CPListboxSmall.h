#pragma once

#include "controls/CellEventsListbox.h"

// A cell-events list box that takes the font "Geneva" at 10 pixels when it
// opens on a system older than Mac OS X. Otherwise (General::IsMacOSX()) it
// keeps the font its holder gave it. The CellEventsListbox's own opening work
// comes first; after the preset the control raises Open for its holder.
class CPListboxSmall : public CellEventsListbox
{
    Q_OBJECT

public:
    explicit CPListboxSmall(QWidget *parent = nullptr);

protected:
    void RaiseOpen() override;
};
