/*
 * Turns a left press, drag and release on the small label into link colours and an opening of its
 * address. Other buttons go to the plain label's handlers.
 */
#include "controls/WebLinkSmall.h"

#include "controls/UrlOpener.h"

#include <QMouseEvent>

WebLinkSmall::WebLinkSmall(QWidget *parent)
    : LinkLabel(parent)
{
}

void WebLinkSmall::SetText(const QString &text)
{
    setText(text);
    m_linkAddress = text;
}

void WebLinkSmall::RaiseOpen()
{
    ShowAsLink(LinkColor());
    // The address is reset to the caption before Open is raised, so a holder's Open handler that
    // calls SetLinkAddress has the last word.
    m_linkAddress = text();
    emit Open();
}

void WebLinkSmall::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        CPStaticTextSmall::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    // A true answer from the holder leaves the colour alone. Whatever the answer, the press is
    // still taken, and the release can still open the address.
    if (!emit MouseDown(p.x(), p.y()))
        SetTextColor(PressedColor());
    // Taking the press brings the drag and the release here.
    event->accept();
}

void WebLinkSmall::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        CPStaticTextSmall::mouseMoveEvent(event);
        return;
    }
    // While the button is held, the colour follows the pointer: green on the label, edges
    // included, and blue off it.
    SetTextColor(InsideWithEdges(event->position().toPoint()) ? PressedColor() : LinkColor());
}

void WebLinkSmall::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        CPStaticTextSmall::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    // Strict bounds on the left and top only: with a width of 80, x from 1 to 79 opens. Column 0,
    // row 0 and anything outside do not. The colour goes back to blue either way.
    if (p.x() > 0 && p.x() < width() && p.y() > 0 && p.y() < height())
        UrlOpener::ShowURL(m_linkAddress);
    SetTextColor(LinkColor());
}
