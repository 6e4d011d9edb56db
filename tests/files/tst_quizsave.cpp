/*
 * Qt Test cases for how a Quiz writes its quiz file and its results file, each run in a fresh
 * temporary folder with umask 022. A test points QuizFile or QuizResultsFile at a path, calls
 * SaveQuiz or SaveResults, then checks the folder's files, the file mode, and that OpenQuiz or
 * OpenResults reads the file back. Failures come from FilePlatform::ScopedFault, the replacement
 * path is forced by ScopedExchangeSupport, and a call is made "not found" with
 * FunctionRegistry::ScopedOverride; each of these lasts only for the scope that holds it.
 * saveOldResults writes a first results file and returns its bytes, so after a failed save a test
 * can show the file is unchanged byte for byte. The lock tests check that LockResultsFile and the
 * save both act on the file a link pointed to when it was locked.
 */
#include "OtherUser.h"
#include "QuizFixture.h"

#include "common/FunctionRegistry.h"
#include "common/InvalidParameterException.h"
#include "common/MacOSException.h"
#include "common/ProgressHook.h"
#include "common/RuntimeException.h"
#include "controls/ScopedReplacement.h"
#include "files/FilePlatform.h"
#include "files/FileTypeCodes.h"
#include "files/MacFileManager.h"
#include "files/ResultsFileBounds.h"
#include "files/ResultsFileLock.h"
#include "model/Quiz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

using FilePlatform::Call;
using FilePlatform::ExchangeSupport;
using namespace QuizFixture;

// Registers both enums as metatypes so they can be used as QTest data columns and fetched with
// QFETCH.
Q_DECLARE_METATYPE(FilePlatform::Call)
Q_DECLARE_METATYPE(FilePlatform::ExchangeSupport)

// Saving a quiz or its results: the file on disk is replaced whole or not at
// all, and every failure is raised with what failed.
class tst_QuizSave : public QObject
{
    Q_OBJECT

private:
    // Absolute path of a name inside the test's temporary folder; this is valid only between init
    // and cleanup, because cleanup resets m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Every plain file in the test folder, hidden ones included, sorted by QDir's default name
    // order, so a leftover temporary file or lock file shows up in comparisons; subfolders such as
    // "shared" are not listed.
    QStringList entries() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // Tells whether this folder's volume offers a one-step exchange, with detection set to Probe;
    // tests that force the Objects or FilesOnly path skip when it does not.
    bool exchangeWorksHere() const
    {
        // The scoped setting is undone when probe goes out of scope, so it does not override the
        // support the calling test forces afterwards.
        const FilePlatform::ScopedExchangeSupport probe(ExchangeSupport::Probe);
        // Only a result of exactly 1 counts as supported.
        return FilePlatform::ExchangeSupported(m_dir->path()) == 1;
    }
    // The class with its first students, saved to results; returns the bytes.
    QByteArray saveOldResults(const QString &results, mode_t mode);
    // The same class after one more student took the quiz.
    QuizPtr newResults(const QString &results);

    // Created anew in init and removed with its contents in cleanup, so no test row sees another
    // row's files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The process umask in force before init; cleanup puts it back.
    mode_t m_umask = 0;

private Q_SLOTS:
    // Runs before each test row: makes the folder and sets umask 022, so a new file's mode is
    // predictable.
    void init();
    // Restores the saved umask, then drops the folder and everything in it.
    void cleanup();

    // The save raises NilObjectException when it has no target, or cannot open the target's folder
    // or the temporary file, and leaves the folder as it was.
    void missingTargetFolderOrFileIsNil_data();
    void missingTargetFolderOrFileIsNil();
    // A save to a target that does not yet exist leaves exactly one file, with a mode set by the
    // umask, the right header and type codes.
    void newTargetGetsOneFile_data();
    void newTargetGetsOneFile();
    // Replacing an existing results file works by each exchange path, or by a plain rename, and
    // keeps the old file's mode.
    void existingTargetIsReplacedByEachPath_data();
    void existingTargetIsReplacedByEachPath();
    // A failure injected at any step of replacing the file leaves the old bytes, the old mode and
    // no temporary file.
    void injectedFailureLeavesTargetIdentical_data();
    void injectedFailureLeavesTargetIdentical();
    // A failed no-replace rename onto a new target raises with the call's name and the system
    // reason, and leaves nothing behind.
    void failedMoveToNewTargetNamesIt_data();
    void failedMoveToNewTargetNamesIt();
    // A throw from the writer itself removes the temporary file and keeps the old results.
    void writerFailureLeavesNoTempFile();
    void resultsTheNextReaderWouldRefuseAreNotSaved_data();
    // Results over the class or byte limit are refused before the target is touched.
    void resultsTheNextReaderWouldRefuseAreNotSaved();
    void linkAsResultsFileSavesIntoRealFile();
    void progressFollowsTheSave_data();
    void progressFollowsTheSave();
    // Lock files are per Quiz object and per results file, and are released by unlock, by a new
    // target, or by destruction.
    void resultsFileLockOfQuiz();
    void lockAndSaveActOnOneFile_data();
    // Between the lock and the save, a re-pointed link is ignored and a replaced file is refused.
    void lockAndSaveActOnOneFile();
    void plantedLinkIsNeitherLockedNorSaved();
    // Only a save made under the lock clears earlier temporary files, and only those of its own
    // target.
    void saveUnderLockRemovesLeftovers();
};

