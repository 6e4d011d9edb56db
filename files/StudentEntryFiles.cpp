#include "model/StudentEntry.h"

#include "common/RuntimeException.h"

// Binary form and packets of a roster entry: operations of StudentEntry.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

void StudentEntry::WriteTo(QDataStream *) const
{
    notWritten("StudentEntry.WriteTo");
}

void StudentEntry::ReadFrom(QDataStream *)
{
    notWritten("StudentEntry.ReadFrom");
}

void StudentEntry::WriteToStream(SmartStream *) const
{
    notWritten("StudentEntry.WriteToStream");
}
