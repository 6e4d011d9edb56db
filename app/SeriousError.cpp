/*
 * Assembles the error report, keeps passwords and keys out of it, and turns it into a mail
 * address. ReportText joins the message and the stack, then runs them through Redacted with the
 * list that Secrets gathers. ReportAddress encodes the finished report as quoted-printable UTF-8
 * and percent-encodes that into a mailto URL.
 */
#include "app/SeriousError.h"

#include "app/QuizHandOff.h"
#include "app/QuotedPrintable.h"
#include "common/ReaderSettings.h"
#include "model/Quiz.h"

#include <QUrl>

#include <algorithm>

namespace SeriousError {

QString ReportText(const QString &message, const QStringList &stack)
{
    QString report = message;
    if (!report.isEmpty())
        report += QStringLiteral("\n\n");
    report += stack.join(QLatin1Char('\n'));
    return Redacted(report, Secrets());
}

QStringList Secrets()
{
    // The cipher key is always listed. The quiz's passwords are listed only while something still
    // holds the quiz, and null students, rosters and entries are skipped.
    QStringList secrets{ReaderSettings::CipherKey()};
    if (const QuizPtr quiz = QuizHandOff::QuizInPlay()) {
        secrets.append(quiz->password);
        for (const studentRecordPtr &student : std::as_const(quiz->Students)) {
            if (student)
                secrets.append(student->Password);
        }
        for (const StudentListPtr &roster : std::as_const(quiz->ListOfNames)) {
            if (!roster)
                continue;
            for (const StudentEntryPtr &entry : std::as_const(roster->Students)) {
                if (entry)
                    secrets.append(entry->Password);
            }
        }
    }
    // Redacted skips empty secrets as well, since an empty needle would match at every position.
    secrets.removeAll(QString());
    return secrets;
}

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Whether the secret found at [at, at + size) of text stands as a whole word:
// where its first or last character could continue a word, the text's
// neighbour there does not.
bool standsAlone(const QString &text, qsizetype at, const QString &secret)
{
    const qsizetype end = at + secret.size();
    if (isWordCharacter(secret.front()) && at > 0 && isWordCharacter(text.at(at - 1)))
        return false;
    if (isWordCharacter(secret.back()) && end < text.size() && isWordCharacter(text.at(end)))
        return false;
    return true;
}

} // namespace

QString Redacted(QString text, QStringList secrets)
{
    // A secret that holds a shorter one goes first, so that it is hidden whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const QString hidden = QLatin1String(HiddenText);
    for (const QString &secret : std::as_const(secrets)) {
        if (secret.isEmpty())
            continue;
        qsizetype at = text.indexOf(secret);
        // A search resumes after the inserted HiddenText, so the asterisks are never scanned
        // again. A rejected match moves on by one character, so a later or overlapping whole-word
        // occurrence is still found. For example, the secret "4a" in "0x4a 4a" is kept at index 2,
        // where "x" touches it, and hidden at index 5.
        while (at >= 0) {
            if (standsAlone(text, at, secret)) {
                text.replace(at, secret.size(), hidden);
                at = text.indexOf(secret, at + hidden.size());
            } else {
                at = text.indexOf(secret, at + 1);
            }
        }
    }
    return text;
}

QString ReportAddress(const QString &report)
{
    const QByteArray body = QuotedPrintable::Encode(report.toUtf8());
    // The "@" stays unescaped. The body is encoded twice: first as quoted-printable, whose output
    // is plain ASCII, and then percent-encoded.
    return QStringLiteral("mailto:")
        + QString::fromLatin1(QUrl::toPercentEncoding(ReaderSettings::SupportAddress(), "@"))
        + QStringLiteral("?subject=UnhandledExceptionReport&body=")
        + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(body)));
}

} // namespace SeriousError
