#include "testwindow/ResultsSaving.h"

#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/Localizable.h"
#include "common/MacOSException.h"
#include "common/RuntimeException.h"
#include "files/ReaderAppendDialog.h"
#include "files/ResultsFileAudit.h"
#include "files/SideFiles.h"
#include "files/winFileProgress.h"
#include "testwindow/winTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

READER_LOCALIZABLE_TEXT(ResultsSaving, kResultsSaving_RecoveredOwnFolder,
                        "Your results were saved in a file of your own instead: %1. Tell your instructor about "
                        "this file.")
READER_LOCALIZABLE_TEXT(ResultsSaving, kResultsSaving_NotRecovered,
                        "Your results could not be saved in any other file either. Tell your instructor before "
                        "you close this window.")
READER_LOCALIZABLE_TEXT(ResultsSaving, kResultsSaving_Kept, "Earlier Results Kept")
READER_LOCALIZABLE_TEXT(ResultsSaving, kResultsSaving_KeptExplain,
                        "The existing results file held data that this reader could not read completely. Your "
                        "results were saved in it, and the file as it was before has been kept beside it: %1. "
                        "Tell your instructor about this file.")

namespace ResultsSaving {

namespace {

const QString kRecoveredLabel = QStringLiteral("recovered");
const QString kBeforeLabel = QStringLiteral("before");
const QByteArray kResultsType = QByteArrayLiteral("RSLT");

// Releases the results file's lock on every way out.
class HeldLock
{
public:
    explicit HeldLock(Quiz &quiz) : m_quiz(quiz) {}
    ~HeldLock() { m_quiz.UnlockResultsFile(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

private:
    Quiz &m_quiz;
};

// For the life of the object the quiz holds the one student; the others
// come back afterwards.
class AttemptAlone
{
public:
    AttemptAlone(Quiz &quiz, const studentRecordPtr &student)
        : m_quiz(quiz), m_students(std::exchange(quiz.Students, QList<studentRecordPtr>{nullptr, student}))
    {
    }
    ~AttemptAlone() { m_quiz.Students = std::move(m_students); }
    AttemptAlone(const AttemptAlone &) = delete;
    AttemptAlone &operator=(const AttemptAlone &) = delete;

private:
    Quiz &m_quiz;
    QList<studentRecordPtr> m_students;
};

// Takes the students from number first on out of the quiz again.
void dropStudents(Quiz &quiz, qsizetype first)
{
    if (quiz.Students.size() <= first)
        return;
    QList<qint32> merged;
    for (qsizetype n = first; n < quiz.Students.size(); ++n)
        merged.append(qint32(n));
    quiz.RemoveStudents(merged, nullptr, false);
}

// Merges the results file at path into the quiz; false when it cannot be
// read, holds another quiz or is damaged. Students of a merge that stopped
// half-way are taken out again.
bool merge(Quiz &quiz, const QString &path)
{
    const qsizetype before = quiz.Students.size();
    bool merged = false;
    try {
        ReaderAppendDialog dialog;
        merged = quiz.AppendFile(path, nullptr, &dialog);
    } catch (const std::exception &) {
        // Unreadable (the student has been told) or damaged.
    }
    if (!merged)
        dropStudents(quiz, before);
    quiz.CheckForDuplicateStudents();
    return merged;
}

// Takes the results file's lock, waiting behind the progress window while
// another reader holds it. Raises when the lock cannot be made at all.
bool lock(Quiz &quiz)
{
    if (quiz.LockResultsFile(0))
        return true;
    if (quiz.ResultsFileLockBusy()) {
        // Another reader is saving into the same file: a short wait, as a
        // rule, shown by the cursor.
        const General::WaitCursor waiting;
        winFileProgress progress;
        progress.WaitUntil([&quiz] { return quiz.LockResultsFile(0) || !quiz.ResultsFileLockBusy(); },
                           LockWaitMs());
        if (quiz.ResultsFileLocked())
            return true;
        if (quiz.ResultsFileLockBusy())
            return false;
    }
    // No other reader holds it, and it still cannot be had: the folder
    // takes no file, as the save would find.
    throw RuntimeException(quiz.ResultsFileLockError());
}

// Runs the save; null when the file is in place, else what went wrong.
std::exception_ptr save(const QuizPtr &quiz)
{
    try {
        SaveRunner()(quiz);
    } catch (const FolderSyncException &) {
        // In place; only its folder did not reach the disk.
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The exception's message; for a failed system call also the call and its
// code, where the message does not name them.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MacOSException &e) {
        QString text = e.Describe();
        const QString call = e.FunctionName();
        const QString code = QString::number(e.ErrorCode());
        if (!text.contains(call) || !text.contains(code))
            text += QLatin1Char('\n') + MacOSException::StandardMessage(call, e.ErrorCode());
        return text;
    } catch (...) {
    }
    return ExceptionMessage(error);
}

// Where the attempt alone went, and what failed on the way.
struct Recovery
{
    QString file;
    bool beside = false;
    QList<std::exception_ptr> failures;
};

// The attempt alone into a new file beside the results file, else into the
// user's own folder.
Recovery saveAttemptAlone(const QuizPtr &quiz, const studentRecordPtr &student)
{
    Recovery recovery;
    const QString resultsFile = quiz->QuizResultsFile;
    QByteArray content;
    try {
        const AttemptAlone alone(*quiz, student);
        content = quiz->ResultsFileContent();
    } catch (...) {
        recovery.failures << std::current_exception();
        return recovery;
    }
    try {
        recovery.file = SideFiles::WriteNew(resultsFile, kRecoveredLabel, content, kResultsType);
        recovery.beside = true;
        return recovery;
    } catch (...) {
        recovery.failures << std::current_exception();
    }
    try {
        const QString own = OwnRecoveredFolder();
        if (own.isEmpty())
            throw RuntimeException(QStringLiteral("There is no folder of the user's own for recovered results."));
        QDir().mkpath(own);
        recovery.file = SideFiles::WriteNew(resultsFile, kRecoveredLabel, content, kResultsType, own);
    } catch (...) {
        recovery.failures << std::current_exception();
    }
    return recovery;
}

// The attempt alone into a recovered file, then the message: that the
// results file could not take it (saveError null: it was refused or stayed
// locked) or could not be saved, where the attempt went, and why.
Result recover(const QuizPtr &quiz, const studentRecordPtr &student, const std::exception_ptr &saveError)
{
    const Recovery recovery = saveAttemptAlone(quiz, student);

    QString explanation = saveError ? winTest::kTestWindow_ErrorSavingExplain()
                                    : winTest::kTestWindow_AppendErrorExplain();
    explanation += QStringLiteral("\n\n");
    if (recovery.file.isEmpty())
        explanation += kResultsSaving_NotRecovered();
    else
        explanation += (recovery.beside ? winTest::kTestWindow_RecoveredExplain()
                                        : kResultsSaving_RecoveredOwnFolder())
                           .replace(QStringLiteral("%1"), QDir::toNativeSeparators(recovery.file));
    QStringList reasons;
    for (const std::exception_ptr &failure : recovery.failures) {
        const QString reason = describe(failure);
        if (!reasons.contains(reason))
            reasons << reason;
    }
    if (saveError) {
        // The save's own failure last, with where it was raised.
        const QString reason = describe(saveError);
        reasons.removeAll(reason);
        reasons << reason;
        const QStringList stack = ExceptionStack(saveError);
        if (!stack.isEmpty())
            reasons << stack.join(QLatin1Char('\n'));
    }
    for (const QString &reason : std::as_const(reasons))
        explanation += QStringLiteral("\n\n") + reason;
    General::MessageBox(saveError ? winTest::kTestWindow_ErrorSaving() : winTest::kTestWindow_AppendError(),
                        explanation, false, nullptr);

    if (recovery.file.isEmpty())
        return {};
    return {Outcome::Recovered, recovery.file, QString()};
}

// The whole results file as it is now; false when it cannot be read.
bool readWhole(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError && bytes->size() == file.size();
}

} // namespace

int &LockWaitMs()
{
    static int wait = 30000;
    return wait;
}

Saver &SaveRunner()
{
    static Saver saver = [](const QuizPtr &quiz) {
        winFileProgress progress;
        progress.ShowFor(quiz, 3, QString());
    };
    return saver;
}

QString OwnRecoveredFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("Recovered results"));
}

Result MergeAndSave(const QuizPtr &quiz, const studentRecordPtr &student)
{
    if (!quiz || quiz->QuizResultsFile.isEmpty())
        return {};
    const HeldLock held(*quiz);
    try {
        if (!lock(*quiz))
            return recover(quiz, student, nullptr);
    } catch (...) {
        return recover(quiz, student, std::current_exception());
    }

    const QString resultsFile = quiz->QuizResultsFile;
    // What is merged is the file under the lock, the one the save replaces,
    // not whatever a link at the results file's name points to meanwhile.
    QString locked = quiz->LockedResultsPath();
    if (locked.isEmpty())
        locked = resultsFile;
    QString kept;
    if (QFileInfo::exists(locked)) {
        const qsizetype before = quiz->Students.size();
        if (!merge(*quiz, locked))
            return recover(quiz, student, nullptr);
        // A file that merged but did not read whole and clean is replaced
        // only once its original is kept.
        QByteArray original;
        const bool read = readWhole(locked, &original);
        if (!read || !ResultsFileAudit::Audit(original).Clean()) {
            try {
                if (!read)
                    throw RuntimeException(QStringLiteral("The results file cannot be read again to be kept."));
                kept = SideFiles::WriteNew(resultsFile, kBeforeLabel, original, kResultsType);
            } catch (...) {
                dropStudents(*quiz, before);
                return recover(quiz, student, nullptr);
            }
        }
    }

    if (const std::exception_ptr failure = save(quiz)) {
        // The results file is as it was: the copy is not needed.
        if (!kept.isEmpty())
            QFile::remove(kept);
        return recover(quiz, student, failure);
    }
    if (!kept.isEmpty())
        General::MessageBox(kResultsSaving_Kept(),
                            kResultsSaving_KeptExplain().replace(QStringLiteral("%1"), QDir::toNativeSeparators(kept)),
                            false, nullptr);
    return {Outcome::Saved, resultsFile, kept};
}

} // namespace ResultsSaving
