/*
 * Tests the panel that shows a sound or movie attachment: the sizes it gives its player and
 * itself, how it opens a movie through an engine, and how the controller bar drives that engine
 * and follows it. Two builders write a short silent WAV and a tiny uncompressed AVI into memory.
 * These are wrapped as attachments and passed to Initialize on a panel sized the way its holders
 * size it. Most tests keep a FakeMovieEngines alive, so the player gets a FakeMovieEngine whose
 * reports and recorded calls the test controls. The last group makes none and drives the Qt
 * Multimedia engine, skipping where this machine cannot decode or play. In every expectation here
 * the panel is 10 higher than its player.
 */
#include "AttachmentFakes.h"

#include "common/RuntimeException.h"
#include "questionview/AttachmentSizes.h"
#include "questionview/MovieContainer.h"
#include "questionview/MovieController.h"
#include "questionview/MovieEngine.h"
#include "questionview/MoviePlayer.h"
#include "questionview/QtMovieEngine.h"

#include <QAudioDevice>
#include <QLabel>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <memory>
#include <optional>

namespace {

// A WAV file of a quarter of a second of silence: 8 kHz, one channel, 16 bits.
QByteArray tinyWav()
{
    // 4000 zero bytes are 2000 16-bit samples; at 8000 samples a second that is 0.25 s, the 250 ms
    // the real-engine tests expect.
    const QByteArray samples(4000, '\0');
    // The 44-byte header is filled field by field at fixed offsets, and the samples are appended
    // after it.
    QByteArray bytes(44, '\0');
    char *d = bytes.data();
    memcpy(d, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 36 + 4000 = 4036, the 4044-byte file
    // less 8.
    qToLittleEndian<quint32>(36 + samples.size(), d + 4);
    memcpy(d + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, d + 16);
    qToLittleEndian<quint16>(1, d + 20);     // PCM
    qToLittleEndian<quint16>(1, d + 22);     // channels
    qToLittleEndian<quint32>(8000, d + 24);  // samples a second
    // Bytes a second must agree with the rate and the block size around it: 8000 × 2 = 16000.
    qToLittleEndian<quint32>(16000, d + 28); // bytes a second
    qToLittleEndian<quint16>(2, d + 32);     // bytes a sample
    qToLittleEndian<quint16>(16, d + 34);    // bits a sample
    memcpy(d + 36, "data", 4);
    // The data chunk's size is the sample bytes alone, 4000.
    qToLittleEndian<quint32>(samples.size(), d + 40);
    return bytes + samples;
}

// An AVI file of uncompressed pictures, size.width() x size.height(), 24 bits,
// 25 a second.
QByteArray tinyAvi(QSize size, int frames)
{
    const int w = size.width(), h = size.height();
    // Each row of 24-bit pixels is padded to a multiple of 4 bytes: 5 wide gives 15 bytes, rounded
    // up to 16, while 64 wide gives 192, already aligned, so a 64 x 48 picture takes 9216 bytes.
    const quint32 frameBytes = quint32(((w * 3 + 3) & ~3) * h);
    QByteArray out;
    // The writers only append little-endian values to out, so the file is laid down strictly front
    // to back and every offset is simply out.size() at the time.
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    auto tag = [&out](const char *t) { out.append(t, 4); };
    // Sizes of lists are patched once their contents are written.
    auto patch = [&out](qsizetype at) { qToLittleEndian(quint32(out.size() - at - 4), out.data() + at); };

    tag("RIFF");
    // Each list's placeholder offset is kept before the zero is written so it can be patched
    // later.
    const qsizetype riff = out.size();
    u32(0);
    tag("AVI ");
    tag("LIST");
    const qsizetype hdrl = out.size();
    u32(0);
    tag("hdrl");
    tag("avih");
    u32(56);
    // 40000 microseconds is 1/25 s, matching the scale of 1 and rate of 25 in the stream header
    // below.
    u32(40000);               // microseconds a picture
    u32(frameBytes * 25);     // bytes a second at most
    u32(0);                   // padding
    u32(0x10);                // has an index
    u32(quint32(frames));     // pictures
    u32(0);                   // initial pictures
    u32(1);                   // streams
    u32(frameBytes);          // suggested buffer
    u32(quint32(w));
    u32(quint32(h));
    u32(0), u32(0), u32(0), u32(0);
    tag("LIST");
    const qsizetype strl = out.size();
    u32(0);
    tag("strl");
    tag("strh");
    u32(56);
    tag("vids");
    tag("DIB ");
    u32(0);                   // flags
    u16(0), u16(0);           // priority, language
    u32(0);                   // initial pictures
    u32(1), u32(25);          // scale, rate: 25 a second
    u32(0);                   // start
    u32(quint32(frames));     // length
    u32(frameBytes);          // suggested buffer
    u32(0xFFFFFFFF);          // quality
    u32(0);                   // sample size
    // The frame rectangle as four 16-bit values: left and top 0, right and bottom the picture's
    // width and height.
    u16(0), u16(0), u16(quint16(w)), u16(quint16(h));
    // The format chunk holds a 40-byte bitmap header that starts with its own size, then width,
    // height, one plane and 24 bits.
    tag("strf");
    u32(40);
    u32(40);
    u32(quint32(w));
    u32(quint32(h));
    u16(1), u16(24);          // planes, bits
    u32(0);                   // uncompressed
    u32(frameBytes);
    u32(0), u32(0), u32(0), u32(0);
    // The stream list lies inside the header list, so it is closed first and the header list's
    // size, patched after it, includes it.
    patch(strl);
    patch(hdrl);
    tag("LIST");
    const qsizetype movi = out.size();
    u32(0);
    tag("movi");
    QList<quint32> offsets;
    for (int i = 0; i < frames; ++i) {
        // Index offsets count from the "movi" tag, 4 bytes past the list's size field, not from
        // the start of the file.
        offsets.append(quint32(out.size() - (movi + 4)));
        tag("00db");
        u32(frameBytes);
        // Each picture is filled with one byte taken from its number, so neighbouring pictures
        // differ.
        out.append(QByteArray(qsizetype(frameBytes), char(i * 40)));
    }
    patch(movi);
    tag("idx1");
    // Each index entry is four 32-bit values (tag, flags, offset, size), so the chunk holds 16
    // bytes a picture.
    u32(quint32(16 * frames));
    for (quint32 offset : std::as_const(offsets)) {
        tag("00db");
        u32(0x10);            // a key picture
        u32(offset);
        u32(frameBytes);
    }
    // The outer RIFF size is patched last, after the index, so it covers the whole file.
    patch(riff);
    return out;
}

// Wraps the bytes as a shared sound-or-movie resource under a .wav name; tests that pass AVI bytes
// set originalName afterwards to match.
resourcePtr movieAttachment(const QByteArray &bytes)
{
    auto r = std::make_shared<resource>();
    r->type = resource::SoundMovie;
    r->mySoundMovieDAT = bytes;
    r->originalName = QStringLiteral("sound.wav");
    return r;
}

// A panel as its holders make it: at its design size, then given its width.
std::unique_ptr<MovieContainer> panelOf(int width)
{
    auto panel = std::make_unique<MovieContainer>();
    // Only the width changes; the height stays at design, 110, which the tests see again on panels
    // whose attachment never loads.
    panel->resize(width, panel->height());
    return panel;
}

// A panel as wide as its design holding a sound, shown.
std::unique_ptr<MovieContainer> shownSoundPanel()
{
    // Initialize runs before show, so the player and its engine exist before the panel first
    // appears.
    auto panel = panelOf(568);
    panel->Initialize(movieAttachment(tinyWav()));
    panel->show();
    return panel;
}

FakeMovieEngine *engineOf(const MovieContainer &panel)
{
    // qobject_cast yields null when the player holds another kind of engine, as in the real-engine
    // tests, so this is used only while a FakeMovieEngines is alive.
    return qobject_cast<FakeMovieEngine *>(panel.MoviePlayer1->Engine());
}

} // namespace

// QTest runs each slot once for each row its _data slot adds, and the other slots once each.
class tst_MovieContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sizes
    void playerSize_data();
    void playerSize();
    void sizeLearntLateResizesThePanel_data();
    void sizeLearntLateResizesThePanel();
    void sizeKnownAtOnceNeedsNoReport();
    void soundKeepsTheSizeOfAMovieWithoutPicture();