void tst_QuizSave::init()
{
    // A new temporary folder for each row; QVERIFY returns at once if it could not be made.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // umask returns the previous mask, kept for cleanup; under 022 a file created with 0666 comes
    // out 0644.
    m_umask = ::umask(022);
}

void tst_QuizSave::cleanup()
{
    ::umask(m_umask);
    m_dir.reset();
}

// Thirty students are added with 800, against 4000 for each of the 31 in newResults, so the old
// and new files differ in content and size.
QByteArray tst_QuizSave::saveOldResults(const QString &results, mode_t mode)
{
    const QuizPtr quiz = makeQuiz(QStringLiteral("Geography"), 6);
    for (int s = 1; s <= 30; ++s)
        addStudent(*quiz, QStringLiteral("Student %1").arg(s), 800);
    // The save goes to whatever path the caller gives, which may be a folder other than the test's
    // own.
    quiz->QuizResultsFile = results;
    quiz->SaveResults(nullptr);
    ::chmod(QFile::encodeName(results).constData(), mode);
    // Returns the bytes as written, for later byte-for-byte comparison.
    return readAll(results);
}

// Builds the replacement quiz for the same file but does not save it, so the caller can arm faults
// or overrides before calling SaveResults.
QuizPtr tst_QuizSave::newResults(const QString &results)
{
    const QuizPtr quiz = makeQuiz(QStringLiteral("Geography"), 6);
    // Larger than one block of the stream, so that it is written in pieces.
    for (int s = 1; s <= 31; ++s)
        addStudent(*quiz, QStringLiteral("Student %1").arg(s), 4000);
    // Only the target is set here; nothing is written until the caller saves.
    quiz->QuizResultsFile = results;
    return quiz;
}

void tst_QuizSave::missingTargetFolderOrFileIsNil_data()
{
    // Rows give the save to run, the target, whether opening the temporary file is made to fail,
    // the start of the expected message, and the system reason text it must contain.
    QTest::addColumn<bool>("results");
    QTest::addColumn<QString>("target"); // relative to the folder; "" for none
    QTest::addColumn<bool>("openFails");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reason");

    // With no target at all, there is no system reason, and the empty reason is contained in any
    // message.
    QTest::newRow("no results file") << true << "" << false << "Quiz.SaveResults: QuizResultsFile is nil." << "";
    QTest::newRow("no quiz file") << false << "" << false << "Quiz.SaveQuiz: QuizFile is nil." << "";
    // The parent folder "missing" does not exist, so the target's folder cannot be opened.
    QTest::newRow("results in a missing folder") << true << "missing/class.rlt" << false
                                                 << "Quiz.SaveResults: f is nil." << "No such file or directory";
    QTest::newRow("quiz in a missing folder") << false << "missing/test.qiz" << false << "Quiz.SaveQuiz: f is nil."
                                              << "No such file or directory";
    // "plain" is a regular file made by the test, so a path below it fails with the
    // not-a-directory reason.
    QTest::newRow("results below a file") << true << "plain/class.rlt" << false << "Quiz.SaveResults: f is nil."
                                          << "Not a directory";
    // The folder exists, but the injected EACCES on open stops the temporary file from being made;
    // the message then names b instead of f.
    QTest::newRow("results: temporary file not made") << true << "class.rlt" << true
                                                      << "Quiz.SaveResults: b is nil." << "Permission denied";
    QTest::newRow("quiz: temporary file not made") << false << "test.qiz" << true << "Quiz.SaveQuiz: b is nil."
                                                   << "Permission denied";
}

