/*
 * A plain-text label that, on first show, takes the standard text size when FontPresets::Apply
 * agrees, then raises Open through RaiseOpen.
 */
#include "controls/CPStaticTextBig.h"

#include "controls/FontPresets.h"

CPStaticTextBig::CPStaticTextBig(QWidget *parent)
    : OpensOnFirstShow<QLabel>(parent)
{
    setTextFormat(Qt::PlainText);
}

void CPStaticTextBig::Event_Open()
{
    if (FontPresets::Apply()) {
        FontPresets::SetDefaultTextSize(this);
    }
    RaiseOpen();
}

void CPStaticTextBig::RaiseOpen()
{
    emit Open();
}
