#pragma once

#include "questionview/MovieEngine.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

// The program's movie engine: a QMediaPlayer on Qt Multimedia's FFmpeg
// back end, its picture in a QVideoWidget and its sound through the default
// audio output.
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
    QSize VideoSize() const override;

    // Chooses the FFmpeg back end unless the user chose one; it takes effect
    // only before Qt Multimedia's first use in the process.
    static void PrepareBackend();

private:
    void learnVideoSize(QSize size);

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoWidget *m_video = nullptr;
    QSize m_videoSize;
};
