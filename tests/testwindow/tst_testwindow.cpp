/*
 * Exercises the quiz window end to end through its singleton winTest. Each test makes a quiz with
 * the fixture, shows it with start(), usually waits for the page to be built, and then checks
 * positions, scroll values, visibility and focus against the rules tested in TestPageLayout.
 * Positions are compared in page coordinates through pageTopOf. That helper handles both panels
 * parked beside the page (DestinationTop set, at x 10000) and attached panels under Canvas1. init
 * makes a fresh KioskCalls for every test, and cleanup closes every window and checks none is
 * left, so no test sees another's window, page or recorder settings.
 */
#include "TestWindowFixture.h"

#include "AttachmentFakes.h"

#include "controls/CPListboxSmall.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "controls/PictureResources.h"
#include "questionview/BackdropCanvas.h"
#include "questionview/MovieContainer.h"
#include "questionview/QuestionContainer.h"
#include "controls/Ticks.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/TestPageLayout.h"
#include "testwindow/winTest.h"
#include "testwindow/winTestProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace TestWindowFixture;

class tst_TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newWindowShowsOnlyTheHeader();
    void longPageParksAndScrollingAttaches();
    void buttonsUnderAShortPage_data();
    void buttonsUnderAShortPage();
    void emptyQuiz();
    void attachmentPanelsComeFirst();
    void movieLearningItsSizeRestacksThePage();
    void scrollingDuringTheBuildIsHarmless();
    void heightChangeRestacksTheRest_data();
    void heightChangeRestacksTheRest();
    void questionOrder_data();
    void questionOrder();
    void loadingWindowDuringTheBuild();
    void countDownStartsAfterTheBuild();

    void pageKeysThroughTheWindow_data();
    void pageKeysThroughTheWindow();
    void wheel_data();
    void wheel();
    void focusBringsAControlIntoView();

    void screenHeightLayout();
    void screenHeightPageFollowsTheWindow();
    void fullScreenLayout_data();
    void fullScreenLayout();
    void fullScreenAsTheWindowManagerAnswers_data();
    void fullScreenAsTheWindowManagerAnswers();
    void wordBankStrip();
    void secondQuizStartsAfresh();

private:
    // Takes the singleton window and shows the quiz for a newly added student. preview is passed
    // through; fullScreenLayout shows that preview keeps a hide-desktop quiz out of full screen.
    static winTest *start(const QuizPtr &quiz, bool preview = false)
    {
        winTest *window = winTest::Instance();
        window->ShowFor(quiz, addStudent(quiz), preview, nullptr);
        return window;
    }
    // Returns a widget's top in page coordinates. A parked panel keeps its page top in
    // DestinationTop (−1 once attached). Otherwise, the y inside the central widget plus the
    // scroll value gives the page y; for example, y −200 at scroll 500 is page 300.
    static qint32 pageTopOf(winTest *window, QWidget *control)
    {
        if (auto *panel = qobject_cast<QuestionContainer *>(control); panel && panel->DestinationTop != -1)
            return panel->DestinationTop;
        return control->mapTo(window->centralWidget(), QPoint()).y() + window->ScrollBar1->value();
    }
    static int windowLeftOf(winTest *window, QWidget *control)
    {
        return control->mapTo(window->centralWidget(), QPoint()).x();
    }
    // Says parked only when the panel is marked parked and also sits beside the page at (10000,
    // 10) under the central widget. An unmarked panel must be a child of Canvas1. A mismatch
    // between the mark and the parent returns false.
    static bool parked(winTest *window, QuestionContainer *panel)
    {
        const bool off = panel->DestinationTop != -1;
        // A parked panel lies beside the page, a direct child of the window.
        if (off && (panel->parentWidget() != window->centralWidget() || panel->pos() != QPoint(10000, 10)))
            return false;
        if (!off && panel->parentWidget() != window->Canvas1)
            return false;
        return off;
    }
    // The primary screen's available geometry, the area left free by the desktop's own panels, is
    // what the screen-height layout is measured against.
    static QRect freeArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Created in init and released in cleanup after every window is closed;
    // fullScreenAsTheWindowManagerAnswers drives its recorder.
    std::unique_ptr<KioskCalls> m_kiosk;
};

void tst_TestWindow::init()
{
    m_kiosk = std::make_unique<KioskCalls>();
}

void tst_TestWindow::cleanup()
{
    // No winTest may survive, otherwise the next test's winTest::Instance() would hand back the
    // window still holding this test's quiz.
    closeEverything();
    QVERIFY(!winTest::Existing());
    m_kiosk.reset();
}

// --- The page

void tst_TestWindow::newWindowShowsOnlyTheHeader()
{
    winTest *window = winTest::Instance();
    QVERIFY(window->isVisible());
    QCOMPARE(winTest::Instance(), window);
    QCOMPARE(window->windowTitle(), QStringLiteral("gladeOwl"));
    // No close, minimise or maximise buttons, and equal minimum and maximum sizes, so the window's
    // frame offers no way to dismiss or resize it.
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->minimumSize(), window->maximumSize());

    QVERIFY(window->QuizInfoBlock1->isVisible());
    QCOMPARE(window->QuizInfoBlock1->parentWidget(), window->Canvas1);
    for (QWidget *hidden : {static_cast<QWidget *>(window->btnDone), static_cast<QWidget *>(window->btnStop),
                            static_cast<QWidget *>(window->lblWait), static_cast<QWidget *>(window->btnWaitDone),
                            static_cast<QWidget *>(window->lstWordBank), static_cast<QWidget *>(window->canLeft),
                            static_cast<QWidget *>(window->canTop), static_cast<QWidget *>(window->canBottomRight)})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    // Before any page exists the bar already has a range of 0..100, page step 500 and line step
    // 20; scrollingDuringTheBuildIsHarmless scrolls to that 100 while panels are still being
    // added.
    QCOMPARE(window->ScrollBar1->minimum(), 0);
    QCOMPARE(window->ScrollBar1->maximum(), 100);
    QCOMPARE(window->ScrollBar1->pageStep(), 500);
    QCOMPARE(window->ScrollBar1->singleStep(), 20);
    QCOMPARE(window->btnStop->text(), QStringLiteral("Stop Taking Quiz"));
    QCOMPARE(window->btnDone->text(), QStringLiteral("Done"));
}

