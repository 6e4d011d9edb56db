#pragma once

#include "controls/OpensOnFirstShow.h"

#include <QImage>
#include <QWidget>

class QPainter;

// A canvas that shows the application icon at 64 x 64 pixels: when it opens
// it draws the 128 x 128 icon and its mask scaled into its backdrop. Its
// Paint event lets the holder draw over the backdrop.
class AppIconCanvas : public OpensOnFirstShow<QWidget>
{
    Q_OBJECT

public:
    explicit AppIconCanvas(QWidget *parent = nullptr);

    // The picture drawn behind the holder's painting; null until it opens.
    QImage Backdrop() const { return m_backdrop; }

signals:
    void Paint(QPainter *g);
    void Open();

protected:
    void Event_Open() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_backdrop;
};