void tst_QuizSave::missingTargetFolderOrFileIsNil()
{
    QFETCH(bool, results);
    QFETCH(QString, target);
    QFETCH(bool, openFails);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    {
        // Creates the empty regular file that the "below a file" row needs; the block closes it
        // before the save.
        QFile plain(path(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    const QuizPtr quiz = makeQuiz(QStringLiteral("Geography"), 2);
    addStudent(*quiz, QStringLiteral("Ann"));
    (results ? quiz->QuizResultsFile : quiz->QuizFile) = target.isEmpty() ? QString() : path(target);
    // Snapshot of the folder, so a save that created or removed any file fails the comparison
    // below.
    const QStringList before = entries();
    ProgressHook progress;
    QSignalSpy changes(&progress, &ProgressHook::progressChanged);

    // The fault is armed only for rows that ask for it, and stays armed until the function
    // returns.
    std::optional<FilePlatform::ScopedFault> fault;
    if (openFails)
        fault.emplace(Call::Open, EACCES);
    try {
        results ? quiz->SaveResults(&progress) : quiz->SaveQuiz(&progress);
        // Reached only when the save returned without throwing.
        QFAIL("no exception");
    } catch (const NilObjectException &e) {
        // The system's reason follows, where there is one.
        QVERIFY2(e.Message().startsWith(message), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
    }
    // No temporary file is left, and "plain" is still there.
    QCOMPARE(entries(), before);
    QCOMPARE(changes.size(), 0); // raised before anything was written
}

void tst_QuizSave::newTargetGetsOneFile_data()
{
    QTest::addColumn<bool>("results");
    QTest::addColumn<int>("mask");
    // Each row changes the umask only around the save, to show the new file's mode follows the
    // mask in force when the save created it.
    QTest::newRow("results, umask 022") << true << 022;
    QTest::newRow("results, umask 007") << true << 007;
    QTest::newRow("quiz, umask 027") << false << 027;
}

void tst_QuizSave::newTargetGetsOneFile()
{
    QFETCH(bool, results);
    QFETCH(int, mask);
    const QString name = results ? QStringLiteral("class.rlt") : QStringLiteral("test.qiz");
    const QuizPtr quiz = makeQuiz(QStringLiteral("Geography"), 4);
    addStudent(*quiz, QStringLiteral("Ann"));
    addStudent(*quiz, QStringLiteral("Bo"));
    (results ? quiz->QuizResultsFile : quiz->QuizFile) = path(name);

    ::umask(mode_t(mask));
    results ? quiz->SaveResults(nullptr) : quiz->SaveQuiz(nullptr);
    ::umask(022);

    // Only the target is in the folder; the temporary file used on the way was renamed or removed.
    QCOMPARE(entries(), QStringList{name});
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path(name)).constData(), &st), 0);
    // A new file gets 0666 less the mask: 022 gives 0644, 007 gives 0660, 027 gives 0640.
    QCOMPARE(st.st_mode & 07777, mode_t(0666 & ~mask));
    const QByteArray header = results ? QByteArrayLiteral("gladeOwl2ResultsFile")
                                      : QByteArrayLiteral("gladeOwl2FileFormat");
    // The file begins with one length byte and then the header text: 20 for the results header and
    // 19 for the quiz header.
    QVERIFY(readAll(path(name)).startsWith(char(header.size()) + header));
    if (FileTypeCodes::SetTypeAndCreator(path(QStringLiteral("plain")), "TEST", "TEST")) {
        const FileTypeCodes::Codes codes = FileTypeCodes::TypeAndCreator(path(name));
        QCOMPARE(codes.type, results ? QByteArray("RSLT") : QByteArray("QUIZ"));
        QCOMPARE(codes.creator, QByteArray("gOwl"));
    }

    // The file reads back whole: the results with their students, the quiz
    // without.
    Quiz back;
    if (results) {
        back.QuizResultsFile = path(name);
        back.OpenResults(nullptr);
        QCOMPARE(studentNames(back), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo")}));
    } else {
        back.QuizFile = path(name);
        back.OpenQuiz(nullptr);
        // Two students were added, but the quiz file reads back with one.
        QCOMPARE(back.Students.size(), 1);
    }
    QCOMPARE(back.name, QStringLiteral("Geography"));
    QCOMPARE(back.Questions.size(), 5);
    QCOMPARE(back.Questions[4]->question, quiz->Questions[4]->question);
}

void tst_QuizSave::existingTargetIsReplacedByEachPath_data()
{
    // Rows force one replacement path, name the platform call that path needs, and give the mode
    // the old file has, which the replacement must keep.
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<QString>("function"); // the call this path needs; "" for none
    QTest::addColumn<int>("mode");
    QTest::newRow("object exchange") << ExchangeSupport::Objects << "FSExchangeObjects" << 0640;
    QTest::newRow("file exchange") << ExchangeSupport::FilesOnly << "FSpExchangeFiles" << 0604;
    QTest::newRow("single rename") << ExchangeSupport::None << "" << 0660;
    QTest::newRow("what the volume offers") << ExchangeSupport::Probe << "" << 0644;
}

void tst_QuizSave::existingTargetIsReplacedByEachPath()
{
    QFETCH(ExchangeSupport, support);
    QFETCH(QString, function);
    QFETCH(int, mode);
    // A forced exchange needs the volume's support, so those rows are skipped where the probe says
    // no; the rename and Probe rows run everywhere.
    if ((support == ExchangeSupport::Objects || support == ExchangeSupport::FilesOnly) && !exchangeWorksHere())
        QSKIP("this file system has no one-step exchange");
    const QString results = path(QStringLiteral("class.rlt"));
    const QByteArray old = saveOldResults(results, mode_t(mode));
    const QuizPtr quiz = newResults(results);
    // Stays forced for both saves below.
    const FilePlatform::ScopedExchangeSupport forced(support);

    // Only rows whose path needs a call run this first half.
    if (!function.isEmpty()) {
        // Without its call this path fails, and nothing else stands in.
        const FunctionRegistry::ScopedOverride missing(MacFileManager::kCoreServices, function, nullptr);
        try {
            quiz->SaveResults(nullptr);
            QFAIL("a missing exchange call was taken for success");
        } catch (const FunctionNotFoundException &e) {
            QVERIFY2(e.Message().contains(function), qPrintable(e.Message()));
        }
        // The old bytes still in place show the failed exchange did not touch the target.
        QCOMPARE(readAll(results), old);
        // The failed save took its temporary file away.
        QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
    }

    // The calls of the other paths are not needed.
    std::optional<FunctionRegistry::ScopedOverride> noObjects, noFiles;
    if (support == ExchangeSupport::FilesOnly || support == ExchangeSupport::None)
        noObjects.emplace(MacFileManager::kCoreServices, QStringLiteral("FSExchangeObjects"), nullptr);
    if (support == ExchangeSupport::Objects || support == ExchangeSupport::None)
        noFiles.emplace(MacFileManager::kCoreServices, QStringLiteral("FSpExchangeFiles"), nullptr);
    quiz->SaveResults(nullptr);

    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(results).constData(), &st), 0);
    // The mode set on the old file is kept, not the 0644 a new file would get under umask 022.
    QCOMPARE(st.st_mode & 07777, mode_t(mode));
    Quiz back;
    back.QuizResultsFile = results;
    back.OpenResults(nullptr);
    QCOMPARE(studentNames(back), studentNames(*quiz));
    // Besides the names, one answer is compared to show the student data was written in full.
    QCOMPARE(back.Students[31]->TGAnswerGiven(2), quiz->Students[31]->TGAnswerGiven(2));
}

