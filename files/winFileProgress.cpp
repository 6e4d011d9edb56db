#include "files/winFileProgress.h"

#include "common/GeneralWidgets.h"
#include "common/Localizable.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "controls/CPStaticTextSmall.h"
#include "files/LoadThread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

READER_LOCALIZABLE_TEXT(winFileProgress, kProgress_Opening, "Opening...")
READER_LOCALIZABLE_TEXT(winFileProgress, kProgress_Saving, "Saving...")
READER_LOCALIZABLE_TEXT(winFileProgress, kProgress_WaitingForReader, "Waiting for another reader...")

namespace {

constexpr int kWidth = 284;
constexpr int kHeight = 66;
constexpr int kStartDelayMs = 50;
constexpr int kHideDelayMs = 10;
// How often a wait looks whether it is over, or the session has ended.
constexpr int kPollMs = 20;
// Once the session has ended, how long an opening still under way is given
// to finish before it is left to itself: a quiz opens in a fraction of it,
// and only one stuck in a system call or reading without end is left, to go
// with the process.
constexpr int kSessionGraceMs = 2000;

// Whether a run type saves a file: a save runs to its end, whatever happens.
bool saves(qint32 runType)
{
    return runType == LoadThread::SaveQuiz || runType == LoadThread::SaveResults;
}

int toBar(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, INT_MAX));
}

} // namespace

winFileProgress::winFileProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // A movable modal window without close, minimise or maximise button, of
    // a fixed size, with an empty title.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QString());

    LoadThread1 = new LoadThread(this);
    // Owned by the worker, which may outlive the window (an opening left
    // when the session ends).
    m_progress = new ProgressHook(LoadThread1);
    connect(LoadThread1, &LoadThread::Finished, this, &winFileProgress::LoadThread1_Finished,
            Qt::QueuedConnection);

    lblCaption = new CPStaticTextSmall(this);
    // As wide as the bar below it: the longest caption, "Waiting for
    // another reader...", fits whole in either font the label may take.
    lblCaption->setGeometry(19, 11, 245, 20);
    lblCaption->setText(kProgress_Opening());
    lblCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblCaption->setWordWrap(false);
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setBold(true);
    lblCaption->setFont(font);
    QPalette palette = lblCaption->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    lblCaption->setPalette(palette);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(19, 35, 245, 11);
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    timStartLoad = new QTimer(this);
    timStartLoad->setSingleShot(true);
    timStartLoad->setInterval(kStartDelayMs);
    connect(timStartLoad, &QTimer::timeout, this, &winFileProgress::timStartLoad_Action);

    timHide = new QTimer(this);
    timHide->setSingleShot(true);
    timHide->setInterval(kHideDelayMs);
    connect(timHide, &QTimer::timeout, this, &winFileProgress::timHide_Action);

    // The operation reports from the worker; the bar follows on this thread.
    connect(m_progress, &ProgressHook::progressChanged, this, &winFileProgress::showProgress,
            Qt::QueuedConnection);
    connect(m_progress, &ProgressHook::refreshRequested, ProgressBar1, qOverload<>(&QWidget::update),
            Qt::QueuedConnection);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

winFileProgress::~winFileProgress()
{
    // The worker never outlives the window (LoadThread waits for its job),
    // except an opening left when the session ended.
    if (LoadThread1)
        LoadThread1->wait();
}

bool winFileProgress::ShowFor(const QuizPtr &quiz, qint32 runType, const QString &file)
{
    if (m_used)
        throw RuntimeException(QStringLiteral("winFileProgress.ShowFor: the window has done its job already."));
    m_used = true;

    switch (runType) {
    case LoadThread::OpenQuiz:
    case LoadThread::OpenResults:
    case LoadThread::AppendFile:
        lblCaption->setText(kProgress_Opening());
        break;
    case LoadThread::SaveQuiz:
    case LoadThread::SaveResults:
        lblCaption->setText(kProgress_Saving());
        break;
    default:
        break;
    }
    show();
    LoadThread1->Initialize(quiz, m_progress, runType, file);
    m_running = true;
    // The end of the session ends the wait for an opening at once; a save
    // runs to its end.
    QTimer session;
    if (!saves(runType))
        endWhenTheSessionEnds(session);
    timStartLoad->start();
    // The modal wait ends when timHide hides the window.
    exec();
    session.stop();
    if (m_running && ReaderHooks::SessionEnding() && !saves(runType)) {
        // Nothing waits for an opening any more: it is not started, or left.
        timStartLoad->stop();
        m_running = false;
        hide();
        leaveTheWorker();
        close();
        throw RuntimeException(
            QStringLiteral("winFileProgress.ShowFor: the session ended before the file was opened."));
    }
    if (m_running) {
        // The wait ended early: the application was told to quit, and no
        // event loop runs again after that. The job still runs to its end
        // (the student's results are saved): it is started here if the
        // timer has not started it, and the worker itself is waited for,
        // this thread answering what the worker asks of it meanwhile.
        timStartLoad->stop();
        if (!LoadThread1->isRunning() && !LoadThread1->isFinished())
            timStartLoad_Action();
        while (!LoadThread1->wait(QDeadlineTimer(kHideDelayMs)))
            QCoreApplication::sendPostedEvents();
        timHide->stop();
        m_running = false;
        hide();
    }
    LoadThread1->wait();
    close();

    result = LoadThread1->Result();
    if (result)
        std::rethrow_exception(result);
    return LoadThread1->Succeeded();
}

