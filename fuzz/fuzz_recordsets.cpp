// Brings a quiz up to date from any record sets: bad sets must end in a
// RuntimeException that leaves the quiz exactly as it was, never in a crash,
// a hang or a half-changed quiz; a successful update leaves every question
// and student numbered in place.
//
// The input is text: record sets separated by the byte 0x1E, rows by line
// feeds, cells by tabs. A set's first row names its columns; a row "@n"
// makes row n the set's current row; a set that is only "-" is missing.
// Eleven sets make the full layout, five the short one.

#include "common/RuntimeException.h"
#include "files/SmartWriteBuffer.h"
#include "model/Quiz.h"
#include "server/pgSQLRecordSet.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::shared_ptr<pgSQLRecordSet> parseSet(const QString &text)
{
    if (text == QLatin1String("-"))
        return nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList names = lines.first().split(QLatin1Char('\t'));
    auto set = std::make_shared<pgSQLRecordSet>(0, qint32(names.size()));
    set->FieldNames = names;
    qint32 current = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1Char('@')))
            current = lines.at(i).mid(1).toInt();
        else
            set->Data.append(lines.at(i).split(QLatin1Char('\t')));
    }
    set->CurrentRowNumber = current;
    return set;
}

std::unique_ptr<Quiz> sampleQuiz()
{
    auto quiz = std::make_unique<Quiz>();
    quiz->PrivateID = 1; // otherwise drawn at random
    for (int type : {1, 6}) {
        questionRecordPtr q = quiz->AddQuestion();
        q->questionType = type;
        q->ServerID = type;
        q->MCChoices[1] = QStringLiteral("A");
        q->MCChoices[2] = QStringLiteral("B");
    }
    studentRecordPtr s = quiz->AddStudent();
    s->ServerID = 1;
    s->Name = QStringLiteral("Ann");
    s->SetMCAnswerGiven(1, 2);
    s->MSAnswerGiven(2)->integers = {1, 2};
    quiz->DidCalculateCheating = true;
    return quiz;
}

QByteArray snapshot(Quiz &quiz)
{
    SmartWriteBuffer buffer;
    quiz.writeResultsToStream(&buffer, nullptr);
    return buffer.GetBinaryData(true) + (quiz.DidCalculateCheating ? "1" : "0");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<std::shared_ptr<pgSQLRecordSet>> sets;
    for (const QString &part : text.split(QChar(0x1E)))
        sets.append(parseSet(part));

    // The sample quiz is the same for every input.
    static const QByteArray before = snapshot(*sampleQuiz());
    std::unique_ptr<Quiz> quiz = sampleQuiz();
    try {
        quiz->DoUpdateBasedOnRecords(sets);
    } catch (const RuntimeException &) {
        if (snapshot(*quiz) != before)
            std::abort(); // a refused update changed the quiz
        return 0;
    }
    for (qsizetype i = 1; i < quiz->Questions.size(); ++i) {
        if (!quiz->Questions[i] || quiz->Questions[i]->index != i || quiz->Questions[i]->parent != quiz.get())
            std::abort();
    }
    for (qsizetype i = 1; i < quiz->Students.size(); ++i) {
        if (!quiz->Students[i] || quiz->Students[i]->index != i || quiz->Students[i]->parent != quiz.get())
            std::abort();
    }
    return 0;
}
