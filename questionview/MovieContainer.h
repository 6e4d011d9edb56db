#pragma once

#include "controls/EdgeLocks.h"
#include "model/resource.h"

#include <QSize>
#include <QWidget>

class MoviePlayer;

// The panel of a sound or movie attachment: one player with its controller.
// Made at its design size of 568 x 110; the caller embeds it, sets its left,
// top and width, then calls Initialize, which sets its height.
//
// The player learns a movie's size only some time after opening it. Until
// then the panel is as high as for a movie without a picture (a sound stays
// so); when the size arrives the player and the panel take the size it
// gives and the panel reports its new height with HeightChanged.
class MovieContainer : public QWidget
{
    Q_OBJECT

public:
    explicit MovieContainer(QWidget *parent = nullptr);

    // Loads the attachment's sound or movie into the player and sizes the
    // panel; an attachment without one leaves the panel 110 high. A nil
    // attachment raises NilObjectException.
    void Initialize(const resourcePtr &r);
    // Stops the player.
    void StopMovie();

    // At 4, 0; locked to the panel's left and right edges.
    MoviePlayer *MoviePlayer1 = nullptr;

signals:
    // The player learnt the movie's size after loading and the panel took a
    // new height; its holder moves what lies below it.
    void HeightChanged(int oldHeight, int newHeight);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Sizes the player and the panel for a movie of that size.
    void sizeFor(QSize movie);
    void videoSizeLearnt(QSize movie);

    EdgeLocks m_edgeLocks{this};
};
