/*
 * On first show it takes the standard text size when FontPresets::Apply agrees, then raises Open
 * through the overridable RaiseOpen.
 */
#include "controls/CPPushButton.h"

#include "controls/FontPresets.h"

CPPushButton::CPPushButton(QWidget *parent)
    : OpensOnFirstShow<QPushButton>(parent)
{
}

void CPPushButton::Event_Open()
{
    if (FontPresets::Apply()) {
        FontPresets::SetDefaultTextSize(this);
    }
    RaiseOpen();
}

void CPPushButton::RaiseOpen()
{
    emit Open();
}
