#pragma once

#include "controls/CPStaticTextBig.h"
#include "controls/LinkLabel.h"

#include <QColor>

// A label that looks and acts like a link: blue, underlined, with the
// pointing-hand cursor. Pressing it turns it green while the pointer stays on
// it; releasing it on the label, edges included, raises Action for the
// holder, which opens whatever the link stands for.
class textLink : public LinkLabel<CPStaticTextBig>
{
    Q_OBJECT

public:
    explicit textLink(QWidget *parent = nullptr);

    static QColor LinkColor() { return QColor(0, 0, 255); }
    static QColor PressedColor() { return QColor(0, 127, 0); }

signals:
    void Action();

protected:
    // The handler of the Open event of the label: the link's look first,
    // then Open for the holder.
    void RaiseOpen() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