void tst_QuizSave::injectedFailureLeavesTargetIdentical_data()
{
    // Rows give the call to fail, its errno, how many such calls succeed first, the forced path, a
    // call to make missing instead of a fault, and the function name the exception must carry.
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("skip");
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<QString>("missing"); // a call that is "not found"
    QTest::addColumn<QString>("function");

    const auto none = ExchangeSupport::None;
    const auto objects = ExchangeSupport::Objects;
    const auto files = ExchangeSupport::FilesOnly;
    const QString no;
    // skip 0 fails the first write, before any of the new bytes reach the temporary file.
    QTest::newRow("first write ENOSPC") << Call::Write << ENOSPC << 0 << objects << no << "write";
    // skip 1 lets the first write through, so the failure hits partway through a file written in
    // pieces.
    QTest::newRow("later write EIO") << Call::Write << EIO << 1 << none << no << "write";
    QTest::newRow("fsync EIO") << Call::Fsync << EIO << 0 << objects << no << "fsync";
    QTest::newRow("fsync ENOSPC") << Call::Fsync << ENOSPC << 0 << none << no << "fsync";
    QTest::newRow("object exchange EIO") << Call::Exchange << EIO << 0 << objects << no << "FSExchangeObjects";
    QTest::newRow("object exchange ENOSPC") << Call::Exchange << ENOSPC << 0 << objects << no
                                            << "FSExchangeObjects";
    QTest::newRow("file exchange EIO") << Call::Exchange << EIO << 0 << files << no << "FSpExchangeFiles";
    QTest::newRow("rename EIO") << Call::Rename << EIO << 0 << none << no << "rename";
    QTest::newRow("rename ENOSPC") << Call::Rename << ENOSPC << 0 << none << no << "rename";
    // Error 0 and no fault: the exchange call is only made unavailable.
    QTest::newRow("object exchange not found") << Call::Exchange << 0 << 0 << objects << "FSExchangeObjects"
                                               << "FSExchangeObjects";
    QTest::newRow("file exchange not found") << Call::Exchange << 0 << 0 << files << "FSpExchangeFiles"
                                             << "FSpExchangeFiles";
}

void tst_QuizSave::injectedFailureLeavesTargetIdentical()
{
    QFETCH(Call, call);
    QFETCH(int, error);
    QFETCH(int, skip);
    QFETCH(ExchangeSupport, support);
    QFETCH(QString, missing);
    QFETCH(QString, function);
    // Every path except the single rename needs an exchange the volume supports.
    if (support != ExchangeSupport::None && !exchangeWorksHere())
        QSKIP("this file system has no one-step exchange");

    const QString results = path(QStringLiteral("class.rlt"));
    const QByteArray old = saveOldResults(results, 0640);
    const QuizPtr quiz = newResults(results);
    const FilePlatform::ScopedExchangeSupport forced(support);
    {
        std::optional<FilePlatform::ScopedFault> fault;
        std::optional<FunctionRegistry::ScopedOverride> notFound;
        if (missing.isEmpty())
            fault.emplace(call, error, skip, 1);
        else
            notFound.emplace(MacFileManager::kCoreServices, missing, nullptr);
        try {
            quiz->SaveResults(nullptr);
            QFAIL("a failed save was taken for success");
        } catch (const MacOSException &e) {
            // A MacOSException in a "not found" row fails here, and a FunctionNotFoundException in
            // a fault row fails at its own check below.
            QVERIFY(missing.isEmpty());
            QCOMPARE(e.FunctionName(), function);
            // The errno injected into the call comes back unchanged as the error code.
            QCOMPARE(e.ErrorCode(), error);
            // What "Error Saving Results" shows: the file not saved, the
            // call and the reason.
            QVERIFY2(e.Message().startsWith(results + QStringLiteral(": ") + function + QStringLiteral(" failed: ")),
                     qPrintable(e.Message()));
            // The reason text is the system's own for the injected errno.
            QVERIFY2(e.Message().contains(MacOSException::SystemErrorText(error)), qPrintable(e.Message()));
        } catch (const FunctionNotFoundException &e) {
            QVERIFY(!missing.isEmpty());
            QVERIFY2(e.Message().contains(function), qPrintable(e.Message()));
        }
    }

    // The target still holds the old bytes, with the old mode.
    QCOMPARE(readAll(results), old);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(results).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    // At whatever step it failed, nothing of the save is left beside it.
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
}

