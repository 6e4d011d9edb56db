#include "questionview/BackdropCanvas.h"

#include <QPainter>

namespace {

// A picture of black ink on transparent, as most texts are drawn, kept as
// its alpha alone: a quarter of the memory, and drawn just the same. Any
// other picture is kept as it is.
QImage compact(const QImage &picture)
{
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        return picture;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) != 0)
                return picture;
        }
    }
    return picture.convertToFormat(QImage::Format_Alpha8);
}

} // namespace

BackdropCanvas::BackdropCanvas(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void BackdropCanvas::SetBackdrop(const QImage &picture)
{
    m_backdrop = compact(picture);
    update();
}

void BackdropCanvas::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    if (!m_backdrop.isNull())
        g.drawImage(QPoint(0, 0), m_backdrop);
    emit Paint(&g);
}
