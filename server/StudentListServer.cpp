#include "model/StudentList.h"

#include "common/RuntimeException.h"

// Server rows of a class roster: operations of StudentList.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

QList<std::shared_ptr<DatabaseInsertAction>> StudentList::WriteToDatabase(const std::shared_ptr<Quiz> &) const
{
    notWritten("StudentList.WriteToDatabase");
}

QList<std::shared_ptr<DatabaseInsertAction>> StudentList::WriteToDatabase() const
{
    notWritten("StudentList.WriteToDatabase");
}

bool StudentList::LoadFromDatabase()
{
    notWritten("StudentList.LoadFromDatabase");
}
