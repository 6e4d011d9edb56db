/*
 * A radio button that, on first show, takes the standard text size when FontPresets::Apply agrees,
 * then raises Open through RaiseOpen.
 */
#include "controls/CPRadioButtonBig.h"

#include "controls/FontPresets.h"

CPRadioButtonBig::CPRadioButtonBig(QWidget *parent)
    : OpensOnFirstShow<QRadioButton>(parent)
{
}

void CPRadioButtonBig::Event_Open()
{
    if (FontPresets::Apply()) {
        FontPresets::SetDefaultTextSize(this);
    }
    RaiseOpen();
}

void CPRadioButtonBig::RaiseOpen()
{
    emit Open();
}
