#include "controls/CPEditFieldBig.h"

#include "controls/FontPresets.h"

CPEditFieldBig::CPEditFieldBig(bool multiLine, QWidget *parent)
    : SelectAllField(multiLine, parent)
{
}

// The handler of the Open event that SelectAllField raises after its own work.
void CPEditFieldBig::RaiseOpen()
{
    if (FontPresets::Apply()) {
        FontPresets::SetDefaultTextSize(this);
    }
    emit Open();
}