void tst_TestWindow::longPageParksAndScrollingAttaches()
{
    const QuizPtr quiz = makeQuiz(40, 60);
    winTest *window = start(quiz);
    // Done and Stop are there only once every panel is built.
    QVERIFY(!window->btnDone->isEnabled());
    QVERIFY(!window->btnStop->isEnabled());
    QVERIFY(waitBuilt(window));
    QVERIFY(window->btnDone->isEnabled());
    QVERIFY(window->btnStop->isEnabled());
    QCOMPARE(window->Containers.size(), 40);

    // Every panel at its page y, one under the other from 10 below the header;
    // those starting beyond 30000 parked.
    qint32 y = window->QuizInfoBlock1->height() + 10;
    int firstParked = -1;
    for (int i = 0; i < 40; ++i) {
        QuestionContainer *panel = window->Containers.at(i);
        QCOMPARE(panel->width(), window->Canvas1->width());
        QCOMPARE(pageTopOf(window, panel), y);
        // Only panels whose top lies beyond 30000 are parked, matching ParksQuestion.
        QCOMPARE(parked(window, panel), y > 30000);
        if (y > 30000 && firstParked < 0)
            firstParked = i;
        y += panel->height();
    }
    QVERIFY2(firstParked > 0, "the page must pass 30000");
    // The page ends 10 below the last panel, plus Done's height, plus a 20 margin below the
    // buttons.
    QCOMPARE(window->mLastTop, y + 10 + window->btnDone->height() + 20);

    // The page ends beyond 32767: both buttons parked, both shown.
    QCOMPARE(windowLeftOf(window, window->btnDone), 10000);
    QCOMPARE(windowLeftOf(window, window->btnStop), 10000);
    QVERIFY(!window->btnDone->isHidden());
    QVERIFY(!window->btnStop->isHidden());
    // The bar's height is the view, so the maximum leaves exactly one view of page below the last
    // scroll value.
    const int view = window->ScrollBar1->height();
    QCOMPARE(window->ScrollBar1->maximum(), window->mLastTop - view);

    // Parked panels are attached by scrolling, each at the first value at
    // which its bottom lies above 32000, and keep their page y.
    QuestionContainer *waiting = nullptr;
    // Finds the first parked panel still parked at scroll 0, whose bottom is at or beyond 32000.
    // attachAt is the first scroll value that brings that bottom under 32000; for example, top
    // 31500 and height 600 give 32100 − 32000 + 1 = 101.
    for (int i = firstParked; i < 40 && !waiting; ++i) {
        QuestionContainer *panel = window->Containers.at(i);
        if (panel->DestinationTop + panel->height() >= 32000)
            waiting = panel;
    }
    // It must differ from the first parked panel, so that panel is already attached at attachAt −
    // 1 while this one still waits. This shows panels attach one by one, not all together.
    QVERIFY(waiting && waiting != window->Containers.at(firstParked));
    const int topOfWaiting = waiting->DestinationTop;
    const int attachAt = topOfWaiting + waiting->height() - 32000 + 1;
    // One short of attachAt, the bottom is exactly 32000, so the panel stays parked.
    window->ScrollBar1->setValue(attachAt - 1);
    QVERIFY(!parked(window, window->Containers.at(firstParked)));
    QVERIFY(parked(window, waiting));
    window->ScrollBar1->setValue(attachAt);
    QVERIFY(!parked(window, waiting));
    QCOMPARE(pageTopOf(window, waiting), topOfWaiting);
    QVERIFY(waiting->isVisible());
    // Attaching one panel neither attaches those below it nor places the buttons.
    QVERIFY(parked(window, window->Containers.last()));
    QCOMPARE(windowLeftOf(window, window->btnDone), 10000);

    // The End key attaches the rest, the Done button 10 under the last panel,
    // 20 from the page's left, and Stop 8 to its right.
    QTest::keyClick(window, Qt::Key_End);
    QCOMPARE(window->ScrollBar1->value(), window->ScrollBar1->maximum());
    for (QuestionContainer *panel : std::as_const(window->Containers))
        QVERIFY(!parked(window, panel));
    QuestionContainer *last = window->Containers.last();
    QCOMPARE(pageTopOf(window, window->btnDone), pageTopOf(window, last) + last->height() + 10);
    QCOMPARE(windowLeftOf(window, window->btnDone), window->mPageLeft + 20);
    QCOMPARE(windowLeftOf(window, window->btnStop),
             windowLeftOf(window, window->btnDone) + window->btnDone->width() + 8);
    QCOMPARE(pageTopOf(window, window->btnStop), pageTopOf(window, window->btnDone));
    // The end of the page is in view.
    const QRect done(window->btnDone->mapTo(window->Canvas1, QPoint()), window->btnDone->size());
    QVERIFY(window->Canvas1->rect().contains(done));

    // Once on the page, never parked again.
    QTest::keyClick(window, Qt::Key_Home);
    QCOMPARE(window->ScrollBar1->value(), 0);
    for (QuestionContainer *panel : std::as_const(window->Containers))
        QVERIFY(!parked(window, panel));
    // y ended as the last panel's bottom, so y minus its height is that panel's page top, which
    // must be kept at scroll 0 after attaching.
    QCOMPARE(pageTopOf(window, last), y - last->height());
}

void tst_TestWindow::buttonsUnderAShortPage_data()
{
    QTest::addColumn<bool>("requireToFinish");
    QTest::newRow("Stop offered") << false;
    QTest::newRow("the student must finish") << true;
}

