#include "model/Quiz.h"

#include "common/InvalidParameterException.h"
#include "common/MacOSException.h"
#include "common/ProgressHook.h"
#include "common/RuntimeException.h"
#include "files/BinaryStream.h"
#include "files/FileHeaders.h"
#include "files/FilePlatform.h"
#include "files/FileTypeCodes.h"
#include "files/ResultsFileBounds.h"
#include "files/ResultsFileLock.h"
#include "files/SafeSave.h"
#include "files/SmartBS.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

// Saving the quiz and results files, and the lock of the results file:
// operations of Quiz.
//
// A save never writes into the file it replaces. The whole new content goes
// into a temporary file beside the target (SafeSave), which then trades
// places with the target in one step, or replaces it with one atomic rename,
// or, for a new target, takes its name without ever replacing a file. Any
// failure raises; the target then keeps its old content.
//
// A results file is never saved larger, nor with more students, than a
// results file may be (ResultsFileBounds): the next reader would refuse it,
// and the next student's results with it. Such a save raises, saying why,
// before the target is replaced.

namespace {

struct SaveKind
{
    QString method;     // "Quiz.SaveResults"
    QString targetName; // "QuizResultsFile"
    QByteArray header;
    QByteArray typeCode;
    bool withStudents;
};

const QByteArray kCreatorCode = QByteArrayLiteral("gOwl");

qint64 lastNumber(qsizetype size)
{
    // Element 0 of the numbered arrays is left empty.
    return std::max<qint64>(0, qint64(size) - 1);
}

// Why a folder cannot take a file: it is not there, or it is no folder.
QString folderProblem(const QString &folder)
{
    struct stat st;
    const int error = ::stat(QFile::encodeName(folder).constData(), &st) != 0 ? errno : ENOTDIR;
    return QStringLiteral("The folder %1 cannot be used: %2")
        .arg(QDir::toNativeSeparators(folder), MacOSException::StandardMessage(QStringLiteral("stat"), error));
}

// The header and the packets of the file, into b.
void writeContent(Quiz &quiz, SmartBS &b, const SaveKind &kind, ProgressHook *progress)
{
    if (progress) {
        qint64 maximum = lastNumber(quiz.Questions.size());
        if (kind.withStudents)
            maximum += lastNumber(quiz.Students.size());
        progress->SetMaximum(maximum);
    }
    b.SetIsEncrypted(false);
    b.writePString(kind.header);
    quiz.writeQuizToStream(&b, true, progress);
    if (kind.withStudents)
        quiz.writeResultsToStream(&b, progress);
    if (progress)
        progress->SetValue(progress->Maximum());
}

SaveKind resultsKind()
{
    return {QStringLiteral("Quiz.SaveResults"), QStringLiteral("QuizResultsFile"),
            FileHeaders::Bytes(FileHeaders::Results), QByteArrayLiteral("RSLT"), true};
}

void save(Quiz &quiz, const QString &target, const SaveKind &kind, ProgressHook *progress,
          const SafeSave::Target *locked = nullptr)
{
    const QString prefix = kind.method + QStringLiteral(": ");
    if (target.isEmpty())
        throw NilObjectException(prefix + kind.targetName + QStringLiteral(" is nil."));

    // The temporary file goes beside the real file (a link as target is
    // followed as far as it may be), in a folder that must exist. Under the
    // results file's lock the file is the one resolved for the lock.
    SafeSave::Target real;
    if (locked) {
        real = *locked;
    } else {
        try {
            real = SafeSave::Resolve(target);
        } catch (const InvalidParameterException &) {
            throw NilObjectException(prefix + QStringLiteral("f is nil. ")
                                     + folderProblem(FilePlatform::FolderOf(target)));
        }
    }
    const QString folder = FilePlatform::FolderOf(real.path);
    if (!QFileInfo(folder).isDir())
        throw NilObjectException(prefix + QStringLiteral("f is nil. ") + folderProblem(folder));
    const qint64 students = lastNumber(quiz.Students.size());
    if (kind.withStudents && students > ResultsFileBounds::LargestClass())
        throw RuntimeException(QStringLiteral("The results file would hold %1 students, more than the %2 a results "
                                              "file may hold; it was left as it was.")
                                   .arg(ResultsFileBounds::StudentsInWords(students),
                                        ResultsFileBounds::StudentsInWords(ResultsFileBounds::LargestClass())));

    SafeSave replacement(real);
    if (kind.withStudents)
        replacement.SetLargestSize(ResultsFileBounds::LargestResultsFile());
    // No other save of this file runs under its lock: what earlier saves of
    // it left behind (killed half-way, say) can go before this one writes.
    if (locked)
        replacement.RemoveLeftovers();
    std::unique_ptr<QIODevice> device;
    try {
        device = replacement.Open();
    } catch (const InvalidParameterException &) {
        throw; // the target is a folder or another item that is no file
    } catch (const MacOSException &e) {
        // The system's reason goes with the message: a read-only volume, a
        // folder the user may not write, a full disk.
        throw NilObjectException(prefix + QStringLiteral("b is nil. ")
                                 + QStringLiteral("No new file can be made in %1: %2")
                                       .arg(QDir::toNativeSeparators(folder),
                                            MacOSException::StandardMessage(e.FunctionName(), e.ErrorCode())));
    } catch (const RuntimeException &) {
        throw NilObjectException(prefix + QStringLiteral("b is nil."));
    }
    auto stream = std::make_unique<BinaryStream>(std::move(device));
    if (!stream->IsOpen())
        throw NilObjectException(prefix + QStringLiteral("b is nil."));
    const auto b = std::make_unique<SmartBS>(std::move(stream));

    try {
        writeContent(quiz, *b, kind, progress);
        b->close();
    } catch (const RuntimeException &) {
        if (replacement.TooLarge())
            throw RuntimeException(QStringLiteral("The results file would be more than the %1 a results file may "
                                                  "be; it was left as it was.")
                                       .arg(ResultsFileBounds::LargestResultsFileInWords()));
        // A write the temporary file refused is reported as that call with
        // the system's reason; the writers' own failures pass unchanged.
        if (const int error = replacement.WriteError())
            throw MacOSException(QStringLiteral("write"), error,
                                 MacOSException::FileMessage(real.path, QStringLiteral("write"), error));
        throw;
    }

    // The codes travel with the new content into place.
    FileTypeCodes::SetTypeAndCreator(replacement.Handle(), kind.typeCode, kCreatorCode);

    const bool newTarget = !FilePlatform::NameTaken(replacement.TargetPath());
    try {
        replacement.Commit();
    } catch (const MacOSException &e) {
        // The move of a complete new file to a name that was free.
        const QString call = e.FunctionName();
        if (newTarget && replacement.CommittedWith() == SafeSave::Method::None
            && (call == QLatin1String("renameat2") || call == QLatin1String("link")
                || call == QLatin1String("unlink"))) {
            throw MacOSException(e.FunctionName(), e.ErrorCode(),
                                 prefix + QStringLiteral("f.MoveFileTo %1 failed. Error %2 (%3: %4)")
                                              .arg(kind.targetName)
                                              .arg(e.ErrorCode())
                                              .arg(e.FunctionName(), MacOSException::SystemErrorText(e.ErrorCode())));
        }
        throw;
    }
}

} // namespace

