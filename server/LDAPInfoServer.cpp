#include "model/LDAPInfo.h"

#include "common/RuntimeException.h"

// Server row of the directory-login settings: operations of LDAPInfo.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

std::shared_ptr<DatabaseInsertAction> LDAPInfo::WriteToDatabase(const std::shared_ptr<Quiz> &) const
{
    notWritten("LDAPInfo.WriteToDatabase");
}
