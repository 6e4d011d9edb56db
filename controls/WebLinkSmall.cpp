#include "controls/WebLinkSmall.h"

#include "controls/UrlOpener.h"

#include <QMouseEvent>

WebLinkSmall::WebLinkSmall(QWidget *parent)
    : CPStaticTextSmall(parent)
{
}

void WebLinkSmall::SetText(const QString &text)
{
    setText(text);
    m_linkAddress = text;
}

QColor WebLinkSmall::TextColor() const
{
    return palette().color(QPalette::WindowText);
}

void WebLinkSmall::SetTextColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void WebLinkSmall::RaiseOpen()
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    SetTextColor(LinkColor());
    m_linkAddress = text();
    setCursor(Qt::PointingHandCursor);
    emit Open();
}

void WebLinkSmall::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        CPStaticTextSmall::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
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
    const QPoint p = event->position().toPoint();
    const bool inside = p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height();
    SetTextColor(inside ? PressedColor() : LinkColor());
}

void WebLinkSmall::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        CPStaticTextSmall::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (p.x() > 0 && p.x() < width() && p.y() > 0 && p.y() < height())
        UrlOpener::ShowURL(m_linkAddress);
    SetTextColor(LinkColor());
}