void tst_QuizSave::failedMoveToNewTargetNamesIt_data()
{
    // Each row fails the no-replace rename of a new target with an errno whose number appears in
    // the message prefix.
    QTest::addColumn<bool>("results");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("results, EIO") << true << EIO
                                  << "Quiz.SaveResults: f.MoveFileTo QuizResultsFile failed. Error 5 (renameat2: ";
    // A file that appeared meanwhile is never replaced.
    QTest::newRow("results, file appeared") << true << EEXIST
                                            << "Quiz.SaveResults: f.MoveFileTo QuizResultsFile failed. Error 17 "
                                               "(renameat2: ";
    QTest::newRow("quiz, ENOSPC") << false << ENOSPC
                                  << "Quiz.SaveQuiz: f.MoveFileTo QuizFile failed. Error 28 (renameat2: ";
}

void tst_QuizSave::failedMoveToNewTargetNamesIt()
{
    QFETCH(bool, results);
    QFETCH(int, error);
    QFETCH(QString, message);
    const QuizPtr quiz = makeQuiz(QStringLiteral("Geography"), 3);
    addStudent(*quiz, QStringLiteral("Ann"));
    const QString target = path(results ? QStringLiteral("class.rlt") : QStringLiteral("test.qiz"));
    (results ? quiz->QuizResultsFile : quiz->QuizFile) = target;
    try {
        // The fault lasts only for the try block, covering the final rename that must not replace.
        const FilePlatform::ScopedFault fault(Call::RenameNoReplace, error);
        results ? quiz->SaveResults(nullptr) : quiz->SaveQuiz(nullptr);
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        QVERIFY2(e.Message().startsWith(message), qPrintable(e.Message()));
        // The message ends with the system text for the errno in parentheses.
        QVERIFY2(e.Message().endsWith(MacOSException::SystemErrorText(error) + QLatin1Char(')')),
                 qPrintable(e.Message()));
        QCOMPARE(e.FunctionName(), QStringLiteral("renameat2"));
        QCOMPARE(e.ErrorCode(), error);
    }
    // The target was never created.
    QVERIFY(!QFileInfo::exists(target));
    // The temporary file was removed too, so the folder is empty.
    QCOMPARE(entries(), QStringList()); // nor the temporary file
}

void tst_QuizSave::writerFailureLeavesNoTempFile()
{
    // The old results are written first, so there is a file the failed save must leave alone.
    const QString results = path(QStringLiteral("class.rlt"));
    const QByteArray old = saveOldResults(results, 0644);
    const QuizPtr quiz = newResults(results);
    // A student without its quiz cannot be written.
    quiz->Students[5]->parent = nullptr;
    quiz->Students[5].reset();
    // The writer throws partway; the checks below show the temporary file was taken away and the
    // target was untouched.
    QVERIFY_THROWS_EXCEPTION(RuntimeException, quiz->SaveResults(nullptr));
    QCOMPARE(readAll(results), old);
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
}

void tst_QuizSave::resultsTheNextReaderWouldRefuseAreNotSaved_data()
{
    // The students beyond the class the quiz holds, and the bytes the
    // largest results file is lowered to, against the size of the file
    // the save would write (0: the largest as it is).
    QTest::addColumn<int>("extraStudents");
    // Bytes below the real content size that the limit is set to; 1 and 100'000 put the file just
    // over and well over.
    QTest::addColumn<int>("bytesOver");
    QTest::addColumn<QString>("refused"); // what the save raises; empty: it saves

    // Counts from the 31 students that newResults adds, so room extra students fill the largest
    // class and room + 1 goes one past it.
    const int room = ResultsFileBounds::kLargestClass - 31;
    QTest::newRow("the largest class") << room << 0 << "";
    QTest::newRow("one student more than the largest class")
        << room + 1 << 0
        << "The results file would hold 100,001 students, more than the 100,000 a results file may hold; it was "
           "left as it was.";
    // With bytesOver 0, the limit equals the exact size of the file, and that is still allowed.
    QTest::newRow("exactly the largest file") << 0 << 0 << "";
    QTest::newRow("one byte more than the largest file")
        << 0 << 1 << "The results file would be more than the %1 a results file may be; it was left as it was.";
    QTest::newRow("a block more than the largest file")
        << 0 << 100'000 << "The results file would be more than the %1 a results file may be; it was left as it was.";
}

