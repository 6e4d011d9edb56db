#include "model/resource.h"

#include "common/RuntimeException.h"

// Server rows of an attachment: operations of resource.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

std::shared_ptr<DatabaseInsertAction> resource::WriteToDatabase(const std::shared_ptr<questionRecord> &)
{
    notWritten("resource.WriteToDatabase");
}

bool resource::LoadFromRecord(pgSQLRecordSet &, bool)
{
    notWritten("resource.LoadFromRecord");
}

std::shared_ptr<DatabaseInsertAction> resource::WriteToDatabase(const std::shared_ptr<Quiz> &)
{
    notWritten("resource.WriteToDatabase");
}

std::shared_ptr<DatabaseInsertAction> resource::writeToRecord()
{
    notWritten("resource.writeToRecord");
}
