#include "questionview/BackdropCanvas.h"

#include <QPainter>
#include <QTest>

// What a canvas keeps of its backdrop and how it draws it: a picture of
// black ink on transparent is kept as its alpha alone, and draws the same.
class tst_BackdropCanvas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptCompactAndDrawnTheSame_data();
    void keptCompactAndDrawnTheSame();
};

namespace {

// A text drawn in ink on a picture of that format, filled with ground first.
QImage textPicture(QImage::Format format, const QColor &ground, const QColor &ink)
{
    QImage picture(160, 24, format);
    picture.fill(ground);
    QPainter g(&picture);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(ink);
    g.drawText(QRect(0, 0, 160, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Which river?"));
    g.drawLine(QPointF(0.5, 22.3), QPointF(150.2, 20.7));
    return picture;
}

} // namespace

Q_DECLARE_METATYPE(QImage::Format)

void tst_BackdropCanvas::keptCompactAndDrawnTheSame_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QImage::Format>("kept");
    QTest::newRow("black ink on transparent")
        << textPicture(QImage::Format_ARGB32_Premultiplied, Qt::transparent, Qt::black) << QImage::Format_Alpha8;
    QTest::newRow("coloured ink on transparent")
        << textPicture(QImage::Format_ARGB32_Premultiplied, Qt::transparent, QColor(200, 0, 0))
        << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("black ink on white")
        << textPicture(QImage::Format_ARGB32_Premultiplied, Qt::white, Qt::black)
        << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("an opaque picture of 16 bits")
        << textPicture(QImage::Format_RGB16, Qt::white, Qt::black) << QImage::Format_RGB16;
}

void tst_BackdropCanvas::keptCompactAndDrawnTheSame()
{
    QFETCH(QImage, picture);
    QFETCH(QImage::Format, kept);

    BackdropCanvas canvas;
    canvas.resize(picture.size());
    canvas.SetBackdrop(picture);
    QCOMPARE(canvas.Backdrop().format(), kept);
    QCOMPARE(canvas.Backdrop().size(), picture.size());

    // What the canvas paints over a white page, against the picture itself.
    QImage expected(picture.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    {
        QPainter g(&expected);
        g.drawImage(QPoint(0, 0), picture);
    }
    QImage shown(picture.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::white);
    canvas.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(shown, expected);
}

QTEST_MAIN(tst_BackdropCanvas)
#include "tst_backdropcanvas.moc"