    // Loading and playing
    void movieOpenedAtItsStartWithoutPlaying();
    void attachmentWithoutMovieLeavesAnEmptyPlayer();
    void nilAttachmentRaises();
    void controllerBarDrivesTheEngine();
    void controllerShowsThatThereIsNoSound();
    void playWithoutAnAudioOutput_data();
    void playWithoutAnAudioOutput();
    void stopMovieStopsThePlayer();

    // The real engine
    void realEngineOpensASound();
    void realEnginePlaysASound();
    void realEngineWithoutAnAudioOutput_data();
    void realEngineWithoutAnAudioOutput();
    void realEngineLearnsAMovieSize();
};

// --- Sizes

void tst_MovieContainer::playerSize_data()
{
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<QSize>("movie");
    QTest::addColumn<QSize>("player");
    QTest::addColumn<int>("panelHeight");

    // Columns: the panel's width, the movie's size, the player's expected size and the panel's
    // expected height; e.g. 256 + 10 = 266.
    QTest::newRow("320 x 240 in 440") << 440 << QSize(320, 240) << QSize(320, 256) << 266;
    QTest::newRow("640 x 480 in 440: scaled by 440 / 640") << 440 << QSize(640, 480) << QSize(432, 330) << 340;
    // An empty, invalid, negative or tiny size all give the 200 x 24 player of a sound and a
    // 34-high panel.
    QTest::newRow("0 x 0: a sound") << 440 << QSize(0, 0) << QSize(200, 24) << 34;
    QTest::newRow("not yet known") << 440 << QSize() << QSize(200, 24) << 34;
    // A 440 panel leaves 432 for the player after its margins: a 432-wide movie keeps its width,
    // while a 433-wide one is scaled down with the fraction cut.
    QTest::newRow("exactly 8 narrower than the panel keeps its width")
        << 440 << QSize(432, 100) << QSize(432, 116) << 126;
    QTest::newRow("one pixel wider is scaled, the fraction dropped")
        << 440 << QSize(433, 100) << QSize(432, 101) << 111;
    QTest::newRow("small: at least 200 wide") << 440 << QSize(100, 4) << QSize(200, 24) << 34;
    // INT_MAX in both directions still ends at 432 x 440 and a 450-high panel.
    QTest::newRow("absurd sizes clamped before the product")
        << 440 << QSize(INT_MAX, INT_MAX) << QSize(432, 440) << 450;
    QTest::newRow("negative sizes count as none") << 440 << QSize(-5, -70) << QSize(200, 24) << 34;
    // At panel width 568 a 300-wide movie fits, so only its height is capped, at MaxPictureHeight.
    QTest::newRow("very tall: the player ends where pictures do")
        << 568 << QSize(300, 40000) << QSize(300, AttachmentSizes::MaxPictureHeight)
        << AttachmentSizes::MaxPictureHeight + 10;
    // A 4-wide panel leaves nothing after its 8 pixels of margins: a 0 x 3 player in a 13-high
    // panel.
    QTest::newRow("a panel narrower than 8") << 4 << QSize(320, 240) << QSize(0, 3) << 13;
}