void tst_TestWindow::buttonsUnderAShortPage()
{
    QFETCH(bool, requireToFinish);
    // The page is short enough that Done is placed on it, at x 20, rather than parked at 10000.
    const QuizPtr quiz = makeQuiz(12, 3);
    quiz->requireToFinish = requireToFinish;
    winTest *window = start(quiz);
    QVERIFY(waitBuilt(window));

    QuestionContainer *last = window->Containers.last();
    const int buttonsTop = pageTopOf(window, last) + last->height() + 10;
    QCOMPARE(pageTopOf(window, window->btnDone), buttonsTop);
    QCOMPARE(windowLeftOf(window, window->btnDone), 20);
    QVERIFY(window->btnDone->isVisible());
    // requireToFinish hides Stop altogether; Done keeps its place either way.
    QCOMPARE(window->btnStop->isVisible(), !requireToFinish);
    if (!requireToFinish) {
        QCOMPARE(pageTopOf(window, window->btnStop), buttonsTop);
        QCOMPARE(windowLeftOf(window, window->btnStop), 112);
    }
    QCOMPARE(window->mLastTop, buttonsTop + window->btnDone->height() + 20);
    // A page shorter than the view clamps the maximum at 0 instead of letting it go negative.
    QCOMPARE(window->ScrollBar1->maximum(), std::max(0, window->mLastTop - window->ScrollBar1->height()));
}

void tst_TestWindow::emptyQuiz()
{
    const QuizPtr quiz = makeQuiz(0);
    winTest *window = start(quiz);
    // mQuestions is filled by start() itself, so it can be checked before the build is waited for.
    QVERIFY(window->mQuestions.isEmpty());
    QVERIFY(waitBuilt(window));
    QVERIFY(window->Containers.isEmpty());
    // Done 10 below where the first panel would have started.
    const int headerBottom = window->QuizInfoBlock1->height();
    QCOMPARE(pageTopOf(window, window->btnDone), headerBottom + 20);
    QCOMPARE(pageTopOf(window, window->btnStop), headerBottom + 20);
    QCOMPARE(window->ScrollBar1->maximum(), 0);
    // With nothing to build, the loading window is still gone once the build reports done.
    QVERIFY(!winTestProgress::Existing());
}

void tst_TestWindow::attachmentPanelsComeFirst()
{
    const QuizPtr quiz = makeQuiz(3);
    for (const QString &text : {QStringLiteral("The map of the rivers."), QStringLiteral("A table of lengths.")}) {
        // Each text-file resource gets its own panel in ResourceContainers, kept apart from the
        // question panels.
        auto attachment = std::make_shared<resource>();
        attachment->type = resource::TextFile;
        attachment->name = QStringLiteral("notes.txt");
        attachment->myTextFile = text;
        quiz->Resources.append(attachment);
    }
    winTest *window = start(quiz);
    QVERIFY(waitBuilt(window));

    QCOMPARE(window->ResourceContainers.size(), 2);
    QCOMPARE(window->Containers.size(), 3);
    // Resource panels start where question panels otherwise would, 10 below the header, and stack
    // without gaps.
    qint32 y = window->QuizInfoBlock1->height() + 10;
    for (QWidget *panel : std::as_const(window->ResourceContainers)) {
        QCOMPARE(panel->parentWidget(), window->Canvas1);
        QCOMPARE(panel->width(), window->Canvas1->width());
        QCOMPARE(pageTopOf(window, panel), y);
        QVERIFY(!window->Containers.contains(qobject_cast<QuestionContainer *>(panel)));
        y += panel->height();
    }
    // No gap: the first question panel right under the last attachment.
    QCOMPARE(pageTopOf(window, window->Containers.first()), y);
}

void tst_TestWindow::movieLearningItsSizeRestacksThePage()
{
    // FakeMovieEngines records every movie engine made while it lives, so the test can reach the
    // one the movie panel created and feed it a size.
    FakeMovieEngines engines;
    const QuizPtr quiz = makeQuiz(4);
    auto movie = std::make_shared<resource>();
    movie->type = resource::SoundMovie;
    movie->originalName = QStringLiteral("river.avi");
    movie->mySoundMovieDAT = QByteArray("RIFF\0\0\0\0AVI LIST", 16) + QByteArray(64, '\0');
    quiz->Resources.append(movie);
    winTest *window = start(quiz);
    QVERIFY(waitBuilt(window));

    QCOMPARE(window->ResourceContainers.size(), 1);
    auto *panel = qobject_cast<MovieContainer *>(window->ResourceContainers.first());
    QVERIFY(panel);
    QCOMPARE(engines.made.size(), 1);
    // The positions below the movie are captured before the size arrives, so the shift can be
    // measured exactly.
    const int before = panel->height();
    QList<qint32> tops;
    for (QuestionContainer *question : std::as_const(window->Containers))
        tops << pageTopOf(window, question);
    const qint32 done = pageTopOf(window, window->btnDone);
    const qint32 end = window->mLastTop;

    // Some time after opening, the engine learns the movie's size.
    engines.made.first()->ReportSize(QSize(320, 240));
    // Every question panel, Done and the page end must move down by exactly the movie panel's
    // growth, and the scroll maximum follows, floored at 0.
    const int grown = panel->height() - before;
    QVERIFY(grown > 0);
    for (int i = 0; i < window->Containers.size(); ++i)
        QCOMPARE(pageTopOf(window, window->Containers.at(i)), tops.at(i) + grown);
    QCOMPARE(pageTopOf(window, window->btnDone), done + grown);
    QCOMPARE(window->mLastTop, end + grown);
    QCOMPARE(window->ScrollBar1->maximum(), std::max(0, end + grown - window->ScrollBar1->height()));
}

void tst_TestWindow::scrollingDuringTheBuildIsHarmless()
{
    const QuizPtr quiz = makeQuiz(8, 4);
    winTest *window = start(quiz);
    // A few panels in, the page is scrolled as far as the design range lets.
    QVERIFY(QTest::qWaitFor([&] { return window->Containers.size() >= 2; }, 10000));
    QVERIFY(!window->PageBuilt());
    // 100 is the maximum the bar has before the page exists, so this value is accepted while
    // panels are still being added.
    window->ScrollBar1->setValue(100);
    QCOMPARE(window->mLastScrollValue, 100);
    // Panels built after the scroll must still land at their page positions, not offset by the
    // 100.
    QVERIFY(waitBuilt(window));

    qint32 y = window->QuizInfoBlock1->height() + 10;
    for (QuestionContainer *panel : std::as_const(window->Containers)) {
        QCOMPARE(pageTopOf(window, panel), y);
        y += panel->height();
    }
    QCOMPARE(pageTopOf(window, window->btnDone), y + 10);
    // Back at 0, the first panel shows in the canvas 10 below the header, so the on-screen
    // positions follow the bar after the build as well.
    window->ScrollBar1->setValue(0);
    QCOMPARE(window->Containers.first()->mapTo(window->Canvas1, QPoint()).y(),
             window->QuizInfoBlock1->height() + 10);
}

