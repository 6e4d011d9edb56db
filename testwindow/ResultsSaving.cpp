#include "testwindow/ResultsSaving.h"

#include "common/General.h"
#include "common/Localizable.h"
#include "common/MacOSException.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "files/BinaryStream.h"
#include "files/FileHeaders.h"
#include "files/FilePlatform.h"
#include "files/PacketCodes.h"
#include "files/ReaderAppendDialog.h"
#include "files/ResultsFileAudit.h"
#include "files/ResultsFileBounds.h"
#include "files/ResultsFileLock.h"
#include "files/SafeSave.h"
#include "files/SideFiles.h"
#include "files/SmartBS.h"
#include "files/winFileProgress.h"
#include "testwindow/QuizLog.h"
#include "testwindow/TextResultsFile.h"
#include "testwindow/winTest.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>

#include <new>
#include <utility>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Why a merge that answered false stopped, in words: where it stopped
// (stream), and whether the dialog refused another quiz.
QString whyNotMerged(const Quiz &quiz, const ResultsFileAudit::AuditingStream &stream,
                     const ReaderAppendDialog &dialog)
{
    const QString another = QStringLiteral("it holds another quiz: ");
    if (stream.LastPacketAt() < 0)
        return QStringLiteral("it is not a results file.");
    if (dialog.DidExperienceError) {
        switch (stream.LastPacketCode()) {
        case PacketCodes::kQuizName:
            return another + QStringLiteral("the name of its quiz differs from this quiz's.");
        case PacketCodes::kQuizAuthor:
            return another + QStringLiteral("the author of its quiz differs from this quiz's.");
        case PacketCodes::kQuestionStart: {
            const qint32 question = stream.Found().questions;
            if (question >= quiz.Questions.size())
                return another + QStringLiteral("it has more questions than the %1 of this quiz.")
                                     .arg(quiz.Questions.size() - 1);
            return another + QStringLiteral("its question %1 differs from this quiz's.").arg(question);
        }
        default:
            return QStringLiteral("it holds another quiz.");
        }
    }
    return QStringLiteral("it is damaged: the packet at byte %1 (code %2) cannot be applied.")
        .arg(stream.LastPacketAt())
        .arg(stream.LastPacketCode());
}

// Merges the results file, read from file, into the quiz, checking on the
// way whether it reads whole and clean (findings); false, with *why, when it
// is a quiz file, holds another quiz, is damaged or holds more students than
// the quiz may take in (counted as they start: the merge stops at the first
// one past the bound, before its memory is spent). Students of a merge that
// stopped half-way are taken out again. What else the merge raises (memory
// that ran out, say) passes on. Equal names are the caller's to tell apart,
// once the last merge is done.
bool merge(Quiz &quiz, SmartBS &file, ResultsFileAudit::Findings *findings, QString *why)
{
    // Only a results file is merged: a quiz file at its name (a copy made by
    // mistake) is no class to add to. Its header is looked at in the bytes
    // read for the merge, which then reads it again from where it is held.
    if (file.getLength() > 0) {
        QByteArray header;
        try {
            header = file.readPString();
        } catch (const RuntimeException &) {
            // Too short for a header: the merge says what it is.
        }
        file.setPosition(0);
        if (FileHeaders::IsQuiz(QString::fromLatin1(header))) {
            *why = QStringLiteral("it is a quiz file, not a results file.");
            return false;
        }
    }
    const qsizetype before = quiz.Students.size();
    const qint64 largest = ResultsFileBounds::LargestClass();
    const qint64 room = std::max<qint64>(0, largest - (before - 1));
    bool merged = false;
    {
        ResultsFileAudit::AuditingStream stream(file, room);
        ReaderAppendDialog dialog;
        try {
            merged = MergeRunner()(quiz, stream, dialog);
            if (!merged)
                *why = whyNotMerged(quiz, stream, dialog);
        } catch (const RuntimeException &e) {
            if (!stream.TooManyStudents())
                *why = QStringLiteral("it is damaged: ") + e.Message(); // the stream's own account of where
            else
                *why = QStringLiteral("it holds %1 students or more: with this attempt, more than the %2 a results "
                                      "file may hold.")
                           .arg(ResultsFileBounds::StudentsInWords(room + 1),
                                ResultsFileBounds::StudentsInWords(largest));
        }
        *findings = stream.Found();
    }
    if (!merged)
        dropStudents(quiz, before);
    return merged;
}