void Quiz::SaveResults(ProgressHook *progress)
{
    const SafeSave::Target *locked = nullptr;
    if (!QuizResultsFile.isEmpty() && ResultsFileLocked() && mResultsFileLock->ResultsFile() == QuizResultsFile) {
        // Saved under the lock only while it is still had: its file may
        // have gone from its name meanwhile, and another reader made a new
        // lock. The save does not happen then; the caller keeps the
        // attempt elsewhere.
        if (!mResultsFileLock->Confirm())
            throw RuntimeException(QStringLiteral("Quiz.SaveResults: ") + mResultsFileLock->ErrorText());
        locked = &mResultsFileLock->Target();
    }
    save(*this, QuizResultsFile, resultsKind(), progress, locked);
}

QByteArray Quiz::ResultsFileContent()
{
    auto owned = BinaryStream::FromBytes();
    BinaryStream *binary = owned.get();
    SmartBS b(std::move(owned));
    writeContent(*this, b, resultsKind(), nullptr);
    binary->Flush();
    return static_cast<QBuffer *>(binary->Device())->data();
}

void Quiz::SaveQuiz(ProgressHook *progress)
{
    save(*this, QuizFile,
         {QStringLiteral("Quiz.SaveQuiz"), QStringLiteral("QuizFile"), FileHeaders::Bytes(FileHeaders::Quiz),
          QByteArrayLiteral("QUIZ"), false},
         progress);
}

bool Quiz::LockResultsFile(int timeoutMs)
{
    if (QuizResultsFile.isEmpty())
        throw NilObjectException(QStringLiteral("Quiz.LockResultsFile: QuizResultsFile is nil."));
    // The save under a held lock goes into the file the lock resolved. A
    // lock not held yet is tried afresh, the name resolved again; a wait for
    // another reader's lock goes on from the last try, so that its length
    // is known.
    if (mResultsFileLock && mResultsFileLock->IsLocked() && mResultsFileLock->ResultsFile() == QuizResultsFile)
        return true;
    auto lock = std::make_shared<ResultsFileLock>(QuizResultsFile);
    if (mResultsFileLock && mResultsFileLock->ResultsFile() == QuizResultsFile)
        lock->ContinueWait(*mResultsFileLock);
    mResultsFileLock = std::move(lock);
    return mResultsFileLock->Lock(timeoutMs);
}

void Quiz::UnlockResultsFile()
{
    mResultsFileLock.reset();
}

bool Quiz::ResultsFileLocked() const
{
    return mResultsFileLock && mResultsFileLock->IsLocked();
}

QString Quiz::LockedResultsPath() const
{
    return ResultsFileLocked() ? mResultsFileLock->Target().path : QString();
}

QString Quiz::ResultsFileLockError() const
{
    return mResultsFileLock ? mResultsFileLock->ErrorText() : QString();
}

bool Quiz::ResultsFileLockBusy() const
{
    return mResultsFileLock && mResultsFileLock->Busy();
}

const ResultsFileLock *Quiz::ResultsLock() const
{
    return mResultsFileLock.get();
}
