#include "model/studentRecord.h"

#include "common/RuntimeException.h"

// Server rows of a student's attempt: operations of studentRecord.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

void studentRecord::loadFromRecords(pgSQLRecordSet &, pgSQLRecordSet &, pgSQLRecordSet &)
{
    notWritten("studentRecord.loadFromRecords");
}

QList<std::shared_ptr<DatabaseInsertAction>> studentRecord::WriteToDatabase()
{
    notWritten("studentRecord.WriteToDatabase");
}

QString studentRecord::GetPassword(qint32) const
{
    notWritten("studentRecord.GetPassword");
}