// The merge of the results file held open (fd), read block by block as it
// is merged: no copy of the whole file is made.
bool merge(Quiz &quiz, int fd, ResultsFileAudit::Findings *findings, QString *why)
{
    auto device = std::make_unique<QFile>();
    if (!device->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        *why = QStringLiteral("it cannot be read: ") + device->errorString();
        return false;
    }
    SmartBS file(std::make_unique<BinaryStream>(std::move(device)));
    return merge(quiz, file, findings, why);
}

// The merge of the results file's bytes, content.
bool merge(Quiz &quiz, const QByteArray &content, ResultsFileAudit::Findings *findings, QString *why)
{
    SmartBS file(BinaryStream::FromBytes(content));
    return merge(quiz, file, findings, why);
}

// Takes the results file's lock, waiting behind the progress window while
// another reader holds it; false, with busy saying why, when it stayed
// busy: for LockWaitMs, or, once the session has ended, for
// SessionLockWaitMs more at most. Raises when the lock cannot be made at
// all.
bool lock(Quiz &quiz, QStringList *busy)
{
    if (quiz.LockResultsFile(0))
        return true;
    if (quiz.ResultsFileLockBusy()) {
        qCInfo(lcQuiz, "another reader holds the results file's lock: the save waits");
        if (winFileProgress::LockResultsFile(quiz, LockWaitMs(), nullptr, SessionLockWaitMs()))
            return true;
    }
    if (!quiz.ResultsFileLockBusy()) {
        // No other reader holds it, and it still cannot be had: the folder
        // takes no file, as the save would find.
        throw RuntimeException(quiz.ResultsFileLockError());
    }
    if (ReaderHooks::SessionEnding()) {
        const ResultsFileLock *held = quiz.ResultsLock();
        *busy << QStringLiteral("Not saved into the results file: the session ended while another reader kept the "
                                "results file busy (%1).")
                     .arg(QDir::toNativeSeparators(held ? held->LockFile() : quiz.QuizResultsFile));
    }
    // How long it was found busy, and whose the lock file is where this
    // user cannot open it.
    *busy << quiz.ResultsFileLockError();
    return false;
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
// code, where the message does not name them; for memory that ran out, or
// an exception that says nothing, words of its own.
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
    } catch (const std::bad_alloc &) {
        return QStringLiteral("There was not enough memory for it.");
    } catch (...) {
    }
    const QString message = ExceptionMessage(error);
    return message.isEmpty() ? QStringLiteral("An error occurred that gives no reason.") : message;
}

// What failed at a place (a file or a folder), and why.
QString failedAt(const QString &place, const QString &why)
{
    return QDir::toNativeSeparators(place) + QStringLiteral(": ") + why;
}

// A size in words: "64.0 GiB (68719476736 bytes)".
QString sizeInWords(qint64 bytes)
{
    return QStringLiteral("%1 (%2 bytes)").arg(QLocale::c().formattedDataSize(bytes, 1)).arg(bytes);
}

// Why a file of size bytes is not read: it is larger than the largest
// results file, in words that tell the two apart also where their rounded
// sizes are the same.
QString tooLargeText(qint64 size)
{
    const QLocale c = QLocale::c();
    const qint64 bound = ResultsFileBounds::LargestResultsFile();
    const QString largest = c.formattedDataSize(size, 1) == c.formattedDataSize(bound, 1)
        ? sizeInWords(bound)
        : ResultsFileBounds::LargestResultsFileInWords();
    return QStringLiteral("it is %1, more than the %2 a results file may be.").arg(sizeInWords(size), largest);
}

// The results file under the lock, opened through its folder as the lock
// resolved it: the very file the lock resolved, a plain file, opened without
// following a link or waiting on what is no file, and no larger than a
// results file may be (looked at on the open file before anything is read;
// a stream over it reads no further than that length). st receives it. A
// descriptor to close, or -1 with *why saying why not.
int openLocked(const SafeSave::Target &target, struct stat *st, QString *why)
{
    FilePlatform::Descriptor file(SafeSave::OpenTarget(target, O_RDONLY, st, why));
    if (!file.valid()) {
        why->prepend(QStringLiteral("it cannot be read: "));
        return -1;
    }
    if (st->st_size > ResultsFileBounds::LargestResultsFile()) {
        *why = tooLargeText(st->st_size);
        return -1;
    }
    return file.release();
}