void tst_MovieContainer::playerSize()
{
    QFETCH(int, panelWidth);
    QFETCH(QSize, movie);
    QFETCH(QSize, player);
    QFETCH(int, panelHeight);

    // The size rules are checked directly, without a panel: MoviePlayer gives the player's size
    // and MoviePanelHeight the panel's height from the player's.
    const QSize size = AttachmentSizes::MoviePlayer(panelWidth, movie);
    QCOMPARE(size, player);
    QCOMPARE(AttachmentSizes::MoviePanelHeight(size.height()), panelHeight);
}

void tst_MovieContainer::sizeLearntLateResizesThePanel_data()
{
    QTest::addColumn<QSize>("movie");
    QTest::addColumn<QSize>("player");
    QTest::addColumn<int>("panelHeight");

    QTest::newRow("320 x 240") << QSize(320, 240) << QSize(320, 256) << 266;
    QTest::newRow("640 x 480") << QSize(640, 480) << QSize(432, 330) << 340;
}

void tst_MovieContainer::sizeLearntLateResizesThePanel()
{
    QFETCH(QSize, movie);
    QFETCH(QSize, player);
    QFETCH(int, panelHeight);

    // These fake engines start with no size, so the player begins as for a sound and the real size
    // arrives only through ReportSize.
    FakeMovieEngines engines;
    auto panel = panelOf(440);
    // The spy is set before Initialize, so a height change during loading would be counted too.
    QSignalSpy heightChanged(panel.get(), &MovieContainer::HeightChanged);
    panel->Initialize(movieAttachment(tinyWav()));

    // Until the engine knows the size: as for a movie without a picture.
    QCOMPARE(panel->height(), 34);
    // The player sits 4 pixels in from the left, at the top.
    QCOMPARE(panel->MoviePlayer1->geometry(), QRect(4, 0, 200, 24));
    QCOMPARE(heightChanged.size(), 0);

    // ReportSize relays out the player and the panel in place, leaving the panel's width alone.
    engineOf(*panel)->ReportSize(movie);
    QCOMPARE(panel->MoviePlayer1->geometry(), QRect(QPoint(4, 0), player));
    QCOMPARE(panel->height(), panelHeight);
    QCOMPARE(panel->width(), 440);
    QCOMPARE(heightChanged.size(), 1);
    // HeightChanged carries the old height, then the new: 34, then the row's height.
    QCOMPARE(heightChanged.first(), (QVariantList{34, panelHeight}));

    // The same size again changes nothing; a new size is reported from the
    // height the panel has now.
    engineOf(*panel)->ReportSize(movie);
    QCOMPARE(heightChanged.size(), 1);
    // 100 x 100 is held to the 200 minimum width, giving a 200 x 116 player and a 126-high panel.
    engineOf(*panel)->ReportSize(QSize(100, 100));
    QCOMPARE(heightChanged.size(), 2);
    QCOMPARE(heightChanged.last(), (QVariantList{panelHeight, 126}));
    // The controller bar lies along the player's foot.
    panel->show();
    // The bar sits at y 100, the player's 116 less the bar's 16, and spans the player's 200 width.
    QCOMPARE(panel->MoviePlayer1->Controller()->geometry(), QRect(0, 100, 200, 16));
}

