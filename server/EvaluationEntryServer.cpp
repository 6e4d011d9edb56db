#include "model/EvaluationEntry.h"

#include "common/RuntimeException.h"

// Server row of a score band: operations of EvaluationEntry.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

std::shared_ptr<DatabaseInsertAction> EvaluationEntry::WriteToDatabase(const std::shared_ptr<Quiz> &) const
{
    notWritten("EvaluationEntry.WriteToDatabase");
}
