/*
 * On first show, Event_Open renders the icon into a 64 x 64 backdrop, takes its transparency from
 * the inverted mask, and then raises Open. paintEvent draws that backdrop and then raises Paint,
 * so the holder draws on top of it.
 */
#include "controls/AppIconCanvas.h"

#include "controls/PictureResources.h"

#include <QPainter>

AppIconCanvas::AppIconCanvas(QWidget *parent)
    : OpensOnFirstShow<QWidget>(parent)
{
}

void AppIconCanvas::Event_Open()
{
    const QRect source(0, 0, 128, 128);
    const QRect target(0, 0, 64, 64);

    QImage picture(target.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        QPainter g(&picture);
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        // Only the top-left 128 x 128 of the icon picture is scaled down into the 64 x 64 target.
        g.drawImage(target, MacIconPicture(), source);
    }

    // The mask is black where the icon is opaque and white where it is not;
    // without one the icon stays opaque.
    const QImage mask = MacMask();
    if (!mask.isNull()) {
        QImage alpha = mask.copy(source)
                           .scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_Grayscale8);
        // Inverting turns the mask's black, where the icon is opaque, into 255, which
        // setAlphaChannel reads as full opacity.
        alpha.invertPixels();
        picture.setAlphaChannel(alpha);
    }

    m_backdrop = picture;
    update();
    // Raised after the backdrop is stored, so the holder's Open handler can already read Backdrop.
    emit Open();
}

void AppIconCanvas::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    if (!m_backdrop.isNull())
        g.drawImage(0, 0, m_backdrop);
    emit Paint(&g);
}
