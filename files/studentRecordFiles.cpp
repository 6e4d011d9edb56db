#include "model/studentRecord.h"

#include "common/RuntimeException.h"

// The packets of one student's attempt: operations of studentRecord.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

void studentRecord::WriteToStream(SmartStream *)
{
    notWritten("studentRecord.WriteToStream");
}
