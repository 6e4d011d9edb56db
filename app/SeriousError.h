#pragma once

#include <QString>
#include <QStringList>

// What the serious-error dialog shows and what it hands to the mail program
// for an exception that nothing caught (App::HandleUnhandledException):
//
//     const QString report = SeriousError::ReportText(error.Message(), error.Stack());
//     UrlOpener::ShowURL(SeriousError::ReportAddress(report));
//
// Passwords and keys are kept out of a report: ReportText hides the texts of
// Secrets() wherever they stand as a whole word (a message or a call stack
// that names one names it so), and a short password leaves the words around
// it readable. Headless.
namespace SeriousError {

// The exception's message, two line ends when the message is not empty, then
// the call stack, one line per level (no line end after the last); every
// secret replaced by HiddenText.
QString ReportText(const QString &message, const QStringList &stack);

// Passwords and keys that may be in memory: the cipher key of the
// installation, the password of the quiz in play and the passwords of its
// students and roster entries. Empty texts are left out.
QStringList Secrets();

// text with each secret replaced by HiddenText wherever it stands as a whole
// word, the longest secrets first. An occurrence inside a longer word ("a" in
// "format", "4a" in "0x4a") stays: an edge of the secret that is a letter,
// digit or "_" must not touch another one in the text.
QString Redacted(QString text, QStringList secrets);
inline constexpr char HiddenText[] = "********";

// The address that opens a new message to the support address in the mail
// program: "mailto:" + ReaderSettings::SupportAddress() +
// "?subject=UnhandledExceptionReport&body=" + the report as quoted-printable
// (UTF-8), percent-encoded so that the address is a valid URL.
QString ReportAddress(const QString &report);

} // namespace SeriousError
