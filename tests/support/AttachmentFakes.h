#pragma once

#include "questionview/HTMLViewer.h"
#include "questionview/MovieEngine.h"
#include "questionview/QuestionHost.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

// What the attachment panels' tests put in place of the window that holds
// the panels, the browser engine and the movie engine.

// A host that records the calls the panels make of it.
class RecordingHost : public QuestionHost
{
public:
    bool HandleKey(int, bool) override { return false; }
    void SetLastSelectedField(TextField *) override {}
    void UpdateWordBank(const QString &, const QString &) override {}
    QWidget *BrowserParent() override { return browserParent; }
    void ReleaseKeyboard() override { calls.append(QStringLiteral("release")); }
    void RetakeKeyboard() override { calls.append(QStringLiteral("retake")); }

    QWidget *browserParent = nullptr;
    QStringList calls;
};

// A viewer that loads nothing: it records what it was asked to load and
// lets a test play the page's part (a navigation, a title, a new window).
class FakeViewer : public HTMLViewer
{
    Q_OBJECT

public:
    explicit FakeViewer(QWidget *parent = nullptr) : HTMLViewer(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        made().append(this);
    }

    // Every fake viewer made so far in the test that is still alive.
    static QList<QPointer<FakeViewer>> &made()
    {
        static QList<QPointer<FakeViewer>> viewers;
        return viewers;
    }

    // The page goes somewhere (a click on a link, a script): the viewer's
    // filter decides, as the engine's page would ask it. True when it went.
    bool Navigate(const QUrl &url, bool mainFrame)
    {
        if (!AcceptNavigation(url, mainFrame))
            return false;
        if (mainFrame)
            loaded.append(url);
        return true;
    }
    void ReportTitle(const QString &title) { emit TitleChanged(title); }

    void Copy() override { commands.append(QStringLiteral("copy")); }
    void Paste() override { commands.append(QStringLiteral("paste")); }
    void SelectAll() override { commands.append(QStringLiteral("selectAll")); }
    void Cut() override { commands.append(QStringLiteral("cut")); }
    void Clear() override { commands.append(QStringLiteral("clear")); }

    QList<QUrl> loaded;
    QStringList commands;

protected:
    void Load(const QUrl &url) override { loaded.append(url); }
};

// Installs FakeViewer as the browser windows' viewer for the life of the
// object.
struct FakeViewers
{
    FakeViewers() { FakeViewer::made().clear(); }
    ~FakeViewers() { FakeViewer::made().clear(); }
    HTMLViewer::ScopedFactory factory{[](QWidget *parent) { return new FakeViewer(parent); }};
};

// A movie engine that plays nothing: it records what it was told and lets a
// test report what the file holds and the movie's size when it likes, as the
// real engine does some time after opening.
class FakeMovieEngine : public MovieEngine
{
    Q_OBJECT

public:
    explicit FakeMovieEngine(QWidget *videoParent) : MovieEngine(videoParent) {}

    void Open(const QString &path) override
    {
        calls.append(QStringLiteral("open ") + path);
        if (loaded) {
            loaded = false;
            picture = false;
            emit ContentChanged();
        }
    }
    QWidget *VideoWidget() const override { return nullptr; }
    void Play() override { setPlaying(true); }
    void Pause() override { setPlaying(false); }
    void Stop() override
    {
        calls.append(QStringLiteral("stop"));
        setPlaying(false);
        SetPosition(0);
    }
    bool IsPlaying() const override { return playing; }
    void SetPosition(qint64 p) override
    {
        calls.append(QStringLiteral("position %1").arg(p));
        position = p;
        emit PositionChanged(p);
    }
    qint64 Position() const override { return position; }
    qint64 Duration() const override { return duration; }
    void SetMuted(bool m) override
    {
        muted = m;
        emit MutedChanged(m);
    }
    bool IsMuted() const override { return muted; }
    bool HasAudioOutput() const override { return audioOutput; }
    bool IsLoaded() const override { return loaded; }
    bool HasPicture() const override { return loaded && picture; }
    QSize VideoSize() const override { return size; }

    // The engine read the file: a movie (with a picture) or a sound.
    void ReportLoaded(bool withPicture)
    {
        loaded = true;
        picture = withPicture;
        emit ContentChanged();
    }
    // The engine learnt the movie's size.
    void ReportSize(QSize s)
    {
        size = s;
        emit VideoSizeChanged(s);
    }
    void ReportDuration(qint64 d)
    {
        duration = d;
        emit DurationChanged(d);
    }

    QStringList calls;
    bool playing = false;
    bool muted = false;
    bool audioOutput = true;
    bool loaded = false;
    bool picture = false;
    qint64 position = 0;
    qint64 duration = 0;
    QSize size;

private:
    void setPlaying(bool p)
    {
        calls.append(p ? QStringLiteral("play") : QStringLiteral("pause"));
        playing = p;
        emit PlayingChanged(p);
    }
};

// Installs FakeMovieEngine as the movie panels' engine for the life of the
// object; knownSize is what the engine knows at once (empty: nothing yet).
struct FakeMovieEngines
{
    explicit FakeMovieEngines(QSize knownSize = QSize()) : m_knownSize(knownSize) {}

    QList<QPointer<FakeMovieEngine>> made;
    // Whether the engines made from now on find an audio output.
    bool withAudioOutput = true;
    MovieEngine::ScopedFactory factory{[this](QWidget *videoParent) {
        auto *engine = new FakeMovieEngine(videoParent);
        engine->size = m_knownSize;
        engine->audioOutput = withAudioOutput;
        made.append(engine);
        return engine;
    }};

private:
    QSize m_knownSize;
};
