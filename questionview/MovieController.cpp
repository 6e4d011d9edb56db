/*
 * Builds the bar's buttons, slider and no-sound label, sends the user's clicks to the engine given
 * by SetEngine, and mirrors the engine's signals back into the widgets. Each show method
 * recomputes one aspect (playing, content, sound, duration, position) from the engine's current
 * state, so SetEngine calls all of them once and each engine signal calls the matching one. The
 * muted state lives in btnSound's checked state, which both the user and the engine's MutedChanged
 * set.
 */
#include "questionview/MovieController.h"

#include "common/Localizable.h"
#include "controls/FontPresets.h"
#include "questionview/MovieEngine.h"

#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

// NoFocus keeps the bar's buttons from taking the keyboard focus by click or by tab.
QToolButton *barButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(12, 12));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// QSlider works in int, so a negative time becomes 0 and a time past INT_MAX milliseconds (about
// 24.8 days) becomes INT_MAX instead of wrapping.
int sliderValue(qint64 milliseconds)
{
    return int(std::clamp<qint64>(milliseconds, 0, std::numeric_limits<int>::max()));
}

} // namespace

READER_LOCALIZABLE_TEXT(MovieController, kPlay, "Play")
READER_LOCALIZABLE_TEXT(MovieController, kPause, "Pause")
READER_LOCALIZABLE_TEXT(MovieController, kStepBack, "Step back")
READER_LOCALIZABLE_TEXT(MovieController, kStepForward, "Step forward")
READER_LOCALIZABLE_TEXT(MovieController, kSoundOff, "Sound off")
READER_LOCALIZABLE_TEXT(MovieController, kSoundOn, "Sound on")
READER_LOCALIZABLE_TEXT(MovieController, kNoSound, "No sound output on this computer")
READER_LOCALIZABLE_TEXT(MovieController, kCannotPlaySound,
                        "This sound cannot be played: this computer has no sound output.")

MovieController::MovieController(QWidget *parent)
    : QWidget(parent)
{
    btnPlay = barButton(this, QStyle::SP_MediaPlay, kPlay());
    sldPosition = new QSlider(Qt::Horizontal, this);
    sldPosition->setFocusPolicy(Qt::NoFocus);
    sldPosition->setRange(0, 0);
    btnStepBack = barButton(this, QStyle::SP_MediaSeekBackward, kStepBack());
    btnStepForward = barButton(this, QStyle::SP_MediaSeekForward, kStepForward());
    btnSound = barButton(this, QStyle::SP_MediaVolume, kSoundOff());
    btnSound->setCheckable(true);
    lblNoSound = new QLabel(this);
    lblNoSound->setTextFormat(Qt::PlainText);
    lblNoSound->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblNoSound->setToolTip(kCannotPlaySound());
    FontPresets::SetTextSize(lblNoSound, 10);
    lblNoSound->hide();

    connect(btnPlay, &QToolButton::clicked, this, &MovieController::playOrPause);
    connect(btnStepBack, &QToolButton::clicked, this, [this] { step(-StepMilliseconds); });
    connect(btnStepForward, &QToolButton::clicked, this, [this] { step(StepMilliseconds); });
    // The toggle also fires when MutedChanged sets the check from the engine; comparing with
    // IsMuted keeps that echo from calling SetMuted back.
    connect(btnSound, &QToolButton::toggled, this, [this](bool muted) {
        if (m_engine && m_engine->IsMuted() != muted)
            m_engine->SetMuted(muted);
        showSound();
    });
    // sliderMoved fires only for the user's drag, not for setValue in showPosition, so the
    // engine's own progress never makes it seek.
    connect(sldPosition, &QSlider::sliderMoved, this, [this](int position) {
        if (canPlay())
            m_engine->SetPosition(position);
    });
    setEnabled(false);
}

void MovieController::SetEngine(MovieEngine *engine)
{
    // Drops every connection from the old engine to this bar, the destroyed handler included, so a
    // replaced engine no longer drives it.
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    setEnabled(engine != nullptr);
    // With no engine, showSound shows the sound as present and showContent disables the play
    // controls while keeping them visible.
    if (!engine) {
        showSound();
        showContent();
        return;
    }
    connect(engine, &MovieEngine::PlayingChanged, this, &MovieController::showPlaying);
    connect(engine, &MovieEngine::MutedChanged, this, [this](bool muted) {
        btnSound->setChecked(muted);
    });
    connect(engine, &MovieEngine::DurationChanged, this, &MovieController::showDuration);
    connect(engine, &MovieEngine::PositionChanged, this, &MovieController::showPosition);
    connect(engine, &MovieEngine::ContentChanged, this, &MovieController::showContent);
    // An engine deleted elsewhere clears the pointer here before the bar can call into it.
    connect(engine, &QObject::destroyed, this, [this] { SetEngine(nullptr); });
    // The engine may already be loaded, playing or muted, so its current state is shown at once
    // rather than waiting for signals.
    showPlaying(engine->IsPlaying());
    btnSound->setChecked(engine->IsMuted());
    showSound();
    showDuration(engine->Duration());
    showPosition(engine->Position());
    showContent();
}

