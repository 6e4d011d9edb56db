#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

// A canvas that shows a picture, its backdrop, at its own size from its
// top-left corner; its Paint event then lets the holder draw over it. What a
// question panel shows of its texts and review marks is drawn once into such
// backdrops. Takes no focus.
class BackdropCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit BackdropCanvas(QWidget *parent = nullptr);

    QImage Backdrop() const { return m_backdrop; }
    // Shows the picture. One of black ink on transparent is kept as its
    // alpha alone (Format_Alpha8), which draws the same in a quarter of the
    // memory; Backdrop then gives that form.
    void SetBackdrop(const QImage &picture);

signals:
    void Paint(QPainter *g);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_backdrop;
};
