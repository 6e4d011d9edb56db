/*
 * Paints one image either unscaled from the top-left corner or smoothly scaled to the widget's
 * rect; SetPicture stores it and schedules a repaint.
 */
#include "testwindow/PictureCanvas.h"

#include <QPainter>

PictureCanvas::PictureCanvas(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PictureCanvas::SetPicture(const QImage &picture, Drawing drawing)
{
    m_picture = picture;
    m_drawing = drawing;
    update();
}

void PictureCanvas::paintEvent(QPaintEvent *)
{
    // A null image paints nothing.
    if (m_picture.isNull())
        return;
    QPainter g(this);
    if (m_drawing == Stretched) {
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(rect(), m_picture, m_picture.rect());
    } else {
        g.drawImage(0, 0, m_picture);
    }
}
