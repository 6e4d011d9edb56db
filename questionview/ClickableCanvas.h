#pragma once

#include "questionview/BackdropCanvas.h"

#include <QPointer>

// A canvas whose press acts on the radio button or check box it belongs to:
// it selects the radio button, or toggles the check box, when that control
// is enabled. The press is the canvas's whenever a control is associated
// (also a disabled one, or one of another kind) and never reaches the
// canvas's holder; without one it is left to the widgets below.
class ClickableCanvas : public BackdropCanvas
{
    Q_OBJECT

public:
    explicit ClickableCanvas(QWidget *parent = nullptr);

    // The control a press acts on; nullptr for none. Set by the holder.
    QPointer<QWidget> AssociatedControl;

protected:
    // The canvas's own handling of a press at (x, y); true when it takes it.
    virtual bool Event_MouseDown(int x, int y);

    void mousePressEvent(QMouseEvent *event) override;
};
