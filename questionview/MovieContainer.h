#pragma once

#include "model/resource.h"

#include <QWidget>

// The panel of a sound or movie attachment: one player with its controller.
// Made at its design size of 568 x 110; the caller embeds it, sets its left,
// top and width, then calls Initialize, which sets its height.
class MovieContainer : public QWidget
{
    Q_OBJECT

public:
    explicit MovieContainer(QWidget *parent = nullptr);

    // Loads the attachment's sound or movie into the player and sizes the
    // panel; an attachment without one leaves the panel 110 high.
    void Initialize(const resourcePtr &r);
    // Stops the player.
    void StopMovie();

signals:
    // The player learnt the movie's size after loading and the panel took a
    // new height; its holder moves what lies below it.
    void HeightChanged(int oldHeight, int newHeight);
};
