/*
 * Builds a movie panel around one MoviePlayer and keeps their sizes in step. The edge lock
 * stretches the player with the panel's width, and sizeFor asks AttachmentSizes for the player and
 * panel sizes that fit a movie at the current width. Initialize sizes once from whatever size the
 * engine already knows; each later VideoSizeChanged sizes again and reports any change of height.
 */
#include "questionview/MovieContainer.h"

#include "common/RuntimeException.h"
#include "questionview/AttachmentSizes.h"
#include "questionview/MovieEngine.h"
#include "questionview/MoviePlayer.h"

MovieContainer::MovieContainer(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(568, 110);
    MoviePlayer1 = new MoviePlayer(this);
    MoviePlayer1->setGeometry(4, 0, 560, 100);
    m_edgeLocks.Lock(MoviePlayer1, EdgeLocks::LeftRight);
}

void MovieContainer::Initialize(const resourcePtr &r)
{
    if (!r)
        throw NilObjectException(QStringLiteral("MovieContainer.Initialize: r is nil."));
    m_edgeLocks.Follow();
    const MoviePtr m = r->mySoundMovie();
    if (!m)
        return;
    MoviePlayer1->SetMovie(m);
    MovieEngine *engine = MoviePlayer1->Engine();
    // UniqueConnection matters because the player keeps one engine across movies, so a second
    // Initialize would otherwise connect it twice and size twice per change.
    connect(engine, &MovieEngine::VideoSizeChanged, this, &MovieContainer::videoSizeLearnt,
            Qt::UniqueConnection);
    sizeFor(engine->VideoSize());
}

void MovieContainer::StopMovie()
{
    MoviePlayer1->Stop();
}

void MovieContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_edgeLocks.Follow();
}

void MovieContainer::sizeFor(QSize movie)
{
    m_edgeLocks.Follow();
    const QSize player = AttachmentSizes::MoviePlayer(width(), movie);
    MoviePlayer1->setGeometry(4, 0, player.width(), player.height());
    resize(width(), AttachmentSizes::MoviePanelHeight(player.height()));
}

void MovieContainer::videoSizeLearnt(QSize movie)
{
    const int oldHeight = height();
    sizeFor(movie);
    if (height() != oldHeight)
        emit HeightChanged(oldHeight, height());
}