void tst_QuizSave::resultsTheNextReaderWouldRefuseAreNotSaved()
{
    // A results file with more students, or more bytes, than a results file
    // may have would be refused by the next reader, and every student's
    // results after it: it is not saved, and the file stays as it was.
    QFETCH(int, extraStudents);
    QFETCH(int, bytesOver);
    QFETCH(QString, refused);
    const QString results = path(QStringLiteral("class.rlt"));
    const QByteArray old = saveOldResults(results, 0644);
    const QuizPtr quiz = newResults(results);
    for (int s = 0; s < extraStudents; ++s)
        quiz->AddStudent();
    // The largest file lowered to what this save writes, less bytesOver.
    std::optional<ScopedReplacement<qint64>> largest;
    // Only the byte rows lower the limit; the student rows keep the real one. ScopedReplacement
    // restores it when the function ends.
    if (extraStudents == 0)
        largest.emplace(ResultsFileBounds::LargestResultsFile(), quiz->ResultsFileContent().size() - bytesOver);
    // Filled in after the limit is lowered, so the expected text matches the lowered limit.
    refused.replace(QStringLiteral("%1"), ResultsFileBounds::LargestResultsFileInWords());

    QString raised;
    try {
        quiz->SaveResults(nullptr);
    } catch (const RuntimeException &e) {
        // Any RuntimeException is caught, and its message is compared in full below.
        raised = e.Message();
    }

    // An empty expected text means the save must not have thrown at all.
    QCOMPARE(raised, refused);
    if (refused.isEmpty()) {
        Quiz back;
        back.QuizResultsFile = results;
        back.OpenResults(nullptr);
        // Every student, the extras included, reads back.
        QCOMPARE(back.Students.size(), quiz->Students.size());
    } else {
        // A refused save leaves the old bytes unchanged.
        QCOMPARE(readAll(results), old);
    }
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")}); // no temporary file left
}

void tst_QuizSave::linkAsResultsFileSavesIntoRealFile()
{
    // The real file lives in a subfolder, with a link to it in the test folder.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString real = path(QStringLiteral("shared/class.rlt"));
    const QString link = path(QStringLiteral("class.rlt"));
    saveOldResults(real, 0640);
    // A relative link target, resolved from the link's own folder.
    QVERIFY(QFile::link(QStringLiteral("shared/class.rlt"), link));

    const QuizPtr quiz = newResults(link);
    // Saving through the link must write the file it points to, not replace the link.
    quiz->SaveResults(nullptr);

    // The link is still a link and not a regular file.
    QVERIFY(QFileInfo(link).isSymLink());
    // Only the real file is in its folder, with no temporary file left beside it.
    QCOMPARE(QDir(path(QStringLiteral("shared"))).entryList(QDir::Files), QStringList{QStringLiteral("class.rlt")});
    Quiz back;
    back.QuizResultsFile = real;
    back.OpenResults(nullptr);
    QCOMPARE(studentNames(back), studentNames(*quiz));
}

void tst_QuizSave::progressFollowsTheSave_data()
{
    QTest::addColumn<bool>("results");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("students");
    QTest::addColumn<qint64>("maximum");
    // The maximum is the number of questions plus students for results, for example 5 + 3 = 8, and
    // the number of questions alone for a quiz.
    QTest::newRow("results: questions and students") << true << 5 << 3 << qint64(8);
    QTest::newRow("results: no students") << true << 4 << 0 << qint64(4);
    QTest::newRow("results: empty quiz") << true << 0 << 0 << qint64(0);
    QTest::newRow("quiz: students do not count") << false << 5 << 3 << qint64(5);
}

void tst_QuizSave::progressFollowsTheSave()
{
    QFETCH(bool, results);
    QFETCH(int, questions);
    QFETCH(int, students);
    QFETCH(qint64, maximum);
    const QuizPtr quiz = makeQuiz(QStringLiteral("Geography"), questions);
    for (int s = 1; s <= students; ++s)
        addStudent(*quiz, QStringLiteral("Student %1").arg(s));
    // Saves the same quiz under two names, so the bytes of both saves can be compared.
    const auto saveTo = [&](const QString &name, ProgressHook *progress) {
        (results ? quiz->QuizResultsFile : quiz->QuizFile) = path(name);
        results ? quiz->SaveResults(progress) : quiz->SaveQuiz(progress);
        return readAll(path(name));
    };

    ProgressHook progress;
    QSignalSpy changes(&progress, &ProgressHook::progressChanged);
    const QByteArray withBar = saveTo(QStringLiteral("with"), &progress);
    QVERIFY(!changes.isEmpty());
    // The maximum is set first, and the bar ends full.
    QCOMPARE(changes.first().at(1).toLongLong(), maximum);
    QCOMPARE(progress.Maximum(), maximum);
    QCOMPARE(progress.Value(), maximum);
    // In the empty-quiz row both are 0, and at least one signal is still sent.
    QCOMPARE(changes.last().at(0).toLongLong(), maximum);

    // The bar changes nothing in the file.
    QCOMPARE(saveTo(QStringLiteral("without"), nullptr), withBar);
}

