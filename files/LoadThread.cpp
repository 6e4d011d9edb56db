/*
 * Runs one stored quiz file operation on a worker thread and catches whatever it throws. The
 * outcome is reported through both Finished and Result, with Succeeded telling whether the job did
 * what was asked. Initialize must be called before the thread is started.
 */
#include "files/LoadThread.h"

#include "common/RuntimeException.h"
#include "files/StandardAppendDialog.h"

LoadThread::LoadThread(QObject *parent) : QThread(parent)
{
}

LoadThread::~LoadThread()
{
    // Waiting here keeps the QThread from being destroyed while run() is still using the members.
    wait();
}

void LoadThread::Initialize(const QuizPtr &quiz, ProgressHook *progressBar, qint32 runType, const QString &file)
{
    mQuiz = quiz;
    mProgressBar = progressBar;
    mRunType = runType;
    mFile = file;
}

void LoadThread::run()
{
    std::exception_ptr caught;
    try {
        runJob();
    } catch (...) {
        caught = std::current_exception();
        mSucceeded = false;
    }
    // The exception is stored before Finished is emitted, so a slot that reads Result sees the
    // same pointer.
    mResult = caught;
    Q_EMIT Finished(caught);
}

void LoadThread::runJob()
{
    // A run type outside 0 to 4 counts as success with nothing done, and a missing quiz is then
    // not an error.
    if (mRunType < OpenQuiz || mRunType > AppendFile) {
        mSucceeded = true;
        return;
    }
    if (!mQuiz)
        throw NilObjectException(QStringLiteral("LoadThread.Run: mQuiz is nil."));
    bool done = true;
    switch (mRunType) {
    case OpenQuiz:
        mQuiz->OpenQuiz(mProgressBar);
        break;
    case OpenResults:
        mQuiz->OpenResults(mProgressBar);
        break;
    case SaveQuiz:
        mQuiz->SaveQuiz(mProgressBar);
        break;
    case SaveResults:
        mQuiz->SaveResults(mProgressBar);
        break;
    case AppendFile: {
        // The dialog lives on this thread's stack only for the duration of AppendFile.
        StandardAppendDialog dialog;
        done = mQuiz->AppendFile(mFile, mProgressBar, &dialog);
        break;
    }
    }
    mSucceeded = done;
}
