#include "model/StudentEntry.h"

#include "common/RuntimeException.h"

// Server rows of a roster entry: operations of StudentEntry.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

void StudentEntry::readFromRecordSet(pgSQLRecordSet &)
{
    notWritten("StudentEntry.readFromRecordSet");
}

std::shared_ptr<DatabaseInsertAction> StudentEntry::WriteToDatabase(const std::shared_ptr<StudentList> &) const
{
    notWritten("StudentEntry.WriteToDatabase");
}

std::shared_ptr<DatabaseInsertAction> StudentEntry::WriteToDatabase(qint32) const
{
    notWritten("StudentEntry.WriteToDatabase");
}