// The whole results file held open (fd) read into bytes, no larger than a
// results file may be (the read stops past it); *why says why not.
bool readLocked(int fd, QByteArray *bytes, QString *why)
{
    const qint64 largest = ResultsFileBounds::LargestResultsFile();
    // One byte past the largest: a file that grows while it is read is seen
    // to grow past it.
    if (FilePlatform::ReadAll(fd, bytes, largest + 1) != 0) {
        *why = QStringLiteral("it cannot be read: ") + MacOSException::StandardMessage(QStringLiteral("read"), errno);
        return false;
    }
    if (bytes->size() > largest) {
        bytes->clear();
        struct stat now;
        *why = tooLargeText(::fstat(fd, &now) == 0 ? std::max<qint64>(now.st_size, largest + 1) : largest + 1);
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
    // The folder it went into, held open so that the file can be taken back
    // through it, and the file made there.
    FilePlatform::Descriptor held;
    SideFiles::Folder folder;
    SideFiles::Made made;
};

// The attempt alone, content, into a new recovered file in folder (held:
// its descriptor, which the recovery keeps); whether it went there.
bool recoverInto(FilePlatform::Descriptor &held, const SideFiles::Folder &folder, const QString &file,
                 const QByteArray &content, const struct stat *like, Recovery *recovery, Recovery::Place place)
{
    try {
        recovery->made = SideFiles::WriteNew(folder, file, kRecoveredLabel, content, kResultsType, like,
                                             SideFiles::Access::UsersOwn);
        recovery->file = recovery->made.path;
        recovery->place = place;
        recovery->folder = folder;
        recovery->held = std::move(held);
        return true;
    } catch (...) {
        recovery->failures << describe(std::current_exception());
    }
    return false;
}

// Makes the folder at path where it is missing, and those above it: 0, or
// -1 with errno set by the call that failed (*failed names it).
int makeFolders(const QString &path, QString *failed)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    for (qsizetype end = folder.indexOf(QLatin1Char('/'), 1);; end = folder.indexOf(QLatin1Char('/'), end + 1)) {
        const QString level = end < 0 ? folder : folder.left(end);
        if (::mkdir(QFile::encodeName(level).constData(), 0777) != 0 && errno != EEXIST) {
            *failed = level;
            return -1;
        }
        if (end < 0)
            return 0;
    }
}

// A folder of the user's own, folder in parent (made where it is missing),
// for recovered files; -1, with the failure noted, when it cannot be had.
SideFiles::Folder ownFolder(const QString &parent, const QString &name, SideFiles::WhereTaken taken,
                            FilePlatform::Descriptor *held, Recovery *recovery)
{
    QString path;
    if (makeFolders(parent, &path) != 0) {
        recovery->failures << failedAt(path, QStringLiteral("the folder cannot be made: ")
                                                 + MacOSException::StandardMessage(QStringLiteral("mkdir"), errno));
        return {};
    }
    const int fd = SideFiles::OpenOwnFolder(parent, name, taken, &path);
    if (fd < 0) {
        const int error = errno;
        recovery->failures << failedAt(FilePlatform::ChildPath(parent, name),
                                       error == EEXIST
                                           ? QStringLiteral("it is not a folder of the user's own that nobody "
                                                            "else may write, and it cannot be made one.")
                                           : MacOSException::StandardMessage(QStringLiteral("open"), error));
        return {};
    }
    held->reset(fd);
    return {held->get(), path};
}

// Tries one place for the recovered file: whether the attempt went there.
// Whatever the try raises (memory that ran out, say) is noted as far as it
// can be, and the next place is tried.
template<typename Try>
bool tryPlace(Recovery *recovery, Try attempt)
{
    try {
        return attempt();
    } catch (...) {
        try {
            recovery->failures << describe(std::current_exception());
        } catch (...) {
        }
    }
    return false;
}

