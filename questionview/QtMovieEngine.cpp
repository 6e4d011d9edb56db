/*
 * Puts a QMediaPlayer behind the MovieEngine interface. The constructor picks the back end, builds
 * the player, adds a sound output only when the machine lists one, and adds a video widget. It
 * then turns the player's signals into MovieEngine signals. The video size can come from the sink
 * or from the metadata, and learnVideoSize passes on each new size once. The loaded and picture
 * state is reported through reportContent only when it changes. The list of audio outputs comes
 * from a replaceable function-local static source, which ScopedAudioOutputs swaps for as long as
 * it lives.
 */
#include "questionview/QtMovieEngine.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

QtMovieEngine::AudioOutputsSource &currentAudioOutputs()
{
    // Made on first use and shared by AudioOutputs and ScopedAudioOutputs. The default asks
    // QMediaDevices each time it is called, so the list is the one the machine has at that moment.
    static QtMovieEngine::AudioOutputsSource source = [] { return QMediaDevices::audioOutputs(); };
    return source;
}

} // namespace

QtMovieEngine::QtMovieEngine(QWidget *videoParent)
    : MovieEngine(videoParent)
{
    // Runs before the QMediaPlayer below is made, so the back end is chosen before this
    // constructor first uses Qt Multimedia.
    PrepareBackend();
    m_player = new QMediaPlayer(this);
    const QList<QAudioDevice> outputs = AudioOutputs();
    if (!outputs.isEmpty()) {
        const QAudioDevice preferred = QMediaDevices::defaultAudioOutput();
        // The default output is used when it is in the list; otherwise the first listed device is
        // used. For example, if a test source lists only one device and it is not the default,
        // that device is used.
        m_audio = new QAudioOutput(outputs.contains(preferred) ? preferred : outputs.first(), this);
        m_player->setAudioOutput(m_audio);
        // Connected only when a sound output exists. Without one, IsMuted stays false and this
        // signal never fires.
        connect(m_audio, &QAudioOutput::mutedChanged, this, &MovieEngine::MutedChanged);
    }
    // Parented to videoParent rather than to the engine, so the widget's lifetime follows that
    // parent.
    m_video = new QVideoWidget(videoParent);
    m_player->setVideoOutput(m_video);

    // The sink announces a new size while it holds its own lock (stopping a
    // playing movie does so); asking it for the size at once would wait for
    // that lock for ever, so the size is read once the announcement is over.
    connect(m_video->videoSink(), &QVideoSink::videoSizeChanged, this,
            [this] { learnVideoSize(m_video->videoSink()->videoSize()); }, Qt::QueuedConnection);
    connect(m_player, &QMediaPlayer::metaDataChanged, this, [this] {
        // The metadata can give a resolution before any frame arrives. When no resolution is
        // present, toSize gives an invalid size, and learnVideoSize drops it.
        learnVideoSize(m_player->metaData().value(QMediaMetaData::Resolution).toSize());
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                emit PlayingChanged(state == QMediaPlayer::PlayingState);
            });
    connect(m_player, &QMediaPlayer::positionChanged, this, &MovieEngine::PositionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &MovieEngine::DurationChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &message) { emit Failed(message); });
    // Both the media status and the video flag feed reportContent, because HasPicture depends on
    // both.
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtMovieEngine::reportContent);
    connect(m_player, &QMediaPlayer::hasVideoChanged, this, &QtMovieEngine::reportContent);
}

void QtMovieEngine::PrepareBackend()
{
    // Set only when unset, so a back end already chosen in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

QList<QAudioDevice> QtMovieEngine::AudioOutputs()
{
    return currentAudioOutputs()();
}

QtMovieEngine::ScopedAudioOutputs::ScopedAudioOutputs(AudioOutputsSource source)
    : ScopedReplacement(currentAudioOutputs(), std::move(source))
{
}

void QtMovieEngine::Open(const QString &path)
{
    m_player->setSource(QUrl::fromLocalFile(path));
}

QWidget *QtMovieEngine::VideoWidget() const
{
    return m_video;
}

void QtMovieEngine::Play()
{
    m_player->play();
}

void QtMovieEngine::Pause()
{
    m_player->pause();
}

void QtMovieEngine::Stop()
{
    m_player->stop();
}

bool QtMovieEngine::IsPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void QtMovieEngine::SetPosition(qint64 position)
{
    m_player->setPosition(position);
}

qint64 QtMovieEngine::Position() const
{
    return m_player->position();
}

qint64 QtMovieEngine::Duration() const
{
    return m_player->duration();
}

void QtMovieEngine::SetMuted(bool muted)
{
    if (m_audio)
        m_audio->setMuted(muted);
}

bool QtMovieEngine::IsMuted() const
{
    return m_audio && m_audio->isMuted();
}

bool QtMovieEngine::HasAudioOutput() const
{
    return m_audio != nullptr;
}

bool QtMovieEngine::IsLoaded() const
{
    // Once the media has loaded it stays loaded through buffering, stalls and its end. No media,
    // media still loading and invalid media do not count as loaded.
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia:
        return true;
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::InvalidMedia:
        break;
    }
    return false;
}

bool QtMovieEngine::HasPicture() const
{
    return IsLoaded() && m_player->hasVideo();
}

QSize QtMovieEngine::VideoSize() const
{
    return m_videoSize;
}

void QtMovieEngine::learnVideoSize(QSize size)
{
    // Sizes with a zero or negative side are dropped, and so are repeats. The sink and the
    // metadata can both report the same size, and VideoSizeChanged still fires once for it.
    if (size.isEmpty() || size == m_videoSize)
        return;
    m_videoSize = size;
    emit VideoSizeChanged(size);
}

void QtMovieEngine::reportContent()
{
    const bool loaded = IsLoaded();
    const bool picture = HasPicture();
    // For example, a change from buffering to buffered media leaves both values true, so no signal
    // is sent.
    if (loaded == m_loaded && picture == m_picture)
        return;
    m_loaded = loaded;
    m_picture = picture;
    emit ContentChanged();
}