void tst_TestWindow::heightChangeRestacksTheRest_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("change");

    // In the long case Done may be parked; the test reads that from Done's x and then skips Done's
    // position.
    QTest::newRow("a short page grows") << 3 << 50;
    QTest::newRow("a short page shrinks") << 3 << -30;
    QTest::newRow("a long page grows") << 60 << 75;
}

void tst_TestWindow::heightChangeRestacksTheRest()
{
    QFETCH(int, lines);
    QFETCH(int, change);
    const QuizPtr quiz = makeQuiz(40, lines);
    winTest *window = start(quiz);
    QVERIFY(waitBuilt(window));

    QList<qint32> before;
    for (QuestionContainer *panel : std::as_const(window->Containers))
        before << pageTopOf(window, panel);
    const qint32 doneBefore = pageTopOf(window, window->btnDone);
    const bool doneParked = windowLeftOf(window, window->btnDone) == 10000;
    const int maximum = window->ScrollBar1->maximum();
    const qint32 end = window->mLastTop;

    // The third panel learns a new height, as a movie inside it would.
    QuestionContainer *changed = window->Containers.at(2);
    const int oldHeight = changed->height();
    changed->resize(changed->width(), oldHeight + change);
    // The signal carries the old and new heights; only panels after index 2 must move, by exactly
    // the difference, together with the page end and the scroll maximum.
    emit changed->HeightChanged(oldHeight, oldHeight + change);

    for (int i = 0; i < window->Containers.size(); ++i)
        QCOMPARE(pageTopOf(window, window->Containers.at(i)), before.at(i) + (i > 2 ? change : 0));
    QCOMPARE(window->mLastTop, end + change);
    QCOMPARE(window->ScrollBar1->maximum(), maximum + change);
    // A parked Done sits at x 10000 beside the page, so its mapped y is not a page position and is
    // not compared.
    if (!doneParked)
        QCOMPARE(pageTopOf(window, window->btnDone), doneBefore + change);
    // A change of nothing, or of a widget that is not a panel, moves nothing.
    emit changed->HeightChanged(oldHeight, oldHeight);
    QCOMPARE(window->mLastTop, end + change);
}

void tst_TestWindow::questionOrder_data()
{
    QTest::addColumn<bool>("random");
    QTest::newRow("in order") << false;
    QTest::newRow("shuffled") << true;
}

void tst_TestWindow::questionOrder()
{
    QFETCH(bool, random);
    const QuizPtr quiz = makeQuiz(30);
    quiz->giveRandomOrder = random;
    winTest *window = start(quiz);
    // mQuestions holds the quiz's questions from index 1 on, as the comparison with mid(1) shows;
    // entry 0 of quiz->Questions is not among them.
    QCOMPARE(window->mQuestions.size(), 30);
    QList<questionRecordPtr> inFile = quiz->Questions.mid(1);
    if (random) {
        // The same questions, in another order (a shuffle that leaves 30
        // questions in order happens once in 30! tries).
        QVERIFY(window->mQuestions != inFile);
        // Sorting by each record's index restores file order, which shows the shuffle neither
        // drops nor repeats a question.
        QList<questionRecordPtr> sorted = window->mQuestions;
        std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a->index < b->index; });
        QCOMPARE(sorted, inFile);
    } else {
        QCOMPARE(window->mQuestions, inFile);
    }
    // The quiz itself keeps its order.
    for (qsizetype i = 1; i < quiz->Questions.size(); ++i)
        QCOMPARE(quiz->Questions.at(i)->index, i);
    QVERIFY(waitBuilt(window));
}

void tst_TestWindow::loadingWindowDuringTheBuild()
{
    const QuizPtr quiz = makeQuiz(10);
    winTest *window = start(quiz);
    winTestProgress *loading = winTestProgress::Existing();
    QVERIFY(loading);
    QVERIFY(loading->isVisible());
    QCOMPARE(loading->windowTitle(), QStringLiteral("Quiz Loading"));
    QCOMPARE(loading->StaticText1->text(), QStringLiteral("Loading quiz..."));
    // With the default minimum of 0, a maximum of 0 puts QProgressBar in its busy, indeterminate
    // mode.
    QCOMPARE(loading->ProgressBar1->maximum(), 0);
    QCOMPARE(loading->windowModality(), Qt::ApplicationModal);
    QCOMPARE(loading->size(), QSize(360, 86));
    // The student cannot close it.
    QVERIFY(!loading->close());
    // close() returning false above means the close event was refused; Escape must not close it
    // either.
    QTest::keyClick(loading, Qt::Key_Escape);
    QVERIFY(loading->isVisible());

    // A QPointer becomes null when its object is deleted, so it shows whether the loading window
    // was destroyed and not just hidden.
    const QPointer<winTestProgress> closed = loading;
    QVERIFY(waitBuilt(window));
    QVERIFY(!winTestProgress::Existing());
    // Once built, the loading window is really gone: no modal window stays
    // over the quiz.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // deleteLater takes effect only when DeferredDelete events are processed; they were flushed
    // just above, so a deleted window has already cleared the pointer.
    QVERIFY(!closed || !closed->isVisible());
    QVERIFY(!closed);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The accessor then makes a new one; closing it at once leaves nothing.
    winTestProgress *again = winTestProgress::Instance();
    QVERIFY(again != nullptr);
    again->CloseWindow();
    QVERIFY(!winTestProgress::Existing());
}

