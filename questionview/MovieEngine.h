#pragma once

#include "controls/ScopedReplacement.h"

#include <QObject>
#include <QSize>

#include <functional>

class QWidget;

// What plays the sound or movie of a movie panel. The program's engine is Qt
// Multimedia (QtMovieEngine); tests put an engine of their own in its place
// through ScopedFactory, so that a movie panel can be driven without a sound
// device or a decoder, and can be told a movie's size at any moment.
class MovieEngine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens the file as the engine's movie; nothing starts playing.
    virtual void Open(const QString &path) = 0;
    // The widget the picture is shown in, made by the engine in the
    // videoParent it was created with; nullptr for an engine without one.
    virtual QWidget *VideoWidget() const = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Stops playing and goes back to the start.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;

    // Positions and lengths in milliseconds; 0 while not known.
    virtual void SetPosition(qint64 position) = 0;
    virtual qint64 Position() const = 0;
    virtual qint64 Duration() const = 0;

    virtual void SetMuted(bool muted) = 0;
    virtual bool IsMuted() const = 0;
    // Whether the machine has an audio output for the engine to play
    // through. Without one (a machine with no audio device) a movie's picture
    // plays alone, and a sound cannot be played at all.
    virtual bool HasAudioOutput() const = 0;

    // Whether the engine has read the opened file and knows what it holds;
    // false until then and when the file cannot be read.
    virtual bool IsLoaded() const = 0;
    // Whether the opened file has a picture: a movie has one, a sound has
    // none. False until the file is loaded.
    virtual bool HasPicture() const = 0;

    // The movie's own size: empty for a sound, and until the engine has
    // learnt it (a movie's size is known only some time after opening).
    virtual QSize VideoSize() const = 0;

    // A new engine from the current factory, its picture shown in a widget
    // it makes in videoParent, which also owns the engine.
    static MovieEngine *Create(QWidget *videoParent);
    using Factory = std::function<MovieEngine *(QWidget *videoParent)>;
    // Replaces the factory for the life of the object (a test's engines)
    // and puts the previous one back afterwards. User-interface thread only.
    class ScopedFactory : public ScopedReplacement<Factory>
    {
    public:
        explicit ScopedFactory(Factory factory);
    };

signals:
    void VideoSizeChanged(QSize size);
    void PlayingChanged(bool playing);
    void PositionChanged(qint64 position);
    void DurationChanged(qint64 duration);
    void MutedChanged(bool muted);
    // IsLoaded or HasPicture changed.
    void ContentChanged();
    // The movie cannot be played; the message says why.
    void Failed(const QString &message);
};
