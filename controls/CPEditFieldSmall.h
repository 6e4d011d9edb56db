#pragma once

#include "controls/SelectAllField.h"

// An edit field that takes the text size 11 (its font stays) when it opens on a
// system older than Mac OS X. Otherwise (General::IsMacOSX()) it keeps the font
// its holder gave it. The SelectAllField's own opening work comes first; after
// the preset the control raises Open for its holder.
class CPEditFieldSmall : public SelectAllField
{
    Q_OBJECT

public:
    explicit CPEditFieldSmall(bool multiLine = false, QWidget *parent = nullptr);

protected:
    void RaiseOpen() override;
};
