/*
 * Handles the left button itself to show press colours and raise Action. Other buttons go to the
 * big static-text label's handlers.
 */
#include "controls/textLink.h"

#include <QMouseEvent>

textLink::textLink(QWidget *parent)
    : LinkLabel(parent)
{
}

void textLink::RaiseOpen()
{
    ShowAsLink(LinkColor());
    emit Open();
}

void textLink::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        CPStaticTextBig::mousePressEvent(event);
        return;
    }
    // Taking the press brings the drag and the release here.
    SetTextColor(PressedColor());
    event->accept();
}

void textLink::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        CPStaticTextBig::mouseMoveEvent(event);
        return;
    }
    const bool inside = InsideWithEdges(event->position().toPoint());
    // The colour is set only when it changes, so a drag that stays on one side of the edge does
    // not set it again.
    if (!inside && TextColor() != LinkColor())
        SetTextColor(LinkColor());
    else if (inside && TextColor() != PressedColor())
        SetTextColor(PressedColor());
}

void textLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        CPStaticTextBig::mouseReleaseEvent(event);
        return;
    }
    SetTextColor(LinkColor());
    // The colour is reset before the check. Any release that InsideWithEdges accepts, the label's
    // edges included, raises Action.
    if (InsideWithEdges(event->position().toPoint()))
        emit Action();
}
