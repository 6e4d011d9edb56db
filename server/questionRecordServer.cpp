#include "model/questionRecord.h"

#include "common/RuntimeException.h"

// Server rows of a question: operations of questionRecord.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

void questionRecord::loadFromRecords(pgSQLRecordSet &, pgSQLRecordSet &, pgSQLRecordSet &, pgSQLRecordSet &, pgSQLRecordSet &, pgSQLRecordSet &,
                                     pgSQLRecordSet &, pgSQLRecordSet &)
{
    notWritten("questionRecord.loadFromRecords");
}

QList<std::shared_ptr<DatabaseInsertAction>> questionRecord::WriteToDatabase(bool)
{
    notWritten("questionRecord.WriteToDatabase");
}

void questionRecord::LoadResourceFromRecord(pgSQLRecordSet &, bool)
{
    notWritten("questionRecord.LoadResourceFromRecord");
}
