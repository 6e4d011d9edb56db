#include "testwindow/ResultsSaving.h"

#include "common/General.h"
#include "common/MacOSException.h"
#include "common/RuntimeException.h"
#include "files/FilePlatform.h"
#include "files/ReaderAppendDialog.h"
#include "files/winFileProgress.h"
#include "testwindow/winTest.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cerrno>
#include <limits>
#include <utility>

namespace ResultsSaving {

namespace {

// Tries at a new recovered name when another reader took the one chosen.
constexpr int kRecoveredTries = 20;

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

class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// For the life of the object the quiz holds the one student and saves into
// another file; both come back afterwards.
class AttemptAlone
{
public:
    AttemptAlone(Quiz &quiz, const studentRecordPtr &student, const QString &file)
        : m_quiz(quiz),
          m_students(std::exchange(quiz.Students, QList<studentRecordPtr>{nullptr, student})),
          m_file(std::exchange(quiz.QuizResultsFile, file))
    {
    }
    ~AttemptAlone()
    {
        m_quiz.Students = std::move(m_students);
        m_quiz.QuizResultsFile = std::move(m_file);
    }
    AttemptAlone(const AttemptAlone &) = delete;
    AttemptAlone &operator=(const AttemptAlone &) = delete;

private:
    Quiz &m_quiz;
    QList<studentRecordPtr> m_students;
    QString m_file;
};

// Merges the results file into the quiz; false when it cannot be read, holds
// another quiz or is damaged. Students of a merge that stopped half-way are
// taken out again.
bool merge(Quiz &quiz)
{
    const qsizetype before = quiz.Students.size();
    bool merged = false;
    try {
        ReaderAppendDialog dialog;
        merged = quiz.AppendFile(quiz.QuizResultsFile, nullptr, &dialog);
    } catch (const std::exception &) {
        // Unreadable (the student has been told) or damaged.
    }
    if (!merged && quiz.Students.size() > before) {
        QList<qint32> foreign;
        for (qsizetype n = before; n < quiz.Students.size(); ++n)
            foreign.append(qint32(n));
        quiz.RemoveStudents(foreign, nullptr, false);
    }
    quiz.CheckForDuplicateStudents();
    return merged;
}

// Runs the save; true when the file is in place. Shows what went wrong.
bool save(const QuizPtr &quiz)
{
    try {
        SaveRunner()(quiz);
        return true;
    } catch (const FolderSyncException &) {
        return true;
    } catch (...) {
        ShowSaveError(std::current_exception());
        return false;
    }
}

// The attempt alone into a recovered file, then the message that the results
// file could not take it.
Result recover(const QuizPtr &quiz, const studentRecordPtr &student)
{
    const QString resultsFile = quiz->QuizResultsFile;
    Result result;
    std::exception_ptr failure;
    for (int attempt = 0; attempt < kRecoveredTries; ++attempt) {
        const QString candidate = FreeRecoveredName(resultsFile);
        try {
            const AttemptAlone alone(*quiz, student, candidate);
            SaveRunner()(quiz);
            result = {Outcome::Recovered, candidate};
        } catch (const FolderSyncException &) {
            result = {Outcome::Recovered, candidate};
        } catch (const MacOSException &e) {
            // Another reader took the name meanwhile: the next one.
            if (e.ErrorCode() == EEXIST && FilePlatform::NameTaken(candidate))
                continue;
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        break;
    }

    QString explanation = winTest::kTestWindow_AppendErrorExplain();
    if (result.outcome == Outcome::Recovered)
        explanation += QStringLiteral("\n\n")
            + winTest::kTestWindow_RecoveredExplain().replace(QStringLiteral("%1"),
                                                              QDir::toNativeSeparators(result.file));
    General::MessageBox(winTest::kTestWindow_AppendError(), explanation, false, nullptr);
    if (failure)
        ShowSaveError(failure);
    return result;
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

QString RecoveredName(const QString &resultsFile, int n)
{
    const QFileInfo info(resultsFile);
    QString name = info.completeBaseName() + QStringLiteral(" (recovered %1)").arg(n);
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return QDir(info.path()).filePath(name);
}

QString FreeRecoveredName(const QString &resultsFile)
{
    int n = 1;
    while (FilePlatform::NameTaken(RecoveredName(resultsFile, n)) && n < std::numeric_limits<int>::max())
        ++n;
    return RecoveredName(resultsFile, n);
}

Result MergeAndSave(const QuizPtr &quiz, const studentRecordPtr &student)
{
    if (!quiz || quiz->QuizResultsFile.isEmpty())
        return {};
    const HeldLock held(*quiz);
    bool locked = false;
    try {
        locked = quiz->LockResultsFile(0);
        if (!locked) {
            // Another reader is saving into the same file: a short wait, as
            // a rule, shown by the cursor.
            const WaitCursor waiting;
            locked = quiz->LockResultsFile(LockWaitMs());
        }
    } catch (const RuntimeException &) {
    }
    if (!locked)
        return recover(quiz, student);

    if (QFileInfo::exists(quiz->QuizResultsFile) && !merge(*quiz))
        return recover(quiz, student);
    if (!save(quiz))
        return {};
    return {Outcome::Saved, quiz->QuizResultsFile};
}

void ShowSaveError(const std::exception_ptr &error)
{
    QString explanation = winTest::kTestWindow_ErrorSavingExplain();
    const QString message = describe(error);
    const QStringList stack = ExceptionStack(error);
    explanation += QStringLiteral("\n\n") + message;
    if (!stack.isEmpty())
        explanation += QStringLiteral("\n\n") + stack.join(QLatin1Char('\n'));
    General::MessageBox(winTest::kTestWindow_ErrorSaving(), explanation, false, nullptr);
}

} // namespace ResultsSaving
