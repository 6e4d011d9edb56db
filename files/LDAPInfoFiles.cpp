#include "model/LDAPInfo.h"

#include "common/RuntimeException.h"

// Packets and binary form of the directory-login settings: operations of LDAPInfo.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

void LDAPInfo::WriteToStream(SmartStream *) const
{
    notWritten("LDAPInfo.WriteToStream");
}

void LDAPInfo::WriteTo(QDataStream *) const
{
    notWritten("LDAPInfo.WriteTo");
}

void LDAPInfo::ReadFrom(QDataStream *)
{
    notWritten("LDAPInfo.ReadFrom");
}
