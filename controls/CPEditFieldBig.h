#pragma once

#include "controls/SelectAllField.h"

// An edit field that takes the platform's standard text size when it opens on a
// system older than Mac OS X. Otherwise (General::IsMacOSX()) it keeps the font
// its holder gave it. The SelectAllField's own opening work comes first; after
// the preset the control raises Open for its holder.
class CPEditFieldBig : public SelectAllField
{
    Q_OBJECT

public:
    explicit CPEditFieldBig(bool multiLine = false, QWidget *parent = nullptr);

protected:
    void RaiseOpen() override;
};