void tst_TestWindow::countDownStartsAfterTheBuild()
{
    qint64 now = 0;
    // The tick clock, driven in microseconds.
    Ticks::ScopedClock clock([&] { return now * 60 / 1'000'000; });
    // The clock gives 60 ticks per second: now × 60 / 1 000 000, so 1 000 000 µs is 60 ticks. now
    // is never advanced, so no time passes and the remaining time shows the whole 2-minute limit.
    const QuizPtr quiz = makeQuiz(5);
    quiz->timeLimit = 2;
    winTest *window = start(quiz);
    // The countdown is not running while panels are still being built; it starts only once the
    // page is built.
    QVERIFY(!window->QuizInfoBlock1->TimerRunning());
    QVERIFY(waitBuilt(window));
    QVERIFY(window->QuizInfoBlock1->TimerRunning());
    QCOMPARE(window->QuizInfoBlock1->lblTimeRemaining->text(),
             QStringLiteral("Time Remaining: 2 minutes, 0 seconds"));
}

// --- Keys and wheel

void tst_TestWindow::pageKeysThroughTheWindow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected"); // "max", "page", or a number

    // A start of −1 means the bar's maximum; "page" means one page step from 0.
    QTest::newRow("End") << 0 << int(Qt::Key_End) << QStringLiteral("max");
    QTest::newRow("Home") << -1 << int(Qt::Key_Home) << QStringLiteral("0");
    QTest::newRow("Page Down") << 0 << int(Qt::Key_PageDown) << QStringLiteral("page");
    QTest::newRow("Page Up at the top") << 0 << int(Qt::Key_PageUp) << QStringLiteral("0");
    QTest::newRow("Down") << 0 << int(Qt::Key_Down) << QStringLiteral("20");
    QTest::newRow("Up") << 100 << int(Qt::Key_Up) << QStringLiteral("80");
    QTest::newRow("Page Down at the end") << -1 << int(Qt::Key_PageDown) << QStringLiteral("max");
    // J is not a page key, so the value stays at 100.
    QTest::newRow("a letter") << 100 << int(Qt::Key_J) << QStringLiteral("100");
}

void tst_TestWindow::pageKeysThroughTheWindow()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(QString, expected);
    winTest *window = start(makeQuiz(14, 10));
    QVERIFY(waitBuilt(window));
    QScrollBar *bar = window->ScrollBar1;
    // Page Down from 0 must not reach the maximum, or the "page" row could not tell a page step
    // from clamping.
    QVERIFY(bar->maximum() > 2 * bar->pageStep());
    bar->setValue(from < 0 ? bar->maximum() : from);
    window->setFocus();
    QTest::keyClick(window, Qt::Key(key));
    const int value = expected == QLatin1String("max")    ? bar->maximum()
                      : expected == QLatin1String("page") ? bar->pageStep()
                                                          : expected.toInt();
    QCOMPARE(bar->value(), value);
    // mLastScrollValue must follow every bar change made by a key.
    QCOMPARE(window->mLastScrollValue, value);
}

void tst_TestWindow::wheel_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<int>("moved");

    // A notch of 120 is 3 steps of 20, so 60. Three −20 deltas add up to one 40-unit step, so 20.
    // Two notches over the header are 6 steps, so 120.
    QTest::newRow("a notch down over a panel") << QStringLiteral("panel") << QList<int>{-120} << 60;
    QTest::newRow("a notch up over a panel") << QStringLiteral("panel") << QList<int>{120} << -60;
    QTest::newRow("partial deltas add up") << QStringLiteral("panel") << QList<int>{-20, -20, -20} << 20;
    QTest::newRow("over the header") << QStringLiteral("header") << QList<int>{-240} << 120;
    QTest::newRow("over the scroll bar") << QStringLiteral("bar") << QList<int>{-120} << 60;
    QTest::newRow("over an answer field") << QStringLiteral("field") << QList<int>{-120, -120} << 120;
}

void tst_TestWindow::wheel()
{
    QFETCH(QString, over);
    QFETCH(QList<int>, angles);
    QFETCH(int, moved);
    winTest *window = start(makeQuiz(14, 10));
    QVERIFY(waitBuilt(window));
    // Starting at 300 leaves room both ways, so the upward row is not clamped at 0.
    window->ScrollBar1->setValue(300);

    QWidget *target = window->Containers.first();
    if (over == QLatin1String("header"))
        target = window->QuizInfoBlock1;
    else if (over == QLatin1String("bar"))
        target = window->ScrollBar1;
    else if (over == QLatin1String("field"))
        target = editorOf(window->Containers.first()->fldAnswer);
    for (const int angle : std::as_const(angles)) {
        const QPoint at = target->rect().center();
        // Only the vertical angle delta is set and the pixel delta is empty. The position is the
        // target's centre, given in its own and in global coordinates.
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        // Every wheel event over the page is taken by the page.
        QVERIFY(event.isAccepted());
    }
    QCOMPARE(window->ScrollBar1->value(), 300 + moved);
}