void tst_MovieContainer::sizeKnownAtOnceNeedsNoReport()
{
    // Engines given a size when made know it as soon as the movie opens, so Initialize lays out
    // the full size at once and reports no change.
    FakeMovieEngines engines(QSize(320, 240));
    auto panel = panelOf(440);
    QSignalSpy heightChanged(panel.get(), &MovieContainer::HeightChanged);
    panel->Initialize(movieAttachment(tinyWav()));

    QCOMPARE(panel->height(), 266);
    QCOMPARE(panel->MoviePlayer1->size(), QSize(320, 256));
    QCOMPARE(heightChanged.size(), 0);
}

void tst_MovieContainer::soundKeepsTheSizeOfAMovieWithoutPicture()
{
    FakeMovieEngines engines;
    auto panel = panelOf(568);
    QSignalSpy heightChanged(panel.get(), &MovieContainer::HeightChanged);
    panel->Initialize(movieAttachment(tinyWav()));
    panel->show();
    // An empty size reported after a duration leaves the sound layout: 200 x 24 in a 34-high
    // panel, with no HeightChanged.
    engineOf(*panel)->ReportDuration(250);
    engineOf(*panel)->ReportSize(QSize());
    // Pending events are run so any queued relayout would already show in the checks.
    QCoreApplication::processEvents();

    QCOMPARE(panel->height(), 34);
    QCOMPARE(panel->MoviePlayer1->size(), QSize(200, 24));
    QCOMPARE(heightChanged.size(), 0);
}

// --- Loading and playing

void tst_MovieContainer::movieOpenedAtItsStartWithoutPlaying()
{
    FakeMovieEngines engines;
    auto r = movieAttachment(tinyWav());
    auto panel = panelOf(568);
    panel->Initialize(r);

    // One engine per Initialize; the open is followed by a seek to 0, and nothing starts playing.
    QCOMPARE(engines.made.size(), 1);
    // Initialize fills theSoundMovie from the bytes; its Path is the string the engine was asked
    // to open.
    QVERIFY(r->theSoundMovie);
    QCOMPARE(engineOf(*panel)->calls,
             (QStringList{QStringLiteral("open ") + r->theSoundMovie->Path(), QStringLiteral("position 0")}));
    QVERIFY(!engineOf(*panel)->playing);
    QVERIFY(panel->MoviePlayer1->Controller()->isEnabled());
}

