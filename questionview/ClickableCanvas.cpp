/*
 * Turns a press on the canvas into a press on its associated radio button or check box. The mouse
 * handler accepts the event only when Event_MouseDown reports it taken.
 */
#include "questionview/ClickableCanvas.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QRadioButton>

ClickableCanvas::ClickableCanvas(QWidget *parent)
    : BackdropCanvas(parent)
{
}

bool ClickableCanvas::Event_MouseDown(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    QWidget *control = AssociatedControl.data();
    // Taken whenever any control is set, even a disabled one or one of another kind.
    const bool taken = control != nullptr;
    if (auto *radio = qobject_cast<QRadioButton *>(control)) {
        if (radio->isEnabled())
            radio->setChecked(true);
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        if (check->isEnabled())
            check->setChecked(!check->isChecked());
    }
    return taken;
}

void ClickableCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (Event_MouseDown(p.x(), p.y()))
        event->accept();
    else
        event->ignore();
}
