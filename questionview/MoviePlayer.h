#pragma once

#include "model/Movie.h"

#include <QWidget>

class MovieController;
class MovieEngine;

// The movie player of a movie panel: the movie's picture above the 16-pixel
// controller bar. The engine is made when the player is given a movie, so an
// empty player costs nothing; it does not start by itself and does not loop.
class MoviePlayer : public QWidget
{
    Q_OBJECT

public:
    explicit MoviePlayer(QWidget *parent = nullptr);

    // Puts the movie in the player at its start; nothing plays.
    void SetMovie(const MoviePtr &movie);
    MoviePtr Movie() const { return m_movie; }
    // nullptr until the player is given a movie.
    MovieEngine *Engine() const { return m_engine; }
    // Stops playing; does nothing without a movie.
    void Stop();

    MovieController *Controller() const { return m_controller; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    MoviePtr m_movie;
    MovieEngine *m_engine = nullptr;
    MovieController *m_controller = nullptr;
};
