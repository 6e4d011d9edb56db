#pragma once

#include <QWidget>

class MovieEngine;
class QSlider;
class QToolButton;

// The controller bar under a movie, 16 pixels high: play and pause, the
// position, a step back and a step forward, and the sound on or off. It
// drives the engine it is given and follows what the engine reports; without
// an engine it is disabled. When the engine has no sound output the sound
// button shows so and cannot be pressed; the rest of the bar works as ever.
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

    void SetEngine(MovieEngine *engine);

    QToolButton *btnPlay = nullptr;
    QSlider *sldPosition = nullptr;
    QToolButton *btnStepBack = nullptr;
    QToolButton *btnStepForward = nullptr;
    QToolButton *btnSound = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void playOrPause();
    void step(qint64 by);
    void showPlaying(bool playing);
    // Shows whether the sound is on, off, or missing altogether.
    void showSound();
    void showDuration(qint64 duration);
    void showPosition(qint64 position);

    MovieEngine *m_engine = nullptr;
};
