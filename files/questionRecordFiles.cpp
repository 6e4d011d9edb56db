#include "model/questionRecord.h"

#include "common/RuntimeException.h"

// The packets of one question: operations of questionRecord.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

void questionRecord::writeMCAnswer(SmartStream *)
{
    notWritten("questionRecord.writeMCAnswer");
}

void questionRecord::writeFBAnswer(SmartStream *) const
{
    notWritten("questionRecord.writeFBAnswer");
}

void questionRecord::writeTFAnswer(SmartStream *) const
{
    notWritten("questionRecord.writeTFAnswer");
}

void questionRecord::writeMTAnswer(SmartStream *) const
{
    notWritten("questionRecord.writeMTAnswer");
}

void questionRecord::writeResource(SmartStream *, qint32)
{
    notWritten("questionRecord.writeResource");
}

void questionRecord::WriteToStream(SmartStream *, bool)
{
    notWritten("questionRecord.WriteToStream");
}

void questionRecord::writeMSAnswer(SmartStream *)
{
    notWritten("questionRecord.writeMSAnswer");
}

void questionRecord::writeChoices(SmartStream *)
{
    notWritten("questionRecord.writeChoices");
}

void questionRecord::writeNMAnswer(SmartStream *) const
{
    notWritten("questionRecord.writeNMAnswer");
}