void tst_QuizSave::resultsFileLockOfQuiz()
{
    const QString results = path(QStringLiteral("class.rlt"));
    Quiz first;
    Quiz second;
    // A Quiz with no results file reports no lock, but trying to lock it throws.
    QVERIFY(!first.ResultsFileLocked());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, first.LockResultsFile(0));

    first.QuizResultsFile = results;
    second.QuizResultsFile = results;
    QVERIFY(first.LockResultsFile(0));
    QVERIFY(first.ResultsFileLocked());
    // The lock is a file named after the results file plus ".lock", beside it.
    QVERIFY(QFileInfo::exists(results + QStringLiteral(".lock")));
    // A second Quiz on the same file cannot take the lock, even waiting 30, and leaves an error
    // text.
    QVERIFY(!second.LockResultsFile(30));
    QVERIFY(!second.ResultsFileLocked());
    QVERIFY(!second.ResultsFileLockError().isEmpty());

    // The save under the lock neither needs nor touches the lock file.
    const QuizPtr saved = makeQuiz(QStringLiteral("Geography"), 2);
    addStudent(*saved, QStringLiteral("Ann"));
    saved->QuizResultsFile = results;
    // A Quiz holding no lock still saves, and the lock file is left as it was.
    saved->SaveResults(nullptr);
    QVERIFY(QFileInfo::exists(results + QStringLiteral(".lock")));
    QVERIFY(!second.LockResultsFile(0));

    first.UnlockResultsFile();
    QVERIFY(!first.ResultsFileLocked());
    // Once first unlocks, second can lock, and its error text is cleared.
    QVERIFY(second.LockResultsFile(0));
    QVERIFY(second.ResultsFileLockError().isEmpty());

    // Another results file: the lock moves with it.
    second.QuizResultsFile = path(QStringLiteral("other.rlt"));
    QVERIFY(second.LockResultsFile(0));
    QVERIFY(first.LockResultsFile(0));
    {
        // A third Quiz cannot take the lock second holds; it is destroyed at the end of the block.
        auto third = std::make_shared<Quiz>();
        third->QuizResultsFile = second.QuizResultsFile;
        QVERIFY(!third->LockResultsFile(0));
    }
    // Both held lock files exist, and a lock file is never mistaken for a results file.
    QCOMPARE(entries(), (QStringList{QStringLiteral("class.rlt"), QStringLiteral("class.rlt.lock"),
                                     QStringLiteral("other.rlt.lock")}));

    // A quiz that goes releases its lock.
    {
        // Destroying gone releases its lock, so after can take it.
        Quiz gone;
        gone.QuizResultsFile = path(QStringLiteral("third.rlt"));
        QVERIFY(gone.LockResultsFile(0));
    }
    Quiz after;
    after.QuizResultsFile = path(QStringLiteral("third.rlt"));
    QVERIFY(after.LockResultsFile(0));
}

void tst_QuizSave::lockAndSaveActOnOneFile_data()
{
    // Rows say whether another user owns the shared folder and the link, what changes between the
    // lock and the save, and whether the save must succeed.
    QTest::addColumn<bool>("otherUsersFolder"); // the folder and its link belong to another user, who changes them
    QTest::addColumn<QString>("change");        // between the lock and the save
    QTest::addColumn<bool>("saved");

    QTest::newRow("link re-pointed") << false << "link" << true;
    QTest::newRow("link re-pointed by the folder's owner") << true << "link" << true;
    QTest::newRow("file replaced") << false << "file" << false;
    QTest::newRow("file replaced by the folder's owner") << true << "file" << false;
}

