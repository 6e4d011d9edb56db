#include "controls/CPListboxSmall.h"

#include "controls/FontPresets.h"

CPListboxSmall::CPListboxSmall(QWidget *parent)
    : CellEventsListbox(parent)
{
}

// The handler of the Open event that CellEventsListbox raises after its own work.
void CPListboxSmall::RaiseOpen()
{
    if (FontPresets::Apply()) {
        FontPresets::SetTextFont(this, QStringLiteral("Geneva"));
        FontPresets::SetTextSize(this, 10);
    }
    emit Open();
}
