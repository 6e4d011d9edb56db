#pragma once

#include "controls/ScopedReplacement.h"
#include "questionview/MovieEngine.h"

#include <QList>

#include <functional>

class QAudioDevice;
class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

// The program's movie engine: a QMediaPlayer on Qt Multimedia's FFmpeg
// back end, its picture in a QVideoWidget and its sound through the default
// audio output. On a machine without any audio output the player gets no
// sound output at all (the back end would otherwise write to a device that
// does not exist, in its own thread, and take the reader down with it); a
// sound played there would run on a clock that barely moves, so it is not
// started (MovieController asks HasAudioOutput and HasPicture).
class QtMovieEngine : public MovieEngine
{
    Q_OBJECT

public:
    explicit QtMovieEngine(QWidget *videoParent);

    void Open(const QString &path) override;
    QWidget *VideoWidget() const override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsPlaying() const override;
    void SetPosition(qint64 position) override;
    qint64 Position() const override;
    qint64 Duration() const override;
    void SetMuted(bool muted) override;
    bool IsMuted() const override;
    bool HasAudioOutput() const override;
    bool IsLoaded() const override;
    bool HasPicture() const override;
    QSize VideoSize() const override;

    // Chooses the FFmpeg back end unless the user chose one; it takes effect
    // only before Qt Multimedia's first use in the process.
    static void PrepareBackend();

    // The audio outputs of the machine, as an engine made now sees them:
    // QMediaDevices::audioOutputs() unless a test put a list in its place.
    static QList<QAudioDevice> AudioOutputs();
    using AudioOutputsSource = std::function<QList<QAudioDevice>()>;
    // Replaces the machine's list for the life of the object and puts the
    // previous source back afterwards. User-interface thread only.
    class ScopedAudioOutputs : public ScopedReplacement<AudioOutputsSource>
    {
    public:
        explicit ScopedAudioOutputs(AudioOutputsSource source);
    };

private:
    void learnVideoSize(QSize size);
    // Emits ContentChanged when IsLoaded or HasPicture no longer says what
    // was last reported.
    void reportContent();

    QMediaPlayer *m_player = nullptr;
    // nullptr when the machine has no audio output.
    QAudioOutput *m_audio = nullptr;
    QVideoWidget *m_video = nullptr;
    QSize m_videoSize;
    bool m_loaded = false;
    bool m_picture = false;
};
