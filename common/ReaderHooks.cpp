/*
 * Keeps the process-wide message and question handlers behind one mutex and routes each
 * ShowMessage or AskQuestion call to them. A call copies the handler under the lock, releases the
 * lock, then runs the copy through onUiThread, so the lock is never held while a dialog is open.
 * Without a handler, messages go to stderr and questions answer false. The session-ending flag is
 * a separate atomic that needs no lock.
 */
#include "common/ReaderHooks.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace ReaderHooks {
namespace {

// Both handlers share one mutex, and callers copy a handler out instead of calling it while
// locked.
struct Handlers
{
    QMutex mutex;
    DetailedMessageHandler message;
    QuestionHandler question;
};

std::atomic<bool> g_sessionEnding{false};

Handlers &handlers()
{
    // As a function-local static, the mutex and handlers exist on first use, whatever order other
    // files' statics are built in.
    static Handlers instance;
    return instance;
}

// Runs f on the user-interface thread and waits for it; runs it here when this
// is that thread or when there is no application object.
void onUiThread(const std::function<void()> &f)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    // BlockingQueuedConnection holds this thread until the application thread's event loop has run
    // f, which keeps the by-reference captures in the callers' lambdas valid.
    QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
}

} // namespace

QString JoinedText(const QString &message, const QString &explanation)
{
    // Example: "Cannot open" and "Disk full" give "Cannot open\n\nDisk full"; an empty message
    // gives the explanation alone, and both empty give an empty string.
    if (message.isEmpty())
        return explanation;
    if (explanation.isEmpty())
        return message;
    return message + QStringLiteral("\n\n") + explanation;
}

void SetMessageHandler(MessageHandler handler)
{
    DetailedMessageHandler detailed;
    if (handler) {
        // The wrapper drops the details argument. An empty handler stays empty, so ShowsMessages
        // then reports false.
        detailed = [handler = std::move(handler)](const QString &message, const QString &explanation,
                                                  QObject *parent, const QString &) {
            handler(message, explanation, parent);
        };
    }
    SetDetailedMessageHandler(std::move(detailed));
}

void SetDetailedMessageHandler(DetailedMessageHandler handler)
{
    QMutexLocker lock(&handlers().mutex);
    handlers().message = std::move(handler);
}

void SetQuestionHandler(QuestionHandler handler)
{
    QMutexLocker lock(&handlers().mutex);
    handlers().question = std::move(handler);
}

bool ShowsMessages()
{
    QMutexLocker lock(&handlers().mutex);
    return bool(handlers().message);
}

void ShowMessage(const QString &message, const QString &explanation, QObject *parent, const QString &details)
{
    DetailedMessageHandler handler;
    {
        QMutexLocker lock(&handlers().mutex);
        // The copy lets the call below run unlocked, so a handler that itself sets a handler does
        // not block on this non-recursive mutex.
        handler = handlers().message;
    }
    if (!handler) {
        // Nesting JoinedText puts message, explanation and details apart by blank lines and skips
        // any empty part.
        std::fprintf(stderr, "%s\n",
                     JoinedText(JoinedText(message, explanation), details).toLocal8Bit().constData());
        return;
    }
    onUiThread([&] { handler(message, explanation, parent, details); });
}

bool AskQuestion(const QString &message, const QString &explanation, const QString &actionCaption,
                 const QString &cancelCaption, QObject *parent)
{
    QuestionHandler handler;
    {
        QMutexLocker lock(&handlers().mutex);
        handler = handlers().question;
    }
    if (!handler) {
        // The cancel caption is printed as the answer, in keeping with the false returned.
        std::fprintf(stderr, "%s\n(answered \"%s\")\n",
                     JoinedText(message, explanation).toLocal8Bit().constData(),
                     cancelCaption.toLocal8Bit().constData());
        return false;
    }
    bool answer = false;
    // The answer is written on the user-interface thread and read here only after the blocking
    // call has returned.
    onUiThread([&] { answer = handler(message, explanation, actionCaption, cancelCaption, parent); });
    return answer;
}

bool SessionEnding()
{
    return g_sessionEnding.load();
}

void SetSessionEnding(bool ending)
{
    g_sessionEnding = ending;
}

bool UserCancelled()
{
    // Always false: no code here records a cancel request.
    return false;
}

} // namespace ReaderHooks
