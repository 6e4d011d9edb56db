#pragma once

#include <QtGlobal>

// The packet codes of quiz and results files by what they carry, as the
// reader applies them. Each packet's own fields are read and written where
// its record is (the switch over the codes is the table of them); what a
// code's place among the others decides -- which reading mode applies it,
// what a merge compares, which packets a reader of this version knows -- is
// named here.
namespace PacketCodes {

// The quiz's name and author: set when a file is opened, compared in a
// merge.
constexpr qint32 kQuizName = 0;
constexpr qint32 kQuizAuthor = 1;

// The packets that start a question and a student: what follows, up to the
// next one, belongs to it.
constexpr qint32 kQuestionStart = 100;
constexpr qint32 kStudentStart = 200;

// The question's text with its styles; a merge leaves it alone.
constexpr qint32 kStyledQuestion = 176;

// The choices of a question: plain (108 to 158), long (300 to 325) and
// styled (326 to 351), each range from choice 1 on.
constexpr qint32 kFirstPlainChoice = 108;
constexpr qint32 kLastPlainChoice = 158;
constexpr qint32 kFirstLongChoice = 300;
constexpr qint32 kFirstStyledChoice = 326;
constexpr qint32 kLastStyledChoice = 351;

// The quiz's own packets (2 to 99): its settings, attachments, rosters,
// directory settings and score bands, applied only when a file is opened.
constexpr bool IsQuizLevelCode(qint32 code)
{
    return code >= 2 && code <= 99;
}

// The rosters, the directory-login settings and the score bands among them.
constexpr bool IsRosterCode(qint32 code)
{
    return (code >= 36 && code <= 40) || code == 56 || code == 57 || (code >= 70 && code <= 77);
}

// The quiz's own packets that carry something; 16 to 19, 46 to 49, 59, 64
// to 69 and 78 to 99 carry nothing.
constexpr bool IsQuizSettingCode(qint32 code)
{
    return (code >= 2 && code <= 15) || (code >= 20 && code <= 45) || (code >= 50 && code <= 58)
        || (code >= 60 && code <= 63) || (code >= 70 && code <= 77);
}

constexpr bool IsChoiceCode(qint32 code)
{
    return (code >= kFirstPlainChoice && code <= kLastPlainChoice)
        || (code >= kFirstLongChoice && code <= kLastStyledChoice);
}

constexpr bool IsStyledChoiceCode(qint32 code)
{
    return code >= kFirstStyledChoice && code <= kLastStyledChoice;
}

// The number of the choice a choice packet carries, from 1.
constexpr qint32 ChoiceNumber(qint32 code)
{
    if (code >= kFirstStyledChoice)
        return code - kFirstStyledChoice + 1;
    if (code >= kFirstLongChoice)
        return code - kFirstLongChoice + 1;
    return code - kFirstPlainChoice + 1;
}

// The rest of a question: its type (107), key, explanation, attachments,
// points and settings (159 to 192); 168, 169 and 175 carry nothing.
constexpr bool IsQuestionCode(qint32 code)
{
    return code == 107 || (code >= 159 && code <= 192 && code != 168 && code != 169 && code != 175);
}

// The packets of a student: its start (200), its answers (201 to 208), the
// override and essay note of a question (210, 211, 213), and its identity and
// status (220 to 229).
constexpr bool IsStudentCode(qint32 code)
{
    return (code >= kStudentStart && code <= 208) || code == 210 || code == 211 || code == 213
        || (code >= 220 && code <= 229);
}

// The answers: one per question of the quiz, each moving on to the next.
constexpr bool IsAnswerCode(qint32 code)
{
    return code >= 201 && code <= 208;
}

// Whether a reader of this version applies packets of code in some mode;
// every other code is passed over.
constexpr bool IsKnownCode(qint32 code)
{
    return code == kQuizName || code == kQuizAuthor || IsQuizSettingCode(code) || code == kQuestionStart
        || code == kStyledQuestion || IsQuestionCode(code) || IsChoiceCode(code) || IsStudentCode(code);
}

} // namespace PacketCodes
