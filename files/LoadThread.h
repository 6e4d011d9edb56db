#pragma once

#include "model/Quiz.h"

#include <QMetaType>
#include <QString>
#include <QThread>

#include <atomic>
#include <exception>

class ProgressHook;

// The file worker: runs one file operation on one quiz on its own thread,
// reporting progress to a ProgressHook, and hands back what the operation
// raised. It touches no widget; a message or question the operation shows
// goes through the core's hooks, which wait for the user-interface thread.
//
// Run types: 0 Quiz::OpenQuiz, 1 Quiz::OpenResults, 2 Quiz::SaveQuiz,
// 3 Quiz::SaveResults, 4 Quiz::AppendFile of the given file with a new
// StandardAppendDialog; any other does nothing. One object runs one job.
class LoadThread : public QThread
{
    Q_OBJECT

public:
    enum RunType : qint32 { OpenQuiz = 0, OpenResults = 1, SaveQuiz = 2, SaveResults = 3, AppendFile = 4 };

    explicit LoadThread(QObject *parent = nullptr);
    // Waits for a job that is still running.
    ~LoadThread() override;

    // Stores the job; called before the thread is started. The progress hook
    // and the quiz must outlive the job; file is used by run type 4 only.
    void Initialize(const QuizPtr &quiz, ProgressHook *progressBar, qint32 runType, const QString &file);

    // Whether the job did what was asked, once Finished has been raised: false
    // after an exception, and for run type 4 when the merge was refused.
    bool Succeeded() const { return mSucceeded.load(); }
    // What the job raised, once the thread has finished (wait()); empty after
    // success. The same exception object that Finished hands over.
    std::exception_ptr Result() const { return mResult; }

Q_SIGNALS:
    // Raised once on the worker thread when the job ends: with an empty
    // pointer after success, else with what the operation raised.
    void Finished(std::exception_ptr e);

protected:
    void run() override;

private:
    void runJob();

    QuizPtr mQuiz;
    ProgressHook *mProgressBar = nullptr;
    qint32 mRunType = -1;
    QString mFile;
    std::atomic<bool> mSucceeded{false};
    std::exception_ptr mResult;
};

Q_DECLARE_METATYPE(std::exception_ptr)