void MovieController::resizeEvent(QResizeEvent *)
{
    layOut();
}

bool MovieController::canPlay() const
{
    return m_engine && (m_engine->HasAudioOutput() || m_engine->HasPicture());
}

bool MovieController::soundCannotPlay() const
{
    return m_engine && !m_engine->HasAudioOutput() && m_engine->IsLoaded() && !m_engine->HasPicture();
}

// Each button is a square of the bar's height. For example, at 300 x 16 Play covers 0 to 16, the
// three right buttons start at 300 - 48 = 252, and the slider runs from 18, 232 wide. The no-sound
// label runs from 18 to 298, covering the slider and the right buttons it replaces, with its text
// elided to fit.
void MovieController::layOut()
{
    const int h = height();
    int left = 0;
    btnPlay->setGeometry(left, 0, h, h);
    left += h;
    const int right = width() - 3 * h;
    sldPosition->setGeometry(left + 2, 0, std::max(right - left - 4, 0), h);
    btnStepBack->setGeometry(right, 0, h, h);
    btnStepForward->setGeometry(right + h, 0, h, h);
    btnSound->setGeometry(right + 2 * h, 0, h, h);

    const int textWidth = std::max(width() - left - 4, 0);
    lblNoSound->setGeometry(left + 2, 0, textWidth, h);
    lblNoSound->setText(lblNoSound->fontMetrics().elidedText(kNoSound(), Qt::ElideRight, textWidth));
}

void MovieController::playOrPause()
{
    if (!m_engine)
        return;
    // Pause does not depend on canPlay, so a playing engine can always be paused from the bar.
    if (m_engine->IsPlaying())
        m_engine->Pause();
    else if (canPlay())
        m_engine->Play();
}

void MovieController::step(qint64 by)
{
    if (!canPlay())
        return;
    if (m_engine->IsPlaying())
        m_engine->Pause();
    // At 20 ms a step back gives 0, not -20. The end is clamped only once Duration is known,
    // because it is 0 before that.
    qint64 position = std::max<qint64>(m_engine->Position() + by, 0);
    if (m_engine->Duration() > 0)
        position = std::min(position, m_engine->Duration());
    m_engine->SetPosition(position);
}

void MovieController::showPlaying(bool playing)
{
    btnPlay->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    // While not playing, the tooltip says why Play is disabled when a sound has no output.
    btnPlay->setToolTip(playing ? kPause() : soundCannotPlay() ? kCannotPlaySound() : kPlay());
}

void MovieController::showContent()
{
    const bool playable = canPlay();
    const bool noSound = soundCannotPlay();
    btnPlay->setEnabled(playable);
    for (QWidget *control : std::initializer_list<QWidget *>{sldPosition, btnStepBack, btnStepForward}) {
        control->setEnabled(playable);
        control->setHidden(noSound);
    }
    btnSound->setHidden(noSound);
    lblNoSound->setVisible(noSound);
    // Called again because Play's tooltip depends on soundCannotPlay, which a content change can
    // flip.
    showPlaying(m_engine && m_engine->IsPlaying());
}

void MovieController::showSound()
{
    // Having no engine counts as having sound, so the button looks normal on an empty bar, which
    // is disabled as a whole.
    const bool hasSound = !m_engine || m_engine->HasAudioOutput();
    const bool muted = btnSound->isChecked();
    btnSound->setEnabled(hasSound);
    btnSound->setIcon(style()->standardIcon(hasSound && !muted ? QStyle::SP_MediaVolume
                                                               : QStyle::SP_MediaVolumeMuted));
    btnSound->setToolTip(!hasSound ? kNoSound() : muted ? kSoundOn() : kSoundOff());
}

void MovieController::showDuration(qint64 duration)
{
    sldPosition->setRange(0, sliderValue(duration));
}

void MovieController::showPosition(qint64 position)
{
    // While the user holds the slider, the engine's progress does not move the thumb out from
    // under the drag.
    if (!sldPosition->isSliderDown())
        sldPosition->setValue(sliderValue(position));
}
