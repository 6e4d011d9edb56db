// Reads a quiz or results file from any bytes, plain or with an enciphered
// header: a damaged file must end in UnsupportedFormatException or a false
// answer, never in a crash, a hang or a huge allocation. Whatever was read
// is written again, and the reader must accept that output whole, with the
// quiz's name and author as they were read.
//
// The first byte chooses how the rest is read (bits 0 and 1):
//   0  opened as a file (normal reading)
//   1  merged as a file into a loaded quiz, the user letting every
//      difference through
//   2  merged from a stream without a dialog
//   3  read as a header-less run of packets

#include "common/FileTypes.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "common/TempFiles.h"
#include "files/BinaryStream.h"
#include "files/SmartBS.h"
#include "files/StandardAppendDialog.h"
#include "model/Quiz.h"

#include <QBuffer>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

QString scratchFile()
{
    static const QString path = TempFiles::Folder() + QStringLiteral("/fuzz.rlt");
    return path;
}

void writeScratch(const QByteArray &bytes)
{
    QFile f(scratchFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

// The quiz in memory that merges are made into.
std::unique_ptr<Quiz> loadedQuiz()
{
    auto quiz = std::make_unique<Quiz>();
    quiz->name = QStringLiteral("Algebra");
    quiz->author = QStringLiteral("Zo\u00eb Brown");
    for (int n = 0; n < 2; ++n) {
        questionRecord &q = *quiz->AddQuestion();
        q.question = QStringLiteral("Is 2 + 2 = 4?");
        q.questionType = 1 + n * 3;
        q.MCChoices[1] = QStringLiteral("A");
    }
    quiz->AddStudent()->Name = QStringLiteral("Current");
    return quiz;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    InitFileTypes();
    ReaderHooks::SetQuestionHandler(
        [](const QString &, const QString &, const QString &, const QString &, QObject *) { return true; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] & 3;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    std::unique_ptr<Quiz> quiz = mode == 0 || mode == 3 ? std::make_unique<Quiz>() : loadedQuiz();
    try {
        switch (mode) {
        case 0:
            writeScratch(bytes);
            quiz->QuizFile = scratchFile();
            quiz->OpenQuiz(nullptr);
            break;
        case 1: {
            writeScratch(bytes);
            StandardAppendDialog dialog;
            quiz->AppendFile(scratchFile(), nullptr, &dialog);
            break;
        }
        case 2: {
            SmartBS stream(BinaryStream::FromBytes(bytes));
            quiz->AppendComputerLabResults(&stream, 0);
            break;
        }
        default: {
            SmartBS stream(BinaryStream::FromBytes(bytes));
            quiz->ReadFromBuffer(&stream, 1, 1, nullptr);
            break;
        }
        }
    } catch (const UnsupportedFormatException &) {
        // A damaged file: what was read before the damage stays in the quiz.
    }

    // Our own writing of whatever was read reads back without a fault.
    auto owned = BinaryStream::FromBytes();
    BinaryStream *binary = owned.get();
    SmartBS out(std::move(owned));
    quiz->writeQuizToStream(&out, true, nullptr);
    quiz->writeResultsToStream(&out, nullptr);
    binary->Flush();
    const QByteArray written = static_cast<QBuffer *>(binary->Device())->data();

    Quiz again;
    SmartBS in(BinaryStream::FromBytes(written));
    if (!again.ReadFromBuffer(&in, 1, 1, nullptr))
        std::abort();
    if (again.Questions.size() != quiz->Questions.size() || again.Students.size() != quiz->Students.size())
        std::abort();
    // The name and author read back as the texts they were: a merge of what
    // was written finds its own quiz.
    if (again.name != quiz->name || again.author != quiz->author)
        std::abort();
    return 0;
}