void tst_MovieContainer::attachmentWithoutMovieLeavesAnEmptyPlayer()
{
    FakeMovieEngines engines;
    auto panel = panelOf(440);
    // Bytes that are not a sound make no engine at all; the player keeps the design layout and its
    // bar is disabled.
    panel->Initialize(movieAttachment(QByteArray("no sound in these bytes")));

    QCOMPARE(panel->height(), 110);
    // The empty player keeps its margins: the panel's width less 8.
    QCOMPARE(panel->MoviePlayer1->geometry(), QRect(4, 0, 432, 100));
    QVERIFY(engines.made.isEmpty());
    QVERIFY(!panel->MoviePlayer1->Controller()->isEnabled());
    // StopMovie must cope with a player that holds no engine.
    panel->StopMovie(); // nothing to stop, and no harm
}

void tst_MovieContainer::nilAttachmentRaises()
{
    auto panel = panelOf(568);
    // A null attachment throws before any layout, so the panel keeps its design height.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, panel->Initialize(nullptr));
    QCOMPARE(panel->height(), 110);
}

void tst_MovieContainer::controllerBarDrivesTheEngine()
{
    FakeMovieEngines engines(QSize(320, 240));
    auto panel = shownSoundPanel();
    // Mouse clicks need the window on screen, so the test waits for it to be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    FakeMovieEngine *engine = engineOf(*panel);
    MovieController *bar = panel->MoviePlayer1->Controller();
    QCOMPARE(bar->height(), MovieController::BarHeight);

    // btnPlay toggles between play and pause, and its tool tip turns to kPause while playing.
    QTest::mouseClick(bar->btnPlay, Qt::LeftButton);
    QVERIFY(engine->playing);
    QCOMPARE(bar->btnPlay->toolTip(), MovieController::kPause());
    QTest::mouseClick(bar->btnPlay, Qt::LeftButton);
    QVERIFY(!engine->playing);

    // A step pauses and moves one picture, never before the start or past
    // the end.
    engine->ReportDuration(2000);
    // ReportDuration sets the slider's range, and SetPosition on the engine moves the slider.
    QCOMPARE(bar->sldPosition->maximum(), 2000);
    engine->SetPosition(1000);
    QCOMPARE(bar->sldPosition->value(), 1000);
    // Play is pressed first so that the step below is seen to pause as well as move.
    QTest::mouseClick(bar->btnPlay, Qt::LeftButton);
    QTest::mouseClick(bar->btnStepForward, Qt::LeftButton);
    QVERIFY(!engine->playing);
    QCOMPARE(engine->position, 1000 + MovieController::StepMilliseconds);
    engine->SetPosition(20);
    // Positions near each end are set on the engine directly; the step buttons must then land
    // exactly on 0 and on the 2000 duration.
    QTest::mouseClick(bar->btnStepBack, Qt::LeftButton);
    QCOMPARE(engine->position, 0);
    engine->SetPosition(1990);
    QTest::mouseClick(bar->btnStepForward, Qt::LeftButton);
    QCOMPARE(engine->position, 2000);

    // btnSound toggles mute on the engine, and the button's checked state follows SetMuted called
    // on the engine.
    QTest::mouseClick(bar->btnSound, Qt::LeftButton);
    QVERIFY(engine->muted);
    QTest::mouseClick(bar->btnSound, Qt::LeftButton);
    QVERIFY(!engine->muted);
    // The bar follows the engine too.
    engine->SetMuted(true);
    QVERIFY(bar->btnSound->isChecked());
}

void tst_MovieContainer::controllerShowsThatThereIsNoSound()
{
    FakeMovieEngines engines(QSize(320, 240));
    // Set before the panel is built; the second panel below, built after it is turned back on,
    // gets sound.
    engines.withAudioOutput = false;
    auto panel = shownSoundPanel();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    FakeMovieEngine *engine = engineOf(*panel);
    // ReportLoaded(true) tells the bar the file has a picture, so Play stays usable without sound.
    engine->ReportLoaded(true);
    MovieController *bar = panel->MoviePlayer1->Controller();

    QVERIFY(!bar->btnSound->isEnabled());
    QCOMPARE(bar->btnSound->toolTip(), MovieController::kNoSound());
    // A click on the disabled sound button changes neither the mute state nor the tool tip.
    QTest::mouseClick(bar->btnSound, Qt::LeftButton);
    QVERIFY(!engine->muted);
    QCOMPARE(bar->btnSound->toolTip(), MovieController::kNoSound());

    // The picture plays all the same.
    QTest::mouseClick(bar->btnPlay, Qt::LeftButton);
    QVERIFY(engine->playing);
    engine->ReportDuration(2000);
    QTest::mouseClick(bar->btnStepForward, Qt::LeftButton);
    QCOMPARE(engine->position, MovieController::StepMilliseconds);

    // A player given an engine with sound shows the sound button again.
    engines.withAudioOutput = true;
    // A new panel built after withAudioOutput is back on shows an enabled sound button with the
    // kSoundOff tool tip.
    auto other = panelOf(568);
    other->Initialize(movieAttachment(tinyWav()));
    MovieController *otherBar = other->MoviePlayer1->Controller();
    QVERIFY(otherBar->btnSound->isEnabled());
    QCOMPARE(otherBar->btnSound->toolTip(), MovieController::kSoundOff());
}

