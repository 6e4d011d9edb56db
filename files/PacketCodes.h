#pragma once

#include <QtGlobal>

// The packet codes of quiz and results files by what they carry, as the
// reader applies them.
namespace PacketCodes {

// The packets that start a question and a student: what follows, up to the
// next one, belongs to it.
constexpr qint32 kQuestionStart = 100;
constexpr qint32 kStudentStart = 200;

// The packets of a student: its start (200), its answers (201 to 208), the
// override and essay note of a question (210, 211, 213), and its identity and
// status (220 to 229).
inline bool IsStudentCode(qint32 code)
{
    return (code >= kStudentStart && code <= 208) || code == 210 || code == 211 || code == 213
        || (code >= 220 && code <= 229);
}

// The answers: one per question of the quiz, each moving on to the next.
inline bool IsAnswerCode(qint32 code)
{
    return code >= 201 && code <= 208;
}

// Whether a reader of this version applies packets of code in some mode;
// every other code is passed over.
inline bool IsKnownCode(qint32 code)
{
    return (code >= 0 && code <= 15) || (code >= 20 && code <= 45) || (code >= 50 && code <= 58)
        || (code >= 60 && code <= 63) || (code >= 70 && code <= 77) || code == kQuestionStart
        || (code >= 107 && code <= 167)
        || (code >= 170 && code <= 174) || (code >= 176 && code <= 192) || IsStudentCode(code)
        || (code >= 300 && code <= 351);
}

} // namespace PacketCodes