void tst_QuizSave::lockAndSaveActOnOneFile()
{
    QFETCH(bool, otherUsersFolder);
    QFETCH(QString, change);
    QFETCH(bool, saved);
    OtherUser::Ids other;
    // Available fills other; the other-user rows are skipped when it fails.
    if (otherUsersFolder && !OtherUser::Available(&other))
        QSKIP("only root can let another user own the folder and the link");

    // The class's results through a link in a shared folder; a file of the
    // user's own elsewhere.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString shared = path(QStringLiteral("shared"));
    // A sticky folder that every user can write to.
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString real = path(QStringLiteral("shared/class-real.rlt"));
    // The file the link points to at first; own.rlt is a second file of the user's own, which must
    // never be written.
    const QByteArray old = saveOldResults(real, 0644);
    const QString own = path(QStringLiteral("own.rlt"));
    const QByteArray ownBytes = saveOldResults(own, 0600);
    const QString link = path(QStringLiteral("shared/class.rlt"));
    // An absolute link target.
    QVERIFY(QFile::link(real, link));
    if (otherUsersFolder) {
        QVERIFY(OtherUser::Give(shared, other));
        QVERIFY(OtherUser::Give(link, other));
    }

    const QuizPtr quiz = newResults(link);
    // Locking through the link puts the lock beside the real file.
    QVERIFY(quiz->LockResultsFile(0));
    QVERIFY(QFileInfo::exists(real + QStringLiteral(".lock")));

    QByteArray replacement;
    // The link is re-pointed at own.rlt; the save must still go to the file that was locked.
    if (change == QLatin1String("link")) {
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(own, link));
        if (otherUsersFolder)
            QVERIFY(OtherUser::Give(link, other));
    } else {
        // A different file is renamed onto the real file's name, so the name now leads to a file
        // other than the one locked.
        const QString theirs = path(QStringLiteral("shared/theirs"));
        replacement = saveOldResults(theirs, 0644);
        QVERIFY(QFile::remove(real));
        QVERIFY(QFile::rename(theirs, real));
    }

    if (saved) {
        quiz->SaveResults(nullptr);
        // The save went to the file that was locked, and own.rlt, checked below, is unchanged.
        QVERIFY(readAll(real) != old);
        Quiz back;
        back.QuizResultsFile = real;
        back.OpenResults(nullptr);
        QCOMPARE(studentNames(back), studentNames(*quiz));
    } else {
        try {
            quiz->SaveResults(nullptr);
            QFAIL("no exception");
        } catch (const InvalidParameterException &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("is no longer the file")), qPrintable(e.Message()));
        }
        // The file that took the old one's place keeps its bytes.
        QCOMPARE(readAll(real), replacement);
    }
    QCOMPARE(readAll(own), ownBytes);
    QStringList left = QDir(shared).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // No temporary file is left, whether in the shared folder or in the test folder.
    QVERIFY2(left.filter(QStringLiteral(".Temp")).isEmpty(), qPrintable(left.join(u' ')));
    QVERIFY(entries().filter(QStringLiteral(".Temp")).isEmpty());
}

void tst_QuizSave::plantedLinkIsNeitherLockedNorSaved()
{
    OtherUser::Ids other;
    // The link must belong to another user, which only Available can arrange.
    if (!OtherUser::Available(&other))
        QSKIP("only root can plant a link as another user");
    // Another user's link in the shared folder, to a file yet to be made in
    // a folder of the user's own.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("private")));
    QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("shared"))).constData(), 01777), 0);
    // The private folder only its owner can enter, where the link's target does not yet exist.
    QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("private"))).constData(), 0700), 0);
    const QString link = path(QStringLiteral("shared/class.rlt"));
    QVERIFY(QFile::link(path(QStringLiteral("private/class.rlt")), link));
    QVERIFY(OtherUser::Give(link, other));

    const QuizPtr quiz = newResults(link);
    // The lock is refused for a link owned by another user in a sticky folder, with an error
    // naming why.
    QVERIFY(!quiz->LockResultsFile(0));
    QVERIFY2(quiz->ResultsFileLockError().contains(QStringLiteral("is not followed")),
             qPrintable(quiz->ResultsFileLockError()));
    try {
        quiz->SaveResults(nullptr);
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        // The save fails too, with EACCES.
        QCOMPARE(e.ErrorCode(), EACCES);
    }
    const auto everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    // Nothing was created in the private folder, not even a temporary file or a lock file.
    QCOMPARE(QDir(path(QStringLiteral("private"))).entryList(everything), QStringList());
    QCOMPARE(QDir(path(QStringLiteral("shared"))).entryList(everything), QStringList{QStringLiteral("class.rlt")});
}

void tst_QuizSave::saveUnderLockRemovesLeftovers()
{
    const QString results = path(QStringLiteral("class.rlt"));
    saveOldResults(results, 0644);
    // Temporary files named after a target plus ".Temp" and digits, one for this file and one for
    // another.
    const QString leftover = path(QStringLiteral("class.rlt.Temp000000000001"));
    const QString othersLeftover = path(QStringLiteral("other.rlt.Temp000000000002"));
    for (const QString &file : {leftover, othersLeftover})
        QVERIFY(QFile::copy(results, file));

    // Without the lock another save of the file may be under way.
    const QuizPtr quiz = newResults(results);
    // A save without the lock leaves the leftover alone, since another save of the same file may
    // own it.
    quiz->SaveResults(nullptr);
    QVERIFY(QFileInfo::exists(leftover));

    QVERIFY(quiz->LockResultsFile(0));
    // Under the lock the save removes this file's leftover but not other.rlt's, and the new
    // results read back.
    quiz->SaveResults(nullptr);
    QCOMPARE(entries(), (QStringList{QStringLiteral("class.rlt"), QStringLiteral("class.rlt.lock"),
                                     QStringLiteral("other.rlt.Temp000000000002")}));
    Quiz back;
    back.QuizResultsFile = results;
    back.OpenResults(nullptr);
    QCOMPARE(studentNames(back), studentNames(*quiz));
}

QTEST_GUILESS_MAIN(tst_QuizSave)
#include "tst_quizsave.moc"