void tst_MovieContainer::playWithoutAnAudioOutput_data()
{
    QTest::addColumn<bool>("audioOutput");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("starts");

    // Columns: an audio output, the file already read, a picture in it, and whether Play starts
    // it. Only with no output does Play hold back: until the file is read, and for good when it
    // has no picture.
    QTest::newRow("audio output, a sound") << true << true << false << true;
    QTest::newRow("audio output, a movie") << true << true << true << true;
    QTest::newRow("audio output, the file not read yet") << true << false << false << true;
    QTest::newRow("no audio output, a movie: its picture plays") << false << true << true << true;
    QTest::newRow("no audio output, a sound: it does not start") << false << true << false << false;
    QTest::newRow("no audio output, the file not read yet: Play waits") << false << false << false << false;
}

void tst_MovieContainer::playWithoutAnAudioOutput()
{
    QFETCH(bool, audioOutput);
    QFETCH(bool, loaded);
    QFETCH(bool, picture);
    QFETCH(bool, starts);

    FakeMovieEngines engines;
    engines.withAudioOutput = audioOutput;
    auto panel = shownSoundPanel();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    FakeMovieEngine *engine = engineOf(*panel);
    // A duration is reported so a step forward has room to move.
    engine->ReportDuration(250);
    MovieController *bar = panel->MoviePlayer1->Controller();
    // Without ReportLoaded the engine has not read the file yet: the case where Play waits.
    if (loaded)
        engine->ReportLoaded(picture);

    // The explanation shows only once it is known there is neither a picture nor an output; a
    // label then takes the place of the slider and the step button.
    const bool saysWhy = loaded && !audioOutput && !picture;
    QCOMPARE(bar->btnPlay->isEnabled(), starts);
    QCOMPARE(bar->lblNoSound->isVisible(), saysWhy);
    QCOMPARE(bar->sldPosition->isVisible(), !saysWhy);
    QCOMPARE(bar->btnStepForward->isVisible(), !saysWhy);
    if (saysWhy) {
        // In words, in the bar itself, and again on the Play button.
        QCOMPARE(bar->lblNoSound->text(), MovieController::kNoSound());
        // The label's right edge must lie inside the bar, so the words are not cut off.
        QVERIFY(bar->lblNoSound->geometry().right() < bar->width());
        QCOMPARE(bar->lblNoSound->toolTip(), MovieController::kCannotPlaySound());
        QCOMPARE(bar->btnPlay->toolTip(), MovieController::kCannotPlaySound());
    } else {
        QCOMPARE(bar->btnPlay->toolTip(), MovieController::kPlay());
    }

    QTest::mouseClick(bar->btnPlay, Qt::LeftButton);
    QCOMPARE(engine->playing, starts);
    // calls records "play" only when the engine was asked to play, so a refused Play must never
    // reach the engine.
    QCOMPARE(engine->calls.contains(QStringLiteral("play")), starts);
    QTest::mouseClick(bar->btnStepForward, Qt::LeftButton);
    // When Play did not start, the step forward click leaves the position at 0.
    QCOMPARE(engine->position, starts ? MovieController::StepMilliseconds : 0);
}

void tst_MovieContainer::stopMovieStopsThePlayer()
{
    FakeMovieEngines engines;
    auto panel = shownSoundPanel();
    QTest::mouseClick(panel->MoviePlayer1->Controller()->btnPlay, Qt::LeftButton);
    QVERIFY(engineOf(*panel)->playing);

    panel->StopMovie();
    QVERIFY(!engineOf(*panel)->playing);
    // Exactly one stop call, however the panel reaches it.
    QCOMPARE(engineOf(*panel)->calls.count(QStringLiteral("stop")), 1);
}

// --- The real engine: Qt Multimedia with the decoder of this machine