bool winFileProgress::WaitUntil(const std::function<bool()> &ready, int timeoutMs, int sessionMs,
                                const QString &caption)
{
    if (m_used)
        throw RuntimeException(QStringLiteral("winFileProgress.WaitUntil: the window has done its job already."));
    m_used = true;
    lblCaption->setText(caption.isEmpty() ? kProgress_Saving() : caption);
    // A wait that begins once the session has ended and may not go on then
    // takes one look only.
    if (ReaderHooks::SessionEnding() && sessionMs <= 0) {
        close();
        return ready();
    }

    QDeadlineTimer deadline{std::chrono::milliseconds(std::max(timeoutMs, 0))};
    bool sessionSeen = false;
    // From the end of the session on, the wait goes on for sessionMs at
    // most, within its own time.
    const auto watchTheSession = [&] {
        if (sessionSeen || !ReaderHooks::SessionEnding())
            return;
        sessionSeen = true;
        const QDeadlineTimer bound{std::chrono::milliseconds(std::max(sessionMs, 0))};
        if (bound < deadline)
            deadline = bound;
    };
    watchTheSession();
    bool done = false;
    QTimer poll;
    poll.setInterval(kPollMs);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!m_running)
            return;
        done = ready();
        watchTheSession();
        if (!done && sessionSeen && sessionMs <= 0) {
            // Ends early, as a quit would: one last look follows.
            poll.stop();
            hide();
        } else if (done || deadline.hasExpired()) {
            poll.stop();
            timHide_Action();
        }
    });
    show();
    m_running = true;
    poll.start();
    exec();
    poll.stop();
    // The wait ended early when the session ended or the application was
    // told to quit: one last look.
    if (m_running) {
        m_running = false;
        hide();
        done = ready();
    }
    close();
    return done;
}

bool winFileProgress::LockResultsFile(Quiz &quiz, int timeoutMs, QWidget *parent, int sessionMs,
                                      const QString &caption)
{
    if (quiz.LockResultsFile(0))
        return true;
    if (!quiz.ResultsFileLockBusy())
        return false;
    // Another reader is saving into the same file: a short wait, as a rule,
    // shown by the cursor.
    const General::WaitCursor waiting;
    winFileProgress progress(parent);
    progress.WaitUntil([&quiz] { return quiz.LockResultsFile(0) || !quiz.ResultsFileLockBusy(); }, timeoutMs,
                       sessionMs, caption);
    return quiz.ResultsFileLocked();
}

void winFileProgress::reject()
{
    if (!m_running)
        QDialog::reject();
}

void winFileProgress::closeEvent(QCloseEvent *event)
{
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void winFileProgress::LoadThread1_Finished(std::exception_ptr e)
{
    result = std::move(e);
    timHide->start();
}

void winFileProgress::timStartLoad_Action()
{
    LoadThread1->start(QThread::NormalPriority);
}

void winFileProgress::timHide_Action()
{
    m_running = false;
    hide();
}

void winFileProgress::showProgress(qint64 value, qint64 maximum)
{
    ProgressBar1->setRange(0, toBar(maximum));
    ProgressBar1->setValue(toBar(value));
}

void winFileProgress::endWhenTheSessionEnds(QTimer &watch)
{
    // The window is hidden while the wait still runs: the code after the
    // modal wait sees that it ended early.
    watch.setInterval(kPollMs);
    connect(&watch, &QTimer::timeout, this, [this] {
        if (m_running && ReaderHooks::SessionEnding())
            hide();
    });
    watch.start();
}

void winFileProgress::leaveTheWorker()
{
    // A worker that never started never will. One under way is given a
    // moment to finish, this thread answering what it asks meanwhile.
    const QDeadlineTimer grace(kSessionGraceMs);
    while (LoadThread1->isRunning() && !grace.hasExpired()) {
        LoadThread1->wait(QDeadlineTimer(kHideDelayMs));
        QCoreApplication::sendPostedEvents();
    }
    if (!LoadThread1->isRunning())
        return;
    // Still at it: it runs on without the window and goes when it ends, or
    // with the process. It keeps the quiz and its progress hook.
    LoadThread *left = std::exchange(LoadThread1, nullptr);
    disconnect(left, nullptr, this, nullptr);
    left->setParent(nullptr);
    connect(left, &QThread::finished, left, &QObject::deleteLater);
    if (left->isFinished())
        left->deleteLater();
}