void tst_TestWindow::focusBringsAControlIntoView()
{
    winTest *window = start(makeQuiz(40, 60));
    QVERIFY(waitBuilt(window));
    // The window is made active and awaited before any field takes tab focus.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const auto inView = [&](QWidget *control) {
        const QRect shown(control->mapTo(window->Canvas1, QPoint()), control->size());
        return window->Canvas1->rect().contains(shown);
    };

    // A field below the view, reached from the keyboard.
    QWidget *below = editorOf(window->Containers.at(3)->fldAnswer);
    // Panel 3's field starts below the view; focusing it must scroll forward until the whole field
    // is inside the canvas.
    QVERIFY(!inView(below));
    below->setFocus(Qt::TabFocusReason);
    QVERIFY(inView(below));
    const int value = window->ScrollBar1->value();
    QVERIFY(value > 0);
    // One above the view.
    QWidget *above = editorOf(window->Containers.at(1)->fldAnswer);
    above->setFocus(Qt::TabFocusReason);
    QVERIFY(inView(above));
    QVERIFY(window->ScrollBar1->value() < value);
    // One in a panel off the page is attached first, and keeps the focus.
    QuestionContainer *far = window->Containers.last();
    // The last panel of this long page is parked at scroll 0.
    QVERIFY(far->DestinationTop != -1);
    const qint32 farTop = far->DestinationTop;
    QWidget *farField = editorOf(far->fldAnswer);
    farField->setFocus(Qt::TabFocusReason);
    // Focusing a field in a parked panel attaches that panel at its stored page top and scrolls to
    // it, and the field keeps the focus.
    QCOMPARE(far->DestinationTop, -1);
    QCOMPARE(pageTopOf(window, far), farTop);
    QVERIFY(inView(farField));
    QCOMPARE(QApplication::focusWidget(), farField);

    // The parked Done button: the page goes to its end, where Done is placed.
    closeEverything();
    // A fresh window is started so the page is back at scroll 0, with Done parked again.
    window = start(makeQuiz(40, 60));
    QVERIFY(waitBuilt(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(windowLeftOf(window, window->btnDone), 10000);
    window->btnDone->setFocus(Qt::TabFocusReason);
    // Tabbing to a parked Done scrolls to the maximum, where the buttons are placed on the page.
    QCOMPARE(window->ScrollBar1->value(), window->ScrollBar1->maximum());
    QVERIFY(windowLeftOf(window, window->btnDone) != 10000);
    QVERIFY(inView(window->btnDone));
    QCOMPARE(QApplication::focusWidget(), window->btnDone);
}

// --- Screen layouts

void tst_TestWindow::screenHeightLayout()
{
    winTest *window = start(makeQuiz(3));
    const QRect free = freeArea();
    const QRect client = QRect(window->centralWidget()->mapToGlobal(QPoint()), window->centralWidget()->size());
    // Outside full screen, the client area starts 50 below the free area's top and is 65 shorter,
    // as ScreenHeight computes. It is 656 wide: the 640 canvas plus the 16 bar.
    QCOMPARE(client.top(), free.top() + 50);
    QCOMPARE(client.height(), free.height() - 65);
    QCOMPARE(client.width(), 656);
    QVERIFY(!window->isFullScreen());
    QCOMPARE(window->Canvas1->geometry(), QRect(0, 0, 640, free.height() - 65));
    QCOMPARE(window->ScrollBar1->geometry(), QRect(640, 0, 16, free.height() - 65));
    // The page step equals the view height, so Page Down moves by one full view.
    QCOMPARE(window->ScrollBar1->pageStep(), free.height() - 65);
    QCOMPARE(window->mPageLeft, 0);
    QVERIFY(window->canLeft->isHidden());
    QVERIFY(window->canBottomRight->isHidden());
    // start() does not wait for the build, and the expected page end is just 10 below the header.
    QCOMPARE(window->mLastTop, window->QuizInfoBlock1->height() + 10);
}

void tst_TestWindow::screenHeightPageFollowsTheWindow()
{
    winTest *window = start(makeQuiz(20, 6));
    QVERIFY(waitBuilt(window));
    // HandleKey is called directly, with no key event, to scroll to the end.
    window->HandleKey(Qt::Key_End, false);
    const int value = window->ScrollBar1->value();
    const int pageEnd = window->mLastTop;
    // A window manager that gives the window less height than it asked for
    // (a smaller screen, a panel of its own): the page fits what it got.
    const int client = window->centralWidget()->height() - 100;
    // QTRY_COMPARE polls because the smaller size arrives through the window system's resize, not
    // at once.
    window->setFixedHeight(window->height() - 100);
    QTRY_COMPARE(window->centralWidget()->height(), client);
    QCOMPARE(window->Canvas1->height(), client);
    QCOMPARE(window->ScrollBar1->height(), client);
    QCOMPARE(window->ScrollBar1->pageStep(), client);
    // The maximum grows by the 100 lost from the view. The old value, the old maximum, stays
    // inside the new range and is kept.
    QCOMPARE(window->ScrollBar1->maximum(), pageEnd - client);
    // The page stays where it was, page and bar together; the end of the
    // page, with Done, is still reached.
    QCOMPARE(window->ScrollBar1->value(), value);
    // Scrolling moves the page's widgets up by the value, so the header's y is minus the value.
    QCOMPARE(window->QuizInfoBlock1->y(), -value);
    window->HandleKey(Qt::Key_End, false);
    QCOMPARE(window->QuizInfoBlock1->y(), -window->ScrollBar1->maximum());
    const QRect done(window->btnDone->mapTo(window->Canvas1, QPoint()), window->btnDone->size());
    QVERIFY(window->Canvas1->rect().contains(done));
}

void tst_TestWindow::fullScreenLayout_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("a quiz that hides the desktop") << false;
    QTest::newRow("its preview") << true;
}