// The results file as resolved for the first write of the attempt, before
// its lock: no path where it is refused (a link another user planted).
SafeSave::Target resolvedResultsFile(const QString &path)
{
    try {
        return SafeSave::Resolve(path);
    } catch (...) {
        // Refused: the lock, which resolves it again, says why.
    }
    return {};
}

// The attempt alone into a new file beside the results file (in the folder
// target names, through a descriptor), else into the user's own folder,
// else into a folder of the user's own in the system's temporary folder.
// The file is the student's alone (SideFiles::Access::UsersOwn).
Recovery saveAttemptAlone(const QuizPtr &quiz, const studentRecordPtr &student, const SafeSave::Target &target)
{
    Recovery recovery;
    QByteArray content;
    if (!tryPlace(&recovery, [&] {
            const AttemptAlone alone(*quiz, student);
            content = quiz->ResultsFileContent();
            return true;
        }))
        return recovery;
    // Named after the real file; where its path was refused, after the name
    // given.
    const QString file = target.path.isEmpty() ? quiz->QuizResultsFile : target.path;

    if (!target.path.isEmpty() && tryPlace(&recovery, [&] {
            FilePlatform::Descriptor held;
            const SideFiles::Folder beside = besideResults(target, &held);
            if (!held.valid()) {
                recovery.failures << failedAt(beside.path,
                                              MacOSException::StandardMessage(QStringLiteral("open"), errno));
                return false;
            }
            // Shared with the results file's group, when that is still the
            // file resolved.
            struct stat like;
            const bool same = stillTheResultsFile(beside, target, &like);
            return recoverInto(held, beside, file, content, same ? &like : nullptr, &recovery,
                               Recovery::Place::Beside);
        }))
        return recovery;

    // The user's own folder; where its name carries anything else, the next
    // place.
    if (tryPlace(&recovery, [&] {
            const QString own = OwnRecoveredFolder();
            if (own.isEmpty()) {
                recovery.failures << QStringLiteral("There is no folder of the user's own for recovered results.");
                return false;
            }
            FilePlatform::Descriptor held;
            const SideFiles::Folder folder = ownFolder(FilePlatform::FolderOf(own), FilePlatform::NameOf(own),
                                                       SideFiles::WhereTaken::GoElsewhere, &held, &recovery);
            return held.valid()
                && recoverInto(held, folder, file, content, nullptr, &recovery, Recovery::Place::Own);
        }))
        return recovery;

    // Last, the system's temporary folder, in a folder of the user's alone
    // that outlives this process (the reader's own temporary folder does
    // not); where another user took its name, another name.
    tryPlace(&recovery, [&] {
        FilePlatform::Descriptor held;
        const SideFiles::Folder temporary =
            ownFolder(QDir::tempPath(), QStringLiteral("gladeOwl Reader recovered results %1").arg(::geteuid()),
                      SideFiles::WhereTaken::FreshName, &held, &recovery);
        return held.valid()
            && recoverInto(held, temporary, file, content, nullptr, &recovery, Recovery::Place::Temporary);
    });
    return recovery;
}

// The attempt, written first: on disk before anything that may take time.
// Beside the results file as its lock resolved it, where the lock is held
// already; else as it resolves now.
Recovery writeAttemptFirst(const QuizPtr &quiz, const studentRecordPtr &student)
{
    const ResultsFileLock *held = quiz->ResultsFileLocked() ? quiz->ResultsLock() : nullptr;
    Recovery recovery =
        saveAttemptAlone(quiz, student, held ? held->Target() : resolvedResultsFile(quiz->QuizResultsFile));
    if (recovery.place != Recovery::Place::Nowhere)
        qCInfo(lcQuiz, "the attempt is on disk: %s", qPrintable(QDir::toNativeSeparators(recovery.file)));
    return recovery;
}

