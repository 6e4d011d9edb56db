#include "model/Quiz.h"

#include "common/RuntimeException.h"

// The reading branches of the student, roster, directory-login and
// score-band packets. Until they are written, each raises
// UnsupportedFormatException.

void Quiz::HandleStudentPacket(const BSpacket &, qint32 &, qint32 &, bool)
{
    throw UnsupportedFormatException(QStringLiteral("Quiz.HandleStudentPacket: not implemented yet."));
}

void Quiz::HandleRosterPacket(const BSpacket &)
{
    throw UnsupportedFormatException(QStringLiteral("Quiz.HandleRosterPacket: not implemented yet."));
}
