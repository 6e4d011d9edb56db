#pragma once

#include <QWidget>

class MovieEngine;
class QLabel;
class QSlider;
class QToolButton;

// The controller bar under a movie, 16 pixels high: play and pause, the
// position, a step back and a step forward, and the sound on or off. It
// drives the engine it is given and follows what the engine reports; without
// an engine it is disabled. When the machine has no audio output the sound
// button shows so and cannot be pressed; a movie's picture plays as ever, but
// a sound does not start: its bar says in words that there is no sound output.
// Until the engine knows whether the file has a picture, Play waits there.
class MovieController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BarHeight = 16;
    // How far a step moves: one picture of a movie at 25 pictures a second.
    static constexpr qint64 StepMilliseconds = 40;

    explicit MovieController(QWidget *parent = nullptr);

    // The buttons' help tags.
    static QString kPlay();
    static QString kPause();
    static QString kStepBack();
    static QString kStepForward();
    static QString kSoundOff();
    static QString kSoundOn();
    static QString kNoSound();
    static QString kCannotPlaySound();

    void SetEngine(MovieEngine *engine);

    QToolButton *btnPlay = nullptr;
    QSlider *sldPosition = nullptr;
    QToolButton *btnStepBack = nullptr;
    QToolButton *btnStepForward = nullptr;
    QToolButton *btnSound = nullptr;
    // In place of the position, the steps and the sound button when a sound
    // cannot be played for want of an audio output; hidden otherwise.
    QLabel *lblNoSound = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Whether Play may start the engine: always with an audio output;
    // without one only a file known to have a picture.
    bool canPlay() const;
    // The file is a sound and there is no audio output to play it through.
    bool soundCannotPlay() const;
    void layOut();
    void playOrPause();
    void step(qint64 by);
    void showPlaying(bool playing);
    // Enables what can be used now that the engine knows what the file holds.
    void showContent();
    // Shows whether the sound is on, off, or missing altogether.
    void showSound();
    void showDuration(qint64 duration);
    void showPosition(qint64 position);

    MovieEngine *m_engine = nullptr;
};
