/*
 * On first show the combo box switches to Geneva at size 10 when FontPresets::Apply agrees, then
 * raises Open. Each key press with a text form goes to the holder's KeyDown before the combo box
 * sees it.
 */
#include "controls/CPPopupMenuSmall.h"

#include "controls/FontPresets.h"
#include "controls/Keyboard.h"

#include <QKeyEvent>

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

bool CPPopupMenuSmall::Event_KeyDown(const QString &key)
{
    return emit KeyDown(key);
}

void CPPopupMenuSmall::keyPressEvent(QKeyEvent *event)
{
    const QString key = Keyboard::KeyText(*event);
    // Keys with no text form, and keys the holder declines, fall through to the QComboBox
    // handling; a KeyDown with nothing connected answers false.
    if (!key.isEmpty() && Event_KeyDown(key)) {
        event->accept();
        return;
    }
    OpensOnFirstShow<QComboBox>::keyPressEvent(event);
}
