#include "controls/CPPopupMenuSmall.h"

#include "controls/FontPresets.h"

CPPopupMenuSmall::CPPopupMenuSmall(QWidget *parent)
    : OpensOnFirstShow<QComboBox>(parent)
{
}

void CPPopupMenuSmall::Event_Open()
{
    if (FontPresets::Apply()) {
        FontPresets::SetTextFont(this, QStringLiteral("Geneva"));
        FontPresets::SetTextSize(this, 10);
    }
    RaiseOpen();
}

void CPPopupMenuSmall::RaiseOpen()
{
    emit Open();
}
