#include "testwindow/ResultsSaving.h"

#include "common/General.h"
#include "common/Localizable.h"
#include "common/MacOSException.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "files/FilePlatform.h"
#include "files/ReaderAppendDialog.h"
#include "files/ResultsFileAudit.h"
#include "files/ResultsFileLock.h"
#include "files/SafeSave.h"
#include "files/SideFiles.h"
#include "files/winFileProgress.h"
#include "testwindow/QuizLog.h"
#include "testwindow/winTest.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <utility>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

READER_LOCALIZABLE_TEXT(ResultsSaving, kResultsSaving_RecoveredOwnFolder,
                        "Your results were saved in a file of your own instead: %1. Tell your instructor about "
                        "this file.")
READER_LOCALIZABLE_TEXT(ResultsSaving, kResultsSaving_RecoveredTemporary,
                        "Your results were saved in the computer's temporary folder instead: %1. Tell your "
                        "instructor about this file before this computer is restarted, which may empty that "
                        "folder.")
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

// A message for the student, shown once the results file's lock is
// released.
struct Notice
{
    QString message;
    QString explanation;
    // Shown on request: where the failure was raised.
    QString details;
};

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

// Merges the results file's content into the quiz; false when it holds
// another quiz or is damaged. Students of a merge that stopped half-way are
// taken out again.
bool merge(Quiz &quiz, const QByteArray &content)
{
    const qsizetype before = quiz.Students.size();
    bool merged = false;
    try {
        ReaderAppendDialog dialog;
        merged = quiz.AppendFileContent(content, nullptr, &dialog);
    } catch (const std::exception &) {
        // Damaged.
    }
    if (!merged)
        dropStudents(quiz, before);
    quiz.CheckForDuplicateStudents();
    return merged;
}