// The attempt merged and saved into the results file: its recovered copy
// goes, and the log says so (a reader killed before this line leaves the
// attempt in both files). Where it cannot go, the student loses nothing,
// and the teacher finds the same student twice. A name that carries
// another file by now (a classmate's) is left alone.
void takeBack(const Recovery &recovery, const QString &results)
{
    if (recovery.place == Recovery::Place::Nowhere)
        return;
    const QString copy = QDir::toNativeSeparators(recovery.file);
    if (SideFiles::TakeBack(recovery.folder, recovery.made)) {
        qCInfo(lcQuiz, "the attempt is merged into %s; its copy %s is removed",
               qPrintable(QDir::toNativeSeparators(results)), qPrintable(copy));
        return;
    }
    const int error = errno;
    if (error == ESTALE)
        std::fprintf(stderr,
                     "gladeOwl Reader: the attempt is in the results file; %s now carries another file, which was "
                     "left alone\n",
                     qPrintable(copy));
    else if (error == ENOENT)
        std::fprintf(stderr, "gladeOwl Reader: the attempt is in the results file; its copy %s was gone already\n",
                     qPrintable(copy));
    else
        std::fprintf(stderr, "gladeOwl Reader: the attempt is in the results file, and its copy %s stays: %s\n",
                     qPrintable(copy), std::strerror(error));
}

// When no file took the attempt, standard error, which the session's log
// keeps, takes it: the text results line (the student and the score) and
// every answer given.
void writeToStandardError(const QuizPtr &quiz, const studentRecordPtr &student)
{
    try {
        QString text = TextResultsFile::Line(quiz, student) + QLatin1Char('\n');
        for (qint32 q = 1; q < quiz->Questions.size(); ++q)
            text += QStringLiteral("%1\t%2\n").arg(q).arg(TextResultsFile::Field(student->GetAnswerGiven(q, false)));
        std::fprintf(stderr, "gladeOwl Reader: the results could not be saved in any file; the attempt is:\n%s",
                     text.toUtf8().constData());
    } catch (...) {
        std::fprintf(stderr, "gladeOwl Reader: the results could not be saved in any file.\n");
    }
}

// Where the attempt alone went, in the student's words.
QString wentTo(const Recovery &recovery)
{
    QString text;
    switch (recovery.place) {
    case Recovery::Place::Nowhere:
        return kResultsSaving_NotRecovered();
    case Recovery::Place::Beside:
        text = winTest::kTestWindow_RecoveredExplain();
        break;
    case Recovery::Place::Own:
        text = kResultsSaving_RecoveredOwnFolder();
        break;
    case Recovery::Place::Temporary:
        text = kResultsSaving_RecoveredTemporary();
        break;
    }
    return text.replace(QStringLiteral("%1"), QDir::toNativeSeparators(recovery.file));
}

