/*
 * Places the engine's video widget above a MovieController bar. The engine is created on the first
 * non-null movie and handed to the bar at that moment; later movies reopen the same engine.
 */
#include "questionview/MoviePlayer.h"

#include "questionview/MovieController.h"
#include "questionview/MovieEngine.h"

#include <algorithm>

MoviePlayer::MoviePlayer(QWidget *parent)
    : QWidget(parent)
{
    m_controller = new MovieController(this);
    layOut();
}

void MoviePlayer::SetMovie(const MoviePtr &movie)
{
    m_movie = movie;
    if (!movie)
        return;
    if (!m_engine) {
        m_engine = MovieEngine::Create(this);
        m_controller->SetEngine(m_engine);
        // Laid out again because the video widget exists only once the engine does.
        layOut();
    }
    m_engine->Open(movie->Path());
    m_engine->SetPosition(0);
}

void MoviePlayer::Stop()
{
    if (m_engine)
        m_engine->Stop();
}

void MoviePlayer::resizeEvent(QResizeEvent *)
{
    layOut();
}

void MoviePlayer::layOut()
{
    const int bar = MovieController::BarHeight;
    const int pictureHeight = std::max(height() - bar, 0);
    if (QWidget *video = m_engine ? m_engine->VideoWidget() : nullptr)
        video->setGeometry(0, 0, width(), pictureHeight);
    m_controller->setGeometry(0, pictureHeight, width(), bar);
}