void tst_MovieContainer::realEngineOpensASound()
{
    auto panel = panelOf(568);
    panel->Initialize(movieAttachment(tinyWav()));
    // No fake is alive, so this is the Qt Multimedia engine and its reports arrive asynchronously
    // from the platform decoder.
    MovieEngine *engine = panel->MoviePlayer1->Engine();
    QVERIFY(engine);
    QString failure;
    // Failure messages are kept so the wait can end early and the skip can say why.
    connect(engine, &MovieEngine::Failed, this, [&](const QString &message) { failure = message; });

    // QTRY retries while running events, here for up to 5 s, until a duration or a failure
    // appears.
    QTRY_VERIFY_WITH_TIMEOUT(engine->Duration() > 0 || !failure.isEmpty(), 5000);
    if (!failure.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the movie engine cannot open a WAV here: ") + failure));
    if (engine->Duration() <= 0)
        QSKIP("the movie engine did not open the WAV within 5 seconds");
    // The 250 ms of samples are accepted within 50 ms either way.
    QVERIFY(qAbs(engine->Duration() - 250) <= 50);
    QVERIFY(!engine->IsPlaying());
    // A sound has no picture: the panel keeps the size of a sound.
    QCOMPARE(panel->height(), 34);
    QVERIFY(engine->VideoSize().isEmpty());
}

void tst_MovieContainer::realEnginePlaysASound()
{
    auto panel = panelOf(568);
    panel->Initialize(movieAttachment(tinyWav()));
    panel->show();
    MovieEngine *engine = panel->MoviePlayer1->Engine();
    QVERIFY(engine);
    // Skips when the machine lists no audio output; that case is covered by
    // realEngineWithoutAnAudioOutput.
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("no audio device to play through");
    QString failure;
    connect(engine, &MovieEngine::Failed, this, [&](const QString &message) { failure = message; });
    QTRY_VERIFY_WITH_TIMEOUT(engine->Duration() > 0 || !failure.isEmpty(), 5000);
    if (engine->Duration() <= 0)
        QSKIP(qPrintable(QStringLiteral("the movie engine cannot open a WAV here: ") + failure));

    QVERIFY(engine->HasAudioOutput());
    QVERIFY(panel->MoviePlayer1->Controller()->btnSound->isEnabled());

    QTest::mouseClick(panel->MoviePlayer1->Controller()->btnPlay, Qt::LeftButton);
    // Playback is seen through the position moving past 0.
    QTRY_VERIFY_WITH_TIMEOUT(engine->Position() > 0 || !failure.isEmpty(), 5000);
    if (!failure.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the movie engine cannot play here: ") + failure));
    panel->StopMovie();
    // Stopping may take effect later, so the test waits for IsPlaying to turn false.
    QTRY_VERIFY_WITH_TIMEOUT(!engine->IsPlaying(), 5000);
}

void tst_MovieContainer::realEngineWithoutAnAudioOutput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hideOutputs");
    QTest::addColumn<bool>("starts");

    // A machine without any audio device (a lab's virtual machine): this
    // one, when it has none, and any machine with its outputs hidden.
    QTest::newRow("a sound, this machine's own outputs")
        << tinyWav() << QStringLiteral("sound.wav") << false << false;
    QTest::newRow("a sound, outputs hidden") << tinyWav() << QStringLiteral("sound.wav") << true << false;
    // AVI bytes under a .avi name: with the outputs hidden its picture still plays.
    QTest::newRow("a movie, outputs hidden")
        << tinyAvi(QSize(64, 48), 25) << QStringLiteral("movie.avi") << true << true;
}

void tst_MovieContainer::realEngineWithoutAnAudioOutput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(bool, hideOutputs);
    QFETCH(bool, starts);

    // The first row runs only on a machine that has no output of its own, and skips elsewhere.
    if (!hideOutputs && !QMediaDevices::audioOutputs().isEmpty())
        QSKIP("this machine has an audio output");
    // Filled only for rows that hide the outputs; declared before the panel, so C++ destroys it
    // after the panel when the test ends.
    std::optional<QtMovieEngine::ScopedAudioOutputs> noOutputs;
    if (hideOutputs)
        noOutputs.emplace([] { return QList<QAudioDevice>(); });
    auto r = movieAttachment(bytes);
    r->originalName = name;
    auto panel = panelOf(568);
    panel->Initialize(r);
    panel->show();
    MovieEngine *engine = panel->MoviePlayer1->Engine();
    QVERIFY(engine);
    // Checked right after Initialize, before the file is loaded: the bar shows no sound from the
    // start.
    QVERIFY(!engine->HasAudioOutput());
    MovieController *bar = panel->MoviePlayer1->Controller();
    QVERIFY(!bar->btnSound->isEnabled());
    QCOMPARE(bar->btnSound->toolTip(), MovieController::kNoSound());

    QString failure;
    connect(engine, &MovieEngine::Failed, this, [&](const QString &message) { failure = message; });
    // Loading is waited for because HasPicture and the Play button's state depend on the file
    // having been read.
    QTRY_VERIFY_WITH_TIMEOUT(engine->IsLoaded() || !failure.isEmpty(), 5000);
    if (!engine->IsLoaded())
        QSKIP(qPrintable(QStringLiteral("the movie engine cannot open the file here: ") + failure));
    QCOMPARE(engine->HasPicture(), starts);
    QCOMPARE(bar->btnPlay->isEnabled(), starts);
    QCOMPARE(bar->lblNoSound->isVisible(), !starts);

    bool started = false;
    qint64 reached = 0;
    // The engine reports playing and position as signals over time, so these keep whether playing
    // ever began and the furthest position reached.
    connect(engine, &MovieEngine::PlayingChanged, this, [&](bool playing) { started = started || playing; });
    connect(engine, &MovieEngine::PositionChanged, this,
            [&](qint64 position) { reached = std::max(reached, position); });
    QTest::mouseClick(bar->btnPlay, Qt::LeftButton);
    if (!starts) {
        // The controller says why, and the engine was never asked to play.
        QCOMPARE(bar->lblNoSound->text(), MovieController::kNoSound());
        QCOMPARE(bar->btnPlay->toolTip(), MovieController::kCannotPlaySound());
        QVERIFY(!engine->IsPlaying());
        QVERIFY(!started);
        // A refused Play must not move the position or raise a failure.
        QCOMPARE(engine->Position(), 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        return;
    }
    // The picture plays, and its position moves on.
    QTRY_VERIFY_WITH_TIMEOUT((started && reached > 0) || !failure.isEmpty(), 5000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    panel->StopMovie();
    QTRY_VERIFY_WITH_TIMEOUT(!engine->IsPlaying(), 5000);
    QVERIFY(failure.isEmpty());
}

void tst_MovieContainer::realEngineLearnsAMovieSize()
{
    // The engine may know the size when the movie is opened or learn it
    // later; either way the panel ends at the size the movie gives.
    auto r = movieAttachment(tinyAvi(QSize(64, 48), 5));
    r->originalName = QStringLiteral("movie.avi");
    auto panel = panelOf(440);
    QSignalSpy heightChanged(panel.get(), &MovieContainer::HeightChanged);
    panel->Initialize(r);
    // Read before show, to tell afterwards which way the engine learnt the size.
    const int heightAtFirst = panel->height();
    panel->show();
    MovieEngine *engine = panel->MoviePlayer1->Engine();
    QVERIFY(engine);
    QString failure;
    connect(engine, &MovieEngine::Failed, this, [&](const QString &message) { failure = message; });

    QTRY_VERIFY_WITH_TIMEOUT(!engine->VideoSize().isEmpty() || !failure.isEmpty(), 5000);
    if (engine->VideoSize().isEmpty())
        QSKIP(qPrintable(QStringLiteral("the movie engine reported no picture size here: ") + failure));
    QCOMPARE(engine->VideoSize(), QSize(64, 48));
    // 64 x 48 gives a player at the 200 minimum width and 48 + 16 = 64 high, in a panel 10 higher,
    // 74.
    QCOMPARE(panel->MoviePlayer1->size(), QSize(200, 64));
    QCOMPARE(panel->height(), 74);
    // If the size was known at Initialize nothing is reported; if it was learnt later, exactly one
    // change from a sound's 34 to 74.
    if (heightAtFirst == 74) {
        QCOMPARE(heightChanged.size(), 0);
    } else {
        QCOMPARE(heightAtFirst, 34);
        QCOMPARE(heightChanged.size(), 1);
        QCOMPARE(heightChanged.first(), (QVariantList{34, 74}));
    }
}

// QTEST_MAIN supplies main, which makes the application object and runs every slot; the moc
// include is needed because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_MovieContainer)
#include "tst_moviecontainer.moc"
