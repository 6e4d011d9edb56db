#include "controls/CPEditFieldSmall.h"

#include "controls/FontPresets.h"

CPEditFieldSmall::CPEditFieldSmall(bool multiLine, QWidget *parent)
    : SelectAllField(multiLine, parent)
{
}

// The handler of the Open event that SelectAllField raises after its own work.
void CPEditFieldSmall::RaiseOpen()
{
    if (FontPresets::Apply()) {
        FontPresets::SetTextSize(this, 11);
    }
    emit Open();
}