// Takes the results file's lock, waiting behind the progress window while
// another reader holds it; false when it stayed busy. Raises when the lock
// cannot be made at all, and when the session ends while another reader
// holds it (nothing waits then, and the attempt goes elsewhere at once).
bool lock(Quiz &quiz)
{
    if (quiz.LockResultsFile(0))
        return true;
    if (quiz.ResultsFileLockBusy()) {
        qCInfo(lcQuiz, "another reader holds the results file's lock: the save waits");
        if (winFileProgress::LockResultsFile(quiz, LockWaitMs()))
            return true;
    }
    if (quiz.ResultsFileLockBusy()) {
        if (!ReaderHooks::SessionEnding())
            return false;
        const ResultsFileLock *held = quiz.ResultsLock();
        throw RuntimeException(
            QStringLiteral("Not saved into the results file: the session ended while another reader kept the "
                           "results file busy (%1).")
                .arg(QDir::toNativeSeparators(held ? held->LockFile() : quiz.QuizResultsFile)));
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

// What failed at a place (a file or a folder), and why.
QString failedAt(const QString &place, const QString &why)
{
    return QDir::toNativeSeparators(place) + QStringLiteral(": ") + why;
}

// The results file under the lock, read once through its folder as the
// lock resolved it: the very file the lock resolved, a plain file, opened
// without following a link or waiting on what is no file. st receives it.
bool readLocked(const SafeSave::Target &target, QByteArray *bytes, struct stat *st, QString *why)
{
    const FilePlatform::Descriptor file(SafeSave::OpenTarget(target, O_RDONLY, st, why));
    if (!file.valid())
        return false;
    if (FilePlatform::ReadAll(file.get(), bytes) != 0) {
        *why = MacOSException::StandardMessage(QStringLiteral("read"), errno);
        return false;
    }
    return true;
}

// The results file's own folder as its lock resolved it, held open for side
// files; -1 (errno set) when its path no longer leads to that folder.
SideFiles::Folder besideResults(const SafeSave::Target &target, FilePlatform::Descriptor *held)
{
    const int fd = SafeSave::OpenFolder(target, O_PATH);
    const int error = errno;
    held->reset(fd);
    const SideFiles::Folder folder{held->get(), FilePlatform::FolderOf(target.path)};
    errno = error;
    return folder;
}

// Whether the results file resolved is still what carries its name in its
// folder held open, a plain file; st receives it.
bool stillTheResultsFile(const SideFiles::Folder &folder, const SafeSave::Target &target, struct stat *st)
{
    const QByteArray name = QFile::encodeName(FilePlatform::NameOf(target.path));
    return target.exists && ::fstatat(folder.fd, name.constData(), st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(st->st_mode) && st->st_dev == target.device && st->st_ino == target.inode;
}

// Where the attempt alone went, and what failed on the way.
struct Recovery
{
    enum class Place { Nowhere, Beside, Own, Temporary };
    QString file;
    Place place = Place::Nowhere;
    QStringList failures; // each names the file or folder, and why
};

// The attempt alone, content, into a new recovered file in folder; whether
// it went there.
bool recoverInto(const SideFiles::Folder &folder, const QString &file, const QByteArray &content,
                 const struct stat *like, Recovery *recovery, Recovery::Place place)
{
    try {
        recovery->file = SideFiles::WriteNew(folder, file, kRecoveredLabel, content, kResultsType, like).path;
        recovery->place = place;
        return true;
    } catch (...) {
        recovery->failures << describe(std::current_exception());
    }
    return false;
}

// A folder of the user's own, folder in parent (made where it is missing),
// for recovered files; -1, with the failure noted, when it cannot be had.
SideFiles::Folder ownFolder(const QString &parent, const QString &name, mode_t widest,
                            FilePlatform::Descriptor *held, Recovery *recovery)
{
    QString path;
    if (!QDir().mkpath(parent)) {
        recovery->failures << failedAt(parent, QStringLiteral("the folder cannot be made"));
        return {};
    }
    const int fd = SideFiles::OpenOwnFolder(parent, name, widest, &path);
    if (fd < 0) {
        recovery->failures << failedAt(FilePlatform::ChildPath(parent, name),
                                       MacOSException::StandardMessage(QStringLiteral("open"), errno));
        return {};
    }
    held->reset(fd);
    return {held->get(), path};
}

// The attempt alone into a new file beside the results file (in the folder
// its lock resolved, through a descriptor), else into the user's own
// folder, else into a folder of the user's own in the system's temporary
// folder.
Recovery saveAttemptAlone(const QuizPtr &quiz, const studentRecordPtr &student, const SafeSave::Target &target)
{
    Recovery recovery;
    QByteArray content;
    try {
        const AttemptAlone alone(*quiz, student);
        content = quiz->ResultsFileContent();
    } catch (...) {
        recovery.failures << describe(std::current_exception());
        return recovery;
    }
    // Named after the real file; where its path was refused, after the name
    // given.
    const QString file = target.path.isEmpty() ? quiz->QuizResultsFile : target.path;

    if (!target.path.isEmpty()) {
        FilePlatform::Descriptor held;
        const SideFiles::Folder beside = besideResults(target, &held);
        if (!held.valid()) {
            recovery.failures << failedAt(beside.path, MacOSException::StandardMessage(QStringLiteral("open"), errno));
        } else {
            // Readable by no more users than the results file, when that is
            // still the file resolved.
            struct stat like;
            const bool same = stillTheResultsFile(beside, target, &like);
            if (recoverInto(beside, file, content, same ? &like : nullptr, &recovery, Recovery::Place::Beside))
                return recovery;
        }
    }

    const QString own = OwnRecoveredFolder();
    if (own.isEmpty()) {
        recovery.failures << QStringLiteral("There is no folder of the user's own for recovered results.");
    } else {
        FilePlatform::Descriptor held;
        const SideFiles::Folder folder = ownFolder(FilePlatform::FolderOf(own), FilePlatform::NameOf(own),
                                                   FilePlatform::kPermissionBits, &held, &recovery);
        if (held.valid() && recoverInto(folder, file, content, nullptr, &recovery, Recovery::Place::Own))
            return recovery;
    }

    // Last, the system's temporary folder, in a folder of the user's alone
    // that outlives this process (the reader's own temporary folder does
    // not).
    FilePlatform::Descriptor held;
    const SideFiles::Folder temporary = ownFolder(
        QDir::tempPath(), QStringLiteral("gladeOwl Reader recovered results %1").arg(::geteuid()), S_IRWXU, &held,
        &recovery);
    if (held.valid())
        recoverInto(temporary, file, content, nullptr, &recovery, Recovery::Place::Temporary);
    return recovery;
}

// The attempt alone into a recovered file, and the student's message: that
// the results file could not take it (saveError null: it was refused or
// stayed locked; reasons say why) or could not be saved, where the attempt
// went, and why, naming each file that failed.
Result recover(const QuizPtr &quiz, const studentRecordPtr &student, const SafeSave::Target &target,
               const std::exception_ptr &saveError, QStringList reasons, QList<Notice> *notices)
{
    const Recovery recovery = saveAttemptAlone(quiz, student, target);

    QString explanation = saveError ? winTest::kTestWindow_ErrorSavingExplain()
                                    : winTest::kTestWindow_AppendErrorExplain();
    explanation += QStringLiteral("\n\n");
    switch (recovery.place) {
    case Recovery::Place::Nowhere:
        explanation += kResultsSaving_NotRecovered();
        break;
    case Recovery::Place::Beside:
        explanation += winTest::kTestWindow_RecoveredExplain();
        break;
    case Recovery::Place::Own:
        explanation += kResultsSaving_RecoveredOwnFolder();
        break;
    case Recovery::Place::Temporary:
        explanation += kResultsSaving_RecoveredTemporary();
        break;
    }
    explanation.replace(QStringLiteral("%1"), QDir::toNativeSeparators(recovery.file));
    for (const QString &failure : recovery.failures) {
        if (!reasons.contains(failure))
            reasons << failure;
    }
    QString stack;
    if (saveError) {
        // The save's own failure last; where it was raised goes to the
        // box's details and to standard error.
        const QString reason = describe(saveError);
        reasons.removeAll(reason);
        reasons << reason;
        stack = ExceptionStack(saveError).join(QLatin1Char('\n'));
        std::fprintf(stderr, "gladeOwl Reader: the results were not saved: %s\n%s\n", qPrintable(reason),
                     qPrintable(stack));
    }
    reasons.removeAll(QString());
    for (const QString &reason : std::as_const(reasons))
        explanation += QStringLiteral("\n\n") + reason;
    notices->append({saveError ? winTest::kTestWindow_ErrorSaving() : winTest::kTestWindow_AppendError(),
                     explanation, stack});

    if (recovery.file.isEmpty())
        return {};
    return {Outcome::Recovered, recovery.file, QString()};
}

// The merge and the save, under the results file's lock, which is released
// when it returns; what the student must be told goes to notices.
Result mergeAndSave(const QuizPtr &quiz, const studentRecordPtr &student, QList<Notice> *notices)
{
    const HeldLock held(*quiz);
    bool locked = false;
    std::exception_ptr lockError;
    try {
        locked = lock(*quiz);
    } catch (...) {
        lockError = std::current_exception();
    }
    // The results file as its lock resolved it (no path where it was
    // refused): what is merged and replaced, and where side files go.
    const ResultsFileLock *resultsLock = quiz->ResultsLock();
    const SafeSave::Target target = resultsLock ? resultsLock->Target() : SafeSave::Target();
    if (!locked) {
        // Another reader kept it busy: the lock says for how long.
        const QStringList why = lockError ? QStringList() : QStringList{quiz->ResultsFileLockError()};
        return recover(quiz, student, target, lockError, why, notices);
    }

    FilePlatform::Descriptor folder;
    SideFiles::Folder beside;
    SideFiles::Made kept;
    if (target.exists) {
        // Read once: the merge, the check and the kept copy all come from
        // these bytes, of the file the save replaces.
        QByteArray original;
        struct stat st;
        QString why;
        if (!readLocked(target, &original, &st, &why))
            return recover(quiz, student, target, nullptr,
                           {failedAt(target.path, QStringLiteral("the results file cannot be read: ") + why)},
                           notices);
        const qsizetype before = quiz->Students.size();
        if (!merge(*quiz, original))
            return recover(quiz, student, target, nullptr, {}, notices);
        // A file that merged but did not read whole and clean is replaced
        // only once its original is kept, beside it.
        if (!ResultsFileAudit::Audit(original).Clean()) {
            try {
                beside = besideResults(target, &folder);
                if (!folder.valid()) {
                    const int error = errno;
                    const QString open = QStringLiteral("open");
                    throw MacOSException(open, error,
                                         failedAt(beside.path, MacOSException::StandardMessage(open, error)));
                }
                kept = SideFiles::WriteNew(beside, target.path, kBeforeLabel, original, kResultsType, &st);
            } catch (...) {
                dropStudents(*quiz, before);
                return recover(quiz, student, target, nullptr, {describe(std::current_exception())}, notices);
            }
        }
    }

    if (const std::exception_ptr failure = save(quiz)) {
        // The results file is as it was: the copy is not needed.
        if (!kept.path.isEmpty())
            SideFiles::TakeBack(beside, kept);
        return recover(quiz, student, target, failure, {}, notices);
    }
    if (!kept.path.isEmpty())
        notices->append({kResultsSaving_Kept(), kResultsSaving_KeptExplain().replace(
                                                    QStringLiteral("%1"), QDir::toNativeSeparators(kept.path))});
    return {Outcome::Saved, quiz->QuizResultsFile, kept.path};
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
    QList<Notice> notices;
    const Result result = mergeAndSave(quiz, student, &notices);
    // Only now, the lock released, does anything wait for the student: a
    // reader ending meanwhile saves at once.
    for (const Notice &notice : std::as_const(notices))
        General::MessageBox(notice.message, notice.explanation, false, nullptr, notice.details);
    return result;
}

} // namespace ResultsSaving