void tst_TestWindow::fullScreenLayout()
{
    QFETCH(bool, preview);
    const QuizPtr quiz = makeQuiz(20, 6);
    quiz->hideDesktop = true;
    winTest *window = start(quiz, preview);
    QVERIFY(waitBuilt(window));
    // Preview ignores hideDesktop: it keeps the screen-height layout, with no shadow and no
    // 40-pixel offset taken off the range.
    QCOMPARE(window->isFullScreen(), !preview);
    if (preview) {
        QCOMPARE(window->mPageLeft, 0);
        QVERIFY(window->canTop->isHidden());
        QCOMPARE(window->ScrollBar1->maximum(), window->mLastTop - window->ScrollBar1->height());
        return;
    }

    QScreen *screen = QGuiApplication::primaryScreen();
    // The expected geometry uses the free width but the whole screen height, since full screen
    // covers the entire height.
    const TestPageLayout::FullScreenGeometry g = TestPageLayout::FullScreen(
        screen->availableGeometry().width(), screen->geometry().height(), 640, 16, false, QSize(150, 466),
        TestPageLayout::ShadowSizes());
    QCOMPARE(window->mPageLeft, g.pageLeft);
    QCOMPARE(window->Canvas1->geometry(), g.canvas);
    QCOMPARE(window->ScrollBar1->geometry(), g.scrollBar);
    QCOMPARE(window->ScrollBar1->pageStep(), g.scrollBar.height());
    // The header at the page's top; the first panel 10 below it.
    QCOMPARE(window->QuizInfoBlock1->mapTo(window->centralWidget(), QPoint()), QPoint(g.pageLeft, 40));
    // The first panel is 10 below the header, which itself starts 40 down the page.
    QCOMPARE(pageTopOf(window, window->Containers.first()), 40 + window->QuizInfoBlock1->height() + 10);
    QCOMPARE(windowLeftOf(window, window->Containers.first()), g.pageLeft);
    // The shadow around it, edges stretched and corners at their own size.
    const std::pair<BackdropCanvas *, QRect> pieces[] = {
        {window->canLeft, g.left},         {window->canRight, g.right},
        {window->canTop, g.top},           {window->canBottom, g.bottom},
        {window->canTopLeft, g.topLeft},   {window->canTopRight, g.topRight},
        {window->canBottomLeft, g.bottomLeft}, {window->canBottomRight, g.bottomRight},
    };
    for (const auto &[piece, rect] : pieces) {
        QVERIFY2(piece->isVisible(), qPrintable(piece->objectName()));
        QCOMPARE(piece->geometry(), rect);
    }
    // Corners keep their own size, so each corner piece shows its picture unchanged.
    QCOMPARE(window->canTopLeft->Backdrop(), ShadowTopLeft());
    QCOMPARE(window->canTopRight->Backdrop(), ShadowTopRight());
    QCOMPARE(window->canBottomLeft->Backdrop(), ShadowBottomLeft());
    QCOMPARE(window->canBottomRight->Backdrop(), ShadowBottomRight());
    // An edge is its picture stretched over the whole piece: the picture's
    // first and last row or column at the piece's ends.
    const QImage left = window->canLeft->grab().toImage();
    QCOMPARE(left.size(), g.left.size());
    QCOMPARE(left.pixelColor(0, 0), ShadowLeft().pixelColor(0, 0));
    QCOMPARE(left.pixelColor(9, left.height() - 1), ShadowLeft().pixelColor(9, ShadowLeft().height() - 1));
    // The left and right columns of the top row differ, so the end checks above cannot pass on a
    // flat colour.
    QVERIFY(left.pixelColor(9, 0) != left.pixelColor(0, 0));
    // The scroll range leaves out the 40 pixels above the page.
    QCOMPARE(window->ScrollBar1->maximum(), window->mLastTop - window->ScrollBar1->height() - 40);
    // Done 20 from the page's left edge.
    QCOMPARE(windowLeftOf(window, window->btnDone), g.pageLeft + 20);
}

void tst_TestWindow::fullScreenAsTheWindowManagerAnswers_data()
{
    QTest::addColumn<KioskRecorder::FullScreen>("answer");
    // The panels built when the window manager grants full screen; -1: once
    // the page is built, scrolled to its end.
    QTest::addColumn<int>("grantAfter");
    // WhenGranted holds the request until the test calls GrantFullScreen; grantAfter only matters
    // for that mode.
    QTest::newRow("granted at once") << KioskRecorder::FullScreen::AtOnce << 0;
    QTest::newRow("granted while the page is built") << KioskRecorder::FullScreen::WhenGranted << 3;
    QTest::newRow("granted once the page is built") << KioskRecorder::FullScreen::WhenGranted << -1;
    QTest::newRow("no window manager") << KioskRecorder::FullScreen::Never << 0;
}

void tst_TestWindow::fullScreenAsTheWindowManagerAnswers()
{
    QFETCH(KioskRecorder::FullScreen, answer);
    QFETCH(int, grantAfter);
    KioskRecorder &recorder = m_kiosk->Recorder();
    recorder.SetFullScreen(answer);
    const QuizPtr quiz = makeQuiz(20, 6);
    quiz->hideDesktop = true;
    winTest *window = start(quiz);
    // start() sends exactly one full-screen request for a hide-desktop quiz, whatever the answer.
    QCOMPARE(recorder.FullScreenRequests(), 1);
    QScreen *screen = QGuiApplication::primaryScreen();
    // As a window manager may do: the window is made active only once its
    // page is built; until then another window has the focus.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    // Any focus the window already holds is cleared, so the later focus check sees only what
    // activation gives.
    if (QWidget *focused = window->focusWidget())
        focused->clearFocus();
    // The page, the bar and the panels agree: the header at the page's top
    // minus the scroll value, each panel under the one above.
    const auto pageAgrees = [window] {
        // Checks that three records of the scroll position agree: the bar, mLastScrollValue and
        // the header's y. It also checks that each attached panel sits directly under the widget
        // above it.
        const int value = window->ScrollBar1->value();
        if (window->mLastScrollValue != value || window->QuizInfoBlock1->y() != -value)
            return false;
        int below = window->QuizInfoBlock1->y() + window->QuizInfoBlock1->height() + 10;
        for (QuestionContainer *panel : std::as_const(window->Containers)) {
            if (panel->DestinationTop == -1 && panel->y() != below)
                return false;
            below = panel->y() + panel->height();
        }
        return true;
    };
    // The page laid out for the size the window has, whatever that is.
    const auto laidOutForTheWindow = [window, screen] {
        // The width is capped at the free width, while the height is the window's own, so the same
        // check works before and after the window changes size.
        const QSize client = window->centralWidget()->size();
        const TestPageLayout::FullScreenGeometry g = TestPageLayout::FullScreen(
            std::min(client.width(), screen->availableGeometry().width()), client.height(), 640, 16, false,
            QSize(150, 466), TestPageLayout::ShadowSizes());
        return window->Canvas1->geometry() == g.canvas && window->ScrollBar1->geometry() == g.scrollBar
            && window->ScrollBar1->pageStep() == g.scrollBar.height() && window->canBottom->geometry() == g.bottom;
    };

    if (answer == KioskRecorder::FullScreen::WhenGranted) {
        // Until the window manager comes to it, the window keeps its size and
        // the page fits it.
        QVERIFY(QTest::qWaitFor([&] { return window->Containers.size() >= std::max(grantAfter, 1); }));
        // At least one panel was awaited, since max(grantAfter, 1) keeps a 0 or −1 from passing at
        // once; with 3, full screen is granted part-way through the build.
        QVERIFY(window->size() != screen->geometry().size());
        QVERIFY(laidOutForTheWindow());
        QVERIFY(window->rect().contains(window->Canvas1->geometry()));
        if (grantAfter < 0) {
            QVERIFY(waitBuilt(window));
            QVERIFY(window->ScrollBar1->maximum() > 0);
            // The page is scrolled to the end before the grant, so the check after it can see the
            // value moved to the new maximum.
            window->HandleKey(Qt::Key_End, false);
        } else {
            QVERIFY(!window->PageBuilt());
        }
        recorder.GrantFullScreen();
    }
    QVERIFY(waitBuilt(window));
    // The window takes the screen's size, itself where nobody grants full
    // screen, and the page follows. (This platform keeps a window's made-up
    // frame on the screen, so the window's place is compared on X only, in
    // the end-to-end test.)
    QTRY_COMPARE(window->size(), screen->geometry().size());
    QVERIFY(laidOutForTheWindow());
    // Full screen leaves the 40 pixels above the page out of the range, as ScrollMaximum does.
    QCOMPARE(window->mLastTop - window->ScrollBar1->height() - 40, window->ScrollBar1->maximum());
    QVERIFY(pageAgrees());
    if (grantAfter < 0)
        QCOMPARE(window->ScrollBar1->value(), window->ScrollBar1->maximum());
    else
        QCOMPARE(window->ScrollBar1->value(), 0);

    // Done and Stop are within reach at the page's end.
    window->HandleKey(Qt::Key_End, false);
    QVERIFY(pageAgrees());
    const QRect view(window->Canvas1->mapTo(window, QPoint()), window->Canvas1->size());
    for (QWidget *button : {static_cast<QWidget *>(window->btnDone), static_cast<QWidget *>(window->btnStop)}) {
        QVERIFY2(view.contains(QRect(button->mapTo(window, QPoint()), button->size())),
                 qPrintable(button->objectName()));
    }
    // The focus the window gives when it becomes active stays at the top.
    window->HandleKey(Qt::Key_Home, false);
    // After Home the focus is on the bar, and activating the window later must leave the page at
    // 0.
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(window->ScrollBar1));
    elsewhere.hide();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(window->ScrollBar1->value(), 0);
    QVERIFY(pageAgrees());
}

