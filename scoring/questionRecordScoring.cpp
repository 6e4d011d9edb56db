#include "model/questionRecord.h"

#include "common/RuntimeException.h"

// Judging, answer texts and search of a question: operations of questionRecord.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

void questionRecord::GetNumericAcceptableRanges(double &, double &, double &, double &) const
{
    notWritten("questionRecord.GetNumericAcceptableRanges");
}

double questionRecord::GetIncorrectPointValue(bool) const
{
    notWritten("questionRecord.GetIncorrectPointValue");
}

bool questionRecord::TAAnswerIsCorrect(const QString &) const
{
    notWritten("questionRecord.TAAnswerIsCorrect");
}

QString questionRecord::TAParse(const QString &) const
{
    notWritten("questionRecord.TAParse");
}
