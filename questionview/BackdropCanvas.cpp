#include "questionview/BackdropCanvas.h"

#include <QPainter>

BackdropCanvas::BackdropCanvas(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void BackdropCanvas::SetBackdrop(const QImage &picture)
{
    m_backdrop = picture;
    update();
}

void BackdropCanvas::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    if (!m_backdrop.isNull())
        g.drawImage(QPoint(0, 0), m_backdrop);
    emit Paint(&g);
}