void tst_TestWindow::wordBankStrip()
{
    const QuizPtr quiz = makeQuiz(4);
    quiz->useWordBank = true;
    quiz->wbAdditional = QStringList{QStringLiteral("Danube"), QStringLiteral("Rhine")};
    const QStringList words = quiz->ReturnWordBank();
    QVERIFY(words.size() >= 2);
    winTest *window = start(quiz);

    // A word bank narrows the canvas and header to 460. The bar follows at 460, and the list 10
    // past the bar's 16 pixels, at 486.
    QCOMPARE(window->Canvas1->width(), 460);
    QCOMPARE(window->QuizInfoBlock1->width(), 460);
    QCOMPARE(window->lblWait->geometry(), QRect(16, 237, 428, 40));
    QVERIFY(window->lblWait->wordWrap());
    QCOMPARE(window->ScrollBar1->x(), 460);
    QCOMPARE(window->lstWordBank->x(), 486);
    QVERIFY(window->lstWordBank->isVisible());
    // The list is shown but disabled until an answer field takes the focus.
    QVERIFY(!window->lstWordBank->isEnabled());
    QCOMPARE(window->lstWordBank->height(), window->ScrollBar1->height() - 20);
    QStringList rows;
    for (int row = 0; row < window->lstWordBank->ListCount(); ++row)
        rows << window->lstWordBank->Cell(row, 0);
    // The rows match ReturnWordBank in order, the additional words included.
    QCOMPARE(rows, words);
    // The header's score lines are arranged for the narrow page.
    QCOMPARE(window->QuizInfoBlock1->lblScore->width(), 420);

    QVERIFY(waitBuilt(window));
    QCOMPARE(window->Containers.first()->width(), 460);

    // The list works while an answer field it may fill has the focus.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    CPEditFieldBig *field = window->Containers.at(1)->fldAnswer;
    editorOf(field)->setFocus(Qt::TabFocusReason);
    // Focusing a field records it as mLastSelectedField and enables the list; setting it back to
    // nullptr disables the list again.
    QVERIFY(window->lstWordBank->isEnabled());
    QCOMPARE(window->mLastSelectedField, static_cast<TextField *>(field));
    window->SetLastSelectedField(nullptr);
    QVERIFY(!window->lstWordBank->isEnabled());
    QCOMPARE(window->mLastSelectedField, nullptr);
    // Once the quiz has ended it stays off.
    window->HasEndedQuiz = true;
    // HasEndedQuiz overrides a selected field: the list stays disabled.
    window->SetLastSelectedField(field);
    QVERIFY(!window->lstWordBank->isEnabled());
}

void tst_TestWindow::secondQuizStartsAfresh()
{
    winTest *first = start(makeQuiz(3));
    QVERIFY(waitBuilt(first));
    const QPointer<winTest> closing(first);
    // CloseQuiz releases the singleton at once, even though the old window may still be alive. So
    // Existing() is false and Instance() builds a new window.
    first->CloseQuiz();
    // A new quiz may start at once, before the closed window is gone.
    QVERIFY(!winTest::Existing());
    winTest *second = winTest::Instance();
    // The comparison with the QPointer shows a different object, not the closing window handed out
    // again.
    QVERIFY(second != closing);
    QVERIFY(second->Containers.isEmpty());
    QVERIFY(!second->HasEndedQuiz);
    QVERIFY(!second->AmClosingMyself);
    QCOMPARE(second->mLastScrollValue, 0);
    // The student comes from another, empty quiz; the new window still builds exactly the 2 panels
    // of the quiz it is shown.
    second->ShowFor(makeQuiz(2), addStudent(makeQuiz(0)), false, nullptr);
    QVERIFY(waitBuilt(second));
    QCOMPARE(second->Containers.size(), 2);
}

// QTEST_MAIN creates a QApplication, which the widgets under test need.
QTEST_MAIN(tst_TestWindow)
#include "tst_testwindow.moc"
