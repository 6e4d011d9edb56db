/*
 * On first show it takes the standard text size when FontPresets::Apply agrees, then raises Open
 * through the overridable RaiseOpen.
 */
#include "controls/CPCheckBoxBig.h"

#include "controls/FontPresets.h"

CPCheckBoxBig::CPCheckBoxBig(QWidget *parent)
    : OpensOnFirstShow<QCheckBox>(parent)
{
}

void CPCheckBoxBig::Event_Open()
{
    if (FontPresets::Apply()) {
        FontPresets::SetDefaultTextSize(this);
    }
    RaiseOpen();
}

void CPCheckBoxBig::RaiseOpen()
{
    emit Open();
}
