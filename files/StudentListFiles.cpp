#include "model/StudentList.h"

#include "common/RuntimeException.h"

// Binary form and packets of a class roster: operations of StudentList.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

void StudentList::ReadFrom(QDataStream *)
{
    notWritten("StudentList.ReadFrom");
}

void StudentList::WriteTo(QDataStream *) const
{
    notWritten("StudentList.WriteTo");
}

void StudentList::WriteToStream(SmartStream *) const
{
    notWritten("StudentList.WriteToStream");
}
