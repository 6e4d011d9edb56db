#pragma once

#include "common/ProgressHook.h"
#include "model/Quiz.h"

#include <QDialog>
#include <QString>

#include <exception>
#include <functional>

class CPStaticTextSmall;
class LoadThread;
class QProgressBar;
class QTimer;

// The small modal window that opens or saves a quiz on the file worker:
// "Opening..." or "Saving..." above a progress bar that the operation drives.
//
//     winFileProgress w;
//     w.ShowFor(quiz, 3, QString()); // returns when saved; raises on failure
//
// ShowFor shows the window modally, starts the worker from a 50 ms one-shot
// timer once the modal wait runs, and returns after the worker has finished
// and a 10 ms one-shot timer has hidden the window; what the operation raised
// is raised again in the caller, the same exception object. The progress
// reaches the bar by queued signals. While the window is up nothing on the
// user-interface thread works on the quiz, and the user cannot close the
// window. Should the application be told to quit meanwhile (which ends every
// event loop for good), ShowFor still runs the job to its end, waiting for
// the worker itself, and then returns or raises as always: exactly once in
// every case. The end of the session (ReaderHooks::SessionEnding) is
// another matter: nothing waits for an opening then. ShowFor returns at once
// by raising RuntimeException; the worker is not started, or, when it does
// not finish within a moment (stuck in a system call, say), it is left to
// itself. A save still runs to its end. One window serves one job.
class winFileProgress : public QDialog
{
    Q_OBJECT

public:
    explicit winFileProgress(QWidget *parent = nullptr);
    ~winFileProgress() override;

    // Runs the operation of runType (LoadThread's run types) on quiz; file is
    // used by run type 4 only. Returns whether the operation did what was
    // asked: false only when run type 4's merge was refused.
    bool ShowFor(const QuizPtr &quiz, qint32 runType, const QString &file);
    // Instead of a job: shows the window modally, captioned caption
    // ("Saving..." when empty), and asks ready every few milliseconds, on
    // this thread with the event loop running, until it answers true,
    // timeoutMs have passed or the session has ended sessionMs ago (0: the
    // end of the session ends the wait at once, and a wait that begins after
    // it only asks once). Returns its last answer. For a wait that must not
    // freeze the application, such as for another reader's lock.
    bool WaitUntil(const std::function<bool()> &ready, int timeoutMs, int sessionMs = 0,
                   const QString &caption = QString());
    // Takes quiz's results file lock: one try; while another reader holds
    // it, more tries behind a new window of this kind (WaitUntil, with the
    // wait cursor), for up to timeoutMs, and no longer than sessionMs past
    // the end of the session. Nothing waits on the user-interface thread.
    // True when the quiz holds the lock; otherwise the quiz's
    // ResultsFileLockBusy() tells whether it stayed busy or cannot be made
    // at all, and ResultsFileLockError() why. Raises what
    // Quiz::LockResultsFile raises.
    static bool LockResultsFile(Quiz &quiz, int timeoutMs, QWidget *parent = nullptr, int sessionMs = 0,
                                const QString &caption = QString());

    static QString kProgress_Opening();
    static QString kProgress_Saving();
    static QString kProgress_WaitingForReader();

    // What the worker handed back: empty until then and after success.
    std::exception_ptr result;

    CPStaticTextSmall *lblCaption = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *timStartLoad = nullptr;
    QTimer *timHide = nullptr;
    LoadThread *LoadThread1 = nullptr;

public Q_SLOTS:
    // Escape does not close the window.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void LoadThread1_Finished(std::exception_ptr e);
    void timStartLoad_Action();
    void timHide_Action();
    void showProgress(qint64 value, qint64 maximum);

private:
    // Ends the modal wait of ShowFor once the session is ending, watch
    // looking every few milliseconds.
    void endWhenTheSessionEnds(QTimer &watch);
    // An opening that the end of the session left unfinished: LoadThread1
    // is no longer the window's (nullptr) when it is still running.
    void leaveTheWorker();

    ProgressHook *m_progress = nullptr;
    bool m_used = false;
    bool m_running = false;
};
