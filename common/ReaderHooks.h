#pragma once

#include <QString>

#include <functional>

class QObject;

// How the headless core reaches the user. The widget library installs the
// handlers at start-up; without them messages go to stderr and questions take
// their default answer (no). Every call is safe from any thread: from a
// worker thread the call waits until the user-interface thread has shown the
// message or has the answer.
namespace ReaderHooks {

using MessageHandler =
    std::function<void(const QString &message, const QString &explanation, QObject *parent)>;
// A message handler that also takes the details: a long, technical part
// (such as a call stack) that the user sees on request.
using DetailedMessageHandler = std::function<void(const QString &message, const QString &explanation,
                                                  QObject *parent, const QString &details)>;
using QuestionHandler =
    std::function<bool(const QString &message, const QString &explanation,
                       const QString &actionCaption, const QString &cancelCaption, QObject *parent)>;

// Either replaces the message handler; one that takes no details is not
// given them.
void SetMessageHandler(MessageHandler handler);
void SetDetailedMessageHandler(DetailedMessageHandler handler);
void SetQuestionHandler(QuestionHandler handler);

// Whether a handler shows messages to the user. Without one (before the
// widgets install theirs, or once the session ends) they go to stderr,
// details and all.
bool ShowsMessages();
// Without a handler the details follow the message on stderr.
void ShowMessage(const QString &message, const QString &explanation, QObject *parent,
                 const QString &details = QString());
bool AskQuestion(const QString &message, const QString &explanation, const QString &actionCaption,
                 const QString &cancelCaption, QObject *parent);

// The message and its explanation as one text, a blank line between them;
// either alone when the other is empty. What is shown where the explanation
// has no place of its own (stderr, a dialog without a parent window).
QString JoinedText(const QString &message, const QString &explanation);

// Whether the session is ending (a log-out, a shut-down, Ctrl+C): set when
// SessionSignals ends the session, taken back when that object goes. Every
// wait looks at it and ends at once: the wait for another reader's lock
// gives up, an opening is left unfinished (a save runs to its end). Safe
// from any thread.
bool SessionEnding();
void SetSessionEnding(bool ending);

// Whether the user asked to cancel the current operation. The reader offers
// no way to ask, so the answer is always no; the line breaker and the binary
// forms consult it all the same.
bool UserCancelled();

} // namespace ReaderHooks
