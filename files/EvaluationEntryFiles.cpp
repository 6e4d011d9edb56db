#include "model/EvaluationEntry.h"

#include "common/RuntimeException.h"

// Packets and binary form of a score band: operations of EvaluationEntry.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

void EvaluationEntry::WriteToStream(SmartStream *) const
{
    notWritten("EvaluationEntry.WriteToStream");
}

void EvaluationEntry::WriteTo(QDataStream *) const
{
    notWritten("EvaluationEntry.WriteTo");
}

void EvaluationEntry::ReadFrom(QDataStream *)
{
    notWritten("EvaluationEntry.ReadFrom");
}
