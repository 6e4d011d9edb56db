#include "controls/textLink.h"

#include <QMouseEvent>

textLink::textLink(QWidget *parent)
    : CPStaticTextBig(parent)
{
}

QColor textLink::TextColor() const
{
    return palette().color(QPalette::WindowText);
}

void textLink::SetTextColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void textLink::RaiseOpen()
{
    SetTextColor(LinkColor());
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    emit Open();
}

bool textLink::insideWithEdges(const QPoint &p) const
{
    return p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height();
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
    const bool inside = insideWithEdges(event->position().toPoint());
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
    if (insideWithEdges(event->position().toPoint()))
        emit Action();
}
