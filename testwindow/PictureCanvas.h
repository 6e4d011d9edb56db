#pragma once

#include <QImage>
#include <QWidget>

// A canvas that shows one picture: as its backdrop, at its own size from the
// top-left corner, or stretched over the whole canvas. Used for the header's
// instructions and for the pieces of the shadow around the full-screen page.
class PictureCanvas : public QWidget
{
    Q_OBJECT

public:
    enum Drawing { AsBackdrop, Stretched };

    explicit PictureCanvas(QWidget *parent = nullptr);

    QImage Picture() const { return m_picture; }
    Drawing DrawingMode() const { return m_drawing; }
    void SetPicture(const QImage &picture, Drawing drawing);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    Drawing m_drawing = AsBackdrop;
};