// The student's message once the attempt could not go into the results
// file: that the results file could not take it (saveError null: it was
// refused or stayed locked; reasons say why) or could not be saved, where
// the attempt went (recovery), and why, naming each file that failed.
Result tell(const Recovery &recovery, const std::exception_ptr &saveError, QStringList reasons,
            QList<Notice> *notices)
{
    QString explanation = saveError ? winTest::kTestWindow_ErrorSavingExplain()
                                    : winTest::kTestWindow_AppendErrorExplain();
    explanation += QStringLiteral("\n\n") + wentTo(recovery);
    for (const QString &failure : recovery.failures) {
        if (!reasons.contains(failure))
            reasons << failure;
    }
    QString stack;
    if (saveError) {
        // The save's own failure last; where it was raised goes to the
        // box's details and to standard error, once: a box that nobody
        // shows (the session has ended) goes there whole.
        const QString reason = describe(saveError);
        reasons.removeAll(reason);
        reasons << reason;
        stack = ExceptionStack(saveError).join(QLatin1Char('\n'));
        if (ReaderHooks::ShowsMessages())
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

// The attempt stays where it was written first (recovery), and the student
// is told why and where (tell); where no file took it, standard error does.
Result keep(const QuizPtr &quiz, const studentRecordPtr &student, const Recovery &recovery,
            const std::exception_ptr &saveError, const QStringList &reasons, QList<Notice> *notices)
{
    if (recovery.place == Recovery::Place::Nowhere)
        writeToStandardError(quiz, student);
    try {
        return tell(recovery, saveError, reasons, notices);
    } catch (...) {
        // Not even the words could be had (memory ran out): where the
        // attempt went, at least.
    }
    try {
        notices->append({winTest::kTestWindow_ErrorSaving(), wentTo(recovery)});
    } catch (...) {
    }
    if (recovery.file.isEmpty())
        return {};
    return {Outcome::Recovered, recovery.file, QString()};
}

// The end of a quiz, in order: the attempt alone is written to a recovered
// file; the results file's lock is taken; the results file is read, merged
// and saved; the recovered file goes. Each failure leaves the attempt in
// its recovered file and says why. The lock is released when it returns;
// what the student must be told goes to notices.
Result mergeAndSave(const QuizPtr &quiz, const studentRecordPtr &student, QList<Notice> *notices)
{
    const Recovery recovery = writeAttemptFirst(quiz, student);
    const auto keepIt = [&](const std::exception_ptr &saveError, const QStringList &reasons) {
        return keep(quiz, student, recovery, saveError, reasons, notices);
    };

    const HeldLock held(*quiz);
    bool locked = false;
    QStringList busy;
    try {
        locked = lock(*quiz, &busy);
    } catch (...) {
        return keepIt(std::current_exception(), {});
    }
    if (!locked)
        return keepIt(nullptr, busy);
    // The results file as its lock resolved it: what is merged and
    // replaced, and where a kept copy goes.
    const SafeSave::Target target = quiz->ResultsLock()->Target();

    FilePlatform::Descriptor folder;
    SideFiles::Folder beside;
    SideFiles::Made kept;
    if (target.exists) {
        const qsizetype before = quiz->Students.size();
        try {
            // Read once, block by block as it is merged and checked, from
            // the file the save replaces.
            struct stat st;
            QString why;
            const FilePlatform::Descriptor file(openLocked(target, &st, &why));
            if (!file.valid())
                return keepIt(nullptr, {failedAt(target.path, why)});
            ResultsFileAudit::Findings findings;
            if (!merge(*quiz, file.get(), &findings, &why))
                return keepIt(nullptr, {failedAt(target.path, why)});
            // A file that did not read whole and clean is read whole, once
            // more, and merged again from those bytes: the merge, the check
            // and the copy kept come from the same bytes.
            QByteArray original;
            if (!findings.Clean()) {
                dropStudents(*quiz, before);
                if (!readLocked(file.get(), &original, &why))
                    return keepIt(nullptr, {failedAt(target.path, why)});
                if (!merge(*quiz, original, &findings, &why))
                    return keepIt(nullptr, {failedAt(target.path, why)});
            }
            // The students merged and the attempt: equal names told apart.
            quiz->CheckForDuplicateStudents();
            // A file that merged but did not read whole and clean is
            // replaced only once its original is kept, beside it.
            if (!findings.Clean()) {
                try {
                    beside = besideResults(target, &folder);
                    if (!folder.valid()) {
                        const int error = errno;
                        const QString open = QStringLiteral("open");
                        throw MacOSException(open, error, MacOSException::FileMessage(beside.path, open, error));
                    }
                    kept = SideFiles::WriteNew(beside, target.path, kBeforeLabel, original, kResultsType, &st);
                } catch (...) {
                    dropStudents(*quiz, before);
                    return keepIt(nullptr, {describe(std::current_exception())});
                }
            }
        } catch (...) {
            // Whatever else the read or the merge raised (memory that ran
            // out, say): the file is left as it is, and so is the quiz.
            const std::exception_ptr error = std::current_exception();
            try {
                dropStudents(*quiz, before);
            } catch (...) {
                // The attempt alone is what is kept, whatever else the quiz
                // holds.
            }
            return keepIt(nullptr,
                          {failedAt(target.path, QStringLiteral("it could not be merged: ") + describe(error))});
        }
    }

    if (const std::exception_ptr failure = save(quiz)) {
        // The results file is as it was: the copy is not needed.
        if (!kept.path.isEmpty())
            SideFiles::TakeBack(beside, kept);
        return keepIt(failure, {});
    }
    // In the results file now: the attempt's own file goes.
    takeBack(recovery, target.path);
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

int &SessionLockWaitMs()
{
    static int wait = 10000;
    return wait;
}

Merger &MergeRunner()
{
    static Merger merger = [](Quiz &quiz, SmartStream &stream, AppendDialog &dialog) {
        return quiz.AppendStream(&stream, nullptr, &dialog);
    };
    return merger;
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
