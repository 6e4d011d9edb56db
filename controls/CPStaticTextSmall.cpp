/*
 * A plain-text label that, on first show, switches to Geneva at size 10 when FontPresets::Apply
 * agrees, then raises Open through RaiseOpen.
 */
#include "controls/CPStaticTextSmall.h"

#include "controls/FontPresets.h"

CPStaticTextSmall::CPStaticTextSmall(QWidget *parent)
    : OpensOnFirstShow<QLabel>(parent)
{
    setTextFormat(Qt::PlainText);
}

void CPStaticTextSmall::Event_Open()
{
    if (FontPresets::Apply()) {
        FontPresets::SetTextFont(this, QStringLiteral("Geneva"));
        FontPresets::SetTextSize(this, 10);
    }
    RaiseOpen();
}

void CPStaticTextSmall::RaiseOpen()
{
    emit Open();
}
