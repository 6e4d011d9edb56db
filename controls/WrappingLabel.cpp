/*
 * Lays the text out with QTextLayout both to measure it (LinesAt) and to paint it, through the
 * same layOut routine. At a given width, the measured lines and the painted lines therefore break
 * the same way.
 */
#include "controls/WrappingLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace {

// The text as a layout takes it: a line feed starts a new line, as in any
// label.
QString laidOutText(QString text)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

WrappingLabel::WrappingLabel(QWidget *parent)
    : QLabel(parent)
{
    // Painting draws the text as plain characters, so the label is kept in plain-text mode.
    setTextFormat(Qt::PlainText);
}

WrappingLabel::Lines WrappingLabel::LinesAt(int width) const
{
    QTextLayout layout(laidOutText(text()), font(), this);
    Lines lines;
    // The total height is already whole pixels from layOut; the first line's own height is rounded
    // up separately.
    lines.height = qCeil(layOut(layout, width));
    lines.count = layout.lineCount();
    if (lines.count > 0)
        lines.firstHeight = qCeil(layout.lineAt(0).height());
    return lines;
}

qreal WrappingLabel::layOut(QTextLayout &layout, int width) const
{
    // Only the horizontal part of the alignment goes to the layout, with left and right resolved
    // for the writing direction. The vertical part is applied when painting.
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    // Between words where it can, inside a word where a whole line cannot
    // hold it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A negative width is treated as 0.
        line.setLineWidth(std::max(width, 0));
        line.setPosition(QPointF(0, y));
        y = qCeil(y + line.height());
    }
    layout.endLayout();
    return y;
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    const QRect room = contentsRect();
    QTextLayout layout(laidOutText(text()), font(), this);
    const qreal height = layOut(layout, room.width());
    qreal top = room.top();
    // Bottom and vertical-centre alignment place the block of lines inside the contents. Text
    // taller than the room starts above the contents' top.
    if (alignment() & Qt::AlignBottom)
        top += room.height() - height;
    else if (alignment() & Qt::AlignVCenter)
        top += (room.height() - height) / 2;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(room.left(), top));
}
