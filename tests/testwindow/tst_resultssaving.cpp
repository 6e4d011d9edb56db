// The save at the end of a quiz when the results file cannot simply take the
// attempt: a save that fails (read-only volume, a folder the user may not
// write, a full disk), a results file that is damaged or cut off, another
// reader's lock, and names planted where the recovered file goes. In every
// case the attempt is kept, and so is every student the file held.

#include "ChildProcess.h"
#include "MemoryStream.h"
#include "NamesMade.h"
#include "OtherUser.h"
#include "QuizLogLines.h"
#include "ResultsFiles.h"
#include "SaveKiller.h"
#include "StandardError.h"
#include "TestMain.h"

#include "common/GeneralWidgets.h"
#include "common/ReaderHooks.h"
#include "controls/CPStaticTextSmall.h"
#include "controls/ScopedReplacement.h"
#include "files/BSpacket.h"
#include "files/BinaryStream.h"
#include "files/FilePlatform.h"
#include "files/PacketCodes.h"
#include "files/ResultsFileBounds.h"
#include "files/ResultsFileLock.h"
#include "files/SideFiles.h"
#include "files/SmartBS.h"
#include "files/winFileProgress.h"
#include "testwindow/ResultsSaving.h"
#include "testwindow/winTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <stdexcept>

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ResultsFiles;
using FilePlatform::Call;

namespace {

const QString kNewcomer = QStringLiteral("Newcomer");

// Codes of packets a newer writer might add: no reader of this version
// knows them.
constexpr qint32 kNewerWritersNote = 240;
constexpr qint32 kNewerWritersRecord = 1000;
static_assert(!PacketCodes::IsKnownCode(kNewerWritersNote) && !PacketCodes::IsKnownCode(kNewerWritersRecord));

// The quiz every attempt here belongs to: two fill-in-the-blank questions,
// saving into resultsFile.
QuizPtr makeQuiz(const QString &resultsFile)
{
    auto quiz = std::make_shared<Quiz>();
    quiz->name = QStringLiteral("Rivers of Europe");
    quiz->author = QStringLiteral("Ms. Ortega");
    for (int q = 1; q <= 2; ++q) {
        const questionRecordPtr question = quiz->AddQuestion();
        question->questionType = questionRecord::FillInTheBlank;
        question->question = QStringLiteral("Question %1: the river through city %1 is ____.").arg(q);
        question->TACorrectAnswer = QStringLiteral("Danube");
    }
    quiz->QuizResultsFile = resultsFile;
    return quiz;
}

studentRecordPtr addStudent(const QuizPtr &quiz, const QString &name)
{
    const studentRecordPtr student = quiz->AddStudent();
    student->Name = name;
    student->SetTAAnswerGiven(1, name + QStringLiteral(" 1"));
    student->SetTAAnswerGiven(2, name + QStringLiteral(" 2"));
    return student;
}

// A student as the checks compare it: name and answers.
QString describe(const studentRecordPtr &student)
{
    return student->Name + QLatin1Char('|') + student->TAAnswerGiven(1) + QLatin1Char('|')
        + student->TAAnswerGiven(2);
}

QString expected(const QString &name)
{
    return name + QLatin1Char('|') + name + QStringLiteral(" 1|") + name + QStringLiteral(" 2");
}

// The students of a results file, or "(unreadable)".
QStringList studentsOf(const QString &path)
{
    QStringList students;
    try {
        const QuizPtr quiz = readResults(path);
        for (qsizetype i = 1; i < quiz->Students.size(); ++i)
            students << describe(quiz->Students.at(i));
    } catch (...) {
        return {QStringLiteral("(unreadable)")};
    }
    return students;
}

// A results file of the quiz with the students named, at path; its bytes.
QByteArray saveResults(const QString &path, const QStringList &names)
{
    const QuizPtr quiz = makeQuiz(path);
    for (const QString &name : names)
        addStudent(quiz, name);
    quiz->SaveResults(nullptr);
    return readAll(path);
}

// Where each packet of a results file starts.
QList<qsizetype> packetStarts(const QByteArray &bytes);

// bytes with packet inserted right after the first packet of code; *at
// receives where it went.
QByteArray withPacketAfter(const QByteArray &bytes, qint32 code, const BSpacket &packet, qsizetype *at)
{
    SmartBS stream(BinaryStream::FromBytes(bytes));
    stream.readPString();
    while (!stream.eof()) {
        if (stream.readPacket().code == code) {
            MemoryStream inserted;
            inserted.stream.writePacket(packet);
            *at = qsizetype(stream.getPosition());
            return bytes.left(*at) + inserted.bytes() + bytes.mid(*at);
        }
    }
    return bytes;
}

// Where each packet of a results file starts.
QList<qsizetype> packetStarts(const QByteArray &bytes)
{
    SmartBS stream(BinaryStream::FromBytes(bytes));
    stream.readPString();
    QList<qsizetype> starts;
    while (!stream.eof()) {
        starts << qsizetype(stream.getPosition());
        stream.readPacket();
    }
    return starts;
}

// The byte ranges of the students of a results file: from each student's
// start packet to the next one or the end.
QList<std::pair<qsizetype, qsizetype>> studentRanges(const QByteArray &bytes)
{
    SmartBS stream(BinaryStream::FromBytes(bytes));
    stream.readPString();
    QList<qsizetype> starts;
    while (!stream.eof()) {
        const qsizetype at = qsizetype(stream.getPosition());
        if (stream.readPacket().code == PacketCodes::kStudentStart)
            starts << at;
    }
    QList<std::pair<qsizetype, qsizetype>> ranges;
    for (qsizetype i = 0; i < starts.size(); ++i)
        ranges.append({starts.at(i), i + 1 < starts.size() ? starts.at(i + 1) : bytes.size()});
    return ranges;
}

// The folder's entries but the lock's own file.
QStringList entriesOf(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
    names.removeIf([](const QString &name) { return name.endsWith(QLatin1String(".lock")); });
    return names;
}

void emptyFolder(const QString &folder)
{
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A class folder made at folder, with a results file of one student, and a
// quiz of it that the newcomer takes; the folder then goes while the quiz is
// taken, so that nothing can be made beside the results file. False where
// a step failed.
bool classFolderGoesDuringTheQuiz(const QString &folder, QuizPtr *quiz, studentRecordPtr *student)
{
    if (!QDir().mkpath(folder))
        return false;
    const QString resultsFile = QDir(folder).filePath(QStringLiteral("Results.rlt"));
    saveResults(resultsFile, {QStringLiteral("Cy")});
    *quiz = makeQuiz(resultsFile);
    *student = addStudent(*quiz, kNewcomer);
    return QDir(folder).removeRecursively();
}

// The folder of the user's own in the system's temporary folder that takes
// recovered files last.
QString temporaryRecoveredFolder()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("gladeOwl Reader recovered results %1").arg(::geteuid()));
}

// What the student was told: message and explanation, one text each.
class Told
{
public:
    Told()
    {
        ReaderHooks::SetMessageHandler([this](const QString &message, const QString &explanation, QObject *) {
            shown << ReaderHooks::JoinedText(message, explanation);
        });
    }
    ~Told() { ReaderHooks::SetMessageHandler(nullptr); }
    Told(const Told &) = delete;
    Told &operator=(const Told &) = delete;

    QStringList shown;
};

// Saves on this thread, without a progress window.
void saveHere(const QuizPtr &quiz)
{
    quiz->SaveResults(nullptr);
}

// A results file of three students for the tables, which save on this
// thread and only note what the student is told.
struct ThreeStudents
{
    explicit ThreeStudents(const QString &path) : original(saveResults(path, names)), ranges(studentRanges(original)) {}

    const QStringList names{QStringLiteral("Cy"), QStringLiteral("Di"), QStringLiteral("Ed")};
    const QByteArray original;
    const QList<std::pair<qsizetype, qsizetype>> ranges;
    const ScopedReplacement<ResultsSaving::Saver> saver{ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere)};
    const Told told;
};

// A results file's bytes with a packet of a code this reader does not know
// at the end: it merges, but does not read clean, so its original is kept.
QByteArray withUnknownPacket(const QByteArray &bytes)
{
    MemoryStream newer;
    newer.stream.writePacket(BSpacket::MakeString(kNewerWritersNote, "a newer writer's note"));
    return bytes + newer.bytes();
}

// What a child process that ended a quiz reports, one item a line, and the
// parent reads back.
struct ChildEnding
{
    int outcome = -1;
    QString file;
    QString kept;
    QStringList told;

    static void Report(const ResultsSaving::Result &result, const QStringList &told)
    {
        std::printf("outcome=%d\nfile=%s\nkept=%s\n", int(result.outcome), qPrintable(result.file),
                    qPrintable(result.kept));
        for (const QString &text : told)
            std::printf("told=%s\n", text.toUtf8().toPercentEncoding().constData());
        std::fflush(stdout);
    }

    static ChildEnding Read(const QString &output)
    {
        ChildEnding ending;
        for (const QString &line : output.split(u'\n')) {
            const QString value = line.section(u'=', 1);
            if (line.startsWith(QLatin1String("outcome=")))
                ending.outcome = value.toInt();
            else if (line.startsWith(QLatin1String("file=")))
                ending.file = value;
            else if (line.startsWith(QLatin1String("kept=")))
                ending.kept = value;
            else if (line.startsWith(QLatin1String("told=")))
                ending.told << QString::fromUtf8(QByteArray::fromPercentEncoding(value.toUtf8()));
        }
        return ending;
    }
};

// The end of the newcomer's quiz, saving on this thread, and how far the
// process's peak memory grew meanwhile, in kilobytes (-1: unknown). For a
// case run in a process of its own.
struct MeasuredEnding
{
    ResultsSaving::Result result;
    long grownKB = -1;
};

MeasuredEnding endMeasured(const QuizPtr &quiz)
{
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    struct rusage usage;
    const long before = ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : -1;
    MeasuredEnding ending;
    ending.result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));
    if (before >= 0 && ::getrusage(RUSAGE_SELF, &usage) == 0)
        ending.grownKB = usage.ru_maxrss - before;
    return ending;
}

// Ends the quiz of a newcomer into the results file args[0], saving on this
// thread, and reports how it ended.
const ChildProcess::Job kEndTheQuiz("end the quiz", [](const QStringList &args) {
    const Told told;
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    const QuizPtr quiz = makeQuiz(args.at(0));
    ChildEnding::Report(ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer)), told.shown);
    return 0;
});

// The same, once this reader holds the lock and another user has put
// something else at the results file's name args[0]: args[1] says what
// ("fifo", or "link" to the file args[2], put back later).
const ChildProcess::Job kEndTheQuizAfterASwap("end the quiz after a swap", [](const QStringList &args) {
    const Told told;
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    const QuizPtr quiz = makeQuiz(args.at(0));
    if (!quiz->LockResultsFile(0))
        return 20;
    const QByteArray results = QFile::encodeName(args.at(0));
    const QByteArray stash = results + ".stash";
    if (::rename(results.constData(), stash.constData()) != 0)
        return 21;
    const bool planted = args.at(1) == QLatin1String("fifo")
        ? ::mkfifo(results.constData(), 0666) == 0
        : ::symlink(QFile::encodeName(args.at(2)).constData(), results.constData()) == 0;
    if (!planted)
        return 22;
    // The link goes at the reader's next call that makes a file after the
    // attempt's own, written first; else once the quiz has ended.
    bool putBack = args.at(1) == QLatin1String("fifo");
    int opens = 0;
    const auto putItBack = [&] {
        if (!putBack)
            putBack = ::rename(stash.constData(), results.constData()) == 0;
    };
    {
        const FilePlatform::ScopedCallWatch watch([&](Call call) {
            if (call == Call::Open && ++opens > 1)
                putItBack();
        });
        ChildEnding::Report(ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer)), told.shown);
    }
    putItBack();
    return 0;
});

// Ends the quiz of a newcomer into the results file args[0] as the session
// ends, waiting for a busy lock 100 ms at most, and reports how it ended.
const ChildProcess::Job kEndTheQuizAsTheSessionEnds("end the quiz as the session ends", [](const QStringList &args) {
    const Told told;
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    const ScopedReplacement<int> sessionWait(ResultsSaving::SessionLockWaitMs(), 100);
    ReaderHooks::SetSessionEnding(true);
    const QuizPtr quiz = makeQuiz(args.at(0));
    ChildEnding::Report(ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer)), told.shown);
    ReaderHooks::SetSessionEnding(false);
    return 0;
});

// Takes the lock of the results file args[0] at once: exit code 0 when it
// could, 1 when another reader holds it.
const ChildProcess::Job kTakeTheLock("take the lock", [](const QStringList &args) {
    ResultsFileLock lock(args.at(0));
    return lock.Lock(0) ? 0 : 1;
});

// The first visible progress window, if any.
winFileProgress *visibleProgressWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<winFileProgress *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The end of a quiz whose results file args[0] lies in a folder the student
// may not write: the attempt goes to the student's own folder args[1], and
// the student is told why and where. 0 when it does, else what went wrong.
const ChildProcess::Job kEndTheQuizIntoOwnFolder("end the quiz into the own folder", [](const QStringList &args) {
    const QString &resultsFile = args.at(0);
    const QString &own = args.at(1);
    QString text;
    ReaderHooks::SetMessageHandler([&](const QString &message, const QString &explanation, QObject *) {
        text += ReaderHooks::JoinedText(message, explanation);
    });
    const ScopedReplacement<int> lockWait(ResultsSaving::LockWaitMs(), 100);
    const QuizPtr quiz = makeQuiz(resultsFile);
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));
    ReaderHooks::SetMessageHandler(nullptr);
    if (result.outcome != ResultsSaving::Outcome::Recovered || !result.file.startsWith(own)) {
        std::fprintf(stderr, "not recovered to the own folder: %s\n", qPrintable(result.file));
        return 10;
    }
    if (!text.startsWith(QStringLiteral("Error Saving Results")) || !text.contains(QStringLiteral("Permission denied"))
        || !text.contains(QDir::toNativeSeparators(result.file))) {
        std::fprintf(stderr, "told: %s\n", qPrintable(text));
        return 11;
    }
    return 0;
});

} // namespace

class tst_ResultsSaving : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void failedSaveKeepsTheAttempt_data();
    void failedSaveKeepsTheAttempt();
    void killedAtAnyMomentTheAttemptIsOnDiskOnceWritten();
    void folderRemovedDuringTheQuiz();
    void folderTheUserMayNotWrite();
    void anythingTheMergeOrTheSaveRaisesKeepsTheAttempt_data();
    void anythingTheMergeOrTheSaveRaisesKeepsTheAttempt();
    void ownRecoveredFolderIsTheUsersAlone_data();
    void ownRecoveredFolderIsTheUsersAlone();

    void appendErrorSaysWhy_data();
    void appendErrorSaysWhy();
    void resultsFileLargerThanAnyIsNotRead_data();
    void resultsFileLargerThanAnyIsNotRead();
    void classLargerThanAnyIsNotMerged_data();
    void classLargerThanAnyIsNotMerged();
    void resultsTheNextReaderWouldRefuseAreNotSaved_data();
    void resultsTheNextReaderWouldRefuseAreNotSaved();

    void everySingleByteChangeKeepsEveryStudent();
    void everyCutKeepsEveryStudent();
    void newerWritersPacketsStillTakeTheAttempt();

    void waitsForAnotherReadersLockWithTheEventLoopRunning();
    void fifoSendsTheAttemptToARecoveredFile_data();
    void fifoSendsTheAttemptToARecoveredFile();

    void busyLockSaysWhy();
    void busyLockAtTheSessionsEndSaysWhyAndWhose_data();
    void busyLockAtTheSessionsEndSaysWhyAndWhose();
    void messagesWaitWithTheLockReleased_data();
    void messagesWaitWithTheLockReleased();

    void plantedRecoveredNamesAreNeverFollowed_data();
    void plantedRecoveredNamesAreNeverFollowed();
    void sideFilesNoMoreReadableThanTheResultsFile_data();
    void sideFilesNoMoreReadableThanTheResultsFile();
    void recoveredAttemptIsTheStudentsAlone_data();
    void recoveredAttemptIsTheStudentsAlone();
    void keptCopyTakesNoMoreDiskThanTheFile();
    void equalNamesAreToldApartOnce_data();
    void equalNamesAreToldApartOnce();
    void stickyFolderWithAnotherUsersResultsFile();
    void refusedFolderSendsTheAttemptToTheUsersOwn_data();
    void refusedFolderSendsTheAttemptToTheUsersOwn();
    void keptCopyGoesBesideTheLockedFile();

    void linkRepointedUnderTheLockIsNotMerged();
    void lockedFileIsReadOnceThroughItsFolder_data();
    void lockedFileIsReadOnceThroughItsFolder();

    void longNamesTakeEveryAttempt_data();
    void longNamesTakeEveryAttempt();
    void aFailedSaveWritesItsStackOnce_data();
    void aFailedSaveWritesItsStackOnce();
    void theLogSaysWhenTheAttemptIsMerged();
    void aClassmatesFileAtTheCopysNameIsLeftAlone();

private:
    QString results() const { return m_dir->filePath(QStringLiteral("Results.rlt")); }
    // Runs one end-of-quiz save of the newcomer; checks that the attempt and
    // every student of given (the results file's bytes before) are kept.
    // Empty when they are, else what went wrong.
    QString endOneQuiz(const QByteArray &given, const QStringList &mustStay, qsizetype originals);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_temporary;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::optional<ScopedReplacement<int>> m_lockWait;
};

void tst_ResultsSaving::initTestCase()
{
    // The user's own folder lies in the test's own place.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
    QVERIFY(ResultsSaving::OwnRecoveredFolder().startsWith(m_home->path()));
    // And so does the system's temporary folder.
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temporary->isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temporary->path()));
    QVERIFY(temporaryRecoveredFolder().startsWith(m_temporary->path()));
}

void tst_ResultsSaving::init()
{
    // A folder in memory where there is one: the tables save thousands of
    // times, and flushing to a disk would only make them slow.
    const QString shm = QStringLiteral("/dev/shm");
    m_dir = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
        ? std::make_unique<QTemporaryDir>(shm + QStringLiteral("/reader-results-XXXXXX"))
        : std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A case may have left a link at the own folder's name.
    const QString own = ResultsSaving::OwnRecoveredFolder();
    if (QFileInfo(own).isSymLink())
        QVERIFY(QFile::remove(own));
    QDir(own).removeRecursively();
    QDir(temporaryRecoveredFolder()).removeRecursively();
    m_lockWait.emplace(ResultsSaving::LockWaitMs(), 100);
}

void tst_ResultsSaving::cleanup()
{
    m_lockWait.reset();
    m_dir.reset();
}

// --- A save that fails

void tst_ResultsSaving::failedSaveKeepsTheAttempt_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("failingFirst"); // calls that fail as the attempt is written first: beside, own, ...
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("whereTo"); // "beside", "own", "temporary" or "" (nowhere)

    const auto open = int(Call::Open);
    const auto write = int(Call::Write);
    const auto fsync = int(Call::Fsync);
    QTest::newRow("read-only file system") << open << EROFS << 1 << "Read-only file system" << "own";
    QTest::newRow("permission denied") << open << EACCES << 1 << "Permission denied" << "own";
    QTest::newRow("out of inodes") << open << ENOSPC << 1 << "No space left on device" << "own";
    QTest::newRow("disk full while writing") << write << ENOSPC << 1 << "No space left on device" << "own";
    QTest::newRow("disk full while flushing") << fsync << ENOSPC << 1 << "No space left on device" << "own";
    QTest::newRow("only the large file does not fit") << write << ENOSPC << 0 << "No space left on device"
                                                       << "beside";
    QTest::newRow("no folder of the user's own either") << open << EROFS << 2 << "Read-only file system"
                                                        << "temporary";
    QTest::newRow("nowhere at all") << open << EROFS << 3 << "Read-only file system" << "";
}

void tst_ResultsSaving::failedSaveKeepsTheAttempt()
{
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(int, failingFirst);
    QFETCH(QString, reason);
    QFETCH(QString, whereTo);

    const QByteArray before = saveResults(results(), {QStringLiteral("Cy")});
    const QuizPtr quiz = makeQuiz(results());
    const studentRecordPtr student = addStudent(quiz, kNewcomer);
    Told told;
    const StandardError standardError;

    // The attempt is written first, with failingFirst of its calls failing;
    // once the merge runs (the lock taken, the file read), the save's first
    // call fails. The save as the program runs it: the progress window over
    // the worker.
    ResultsSaving::Result result;
    {
        std::optional<FilePlatform::ScopedFault> first(std::in_place, Call(call), error, 0, failingFirst);
        std::optional<FilePlatform::ScopedFault> save;
        int firstHits = -1;
        const ScopedReplacement<ResultsSaving::Merger> merger(
            ResultsSaving::MergeRunner(), [&](Quiz &quiz, SmartStream &stream, AppendDialog &dialog) {
                firstHits = first->Hits();
                first.reset();
                save.emplace(Call(call), error, 0, 1);
                return quiz.AppendStream(&stream, nullptr, &dialog);
            });
        result = ResultsSaving::MergeAndSave(quiz, student);
        QCOMPARE(firstHits, failingFirst);
        QVERIFY(save);
        QCOMPARE(save->Hits(), 1);
    }

    // The results file is as it was; the attempt alone is where the student
    // was told it is, and nothing else was left behind.
    QCOMPARE(readAll(results()), before);
    const QString recovered = QStringLiteral("recovered");
    const QStringList places = {SideFiles::NumberedName(results(), recovered, 1),
                                SideFiles::NumberedName(results(), recovered, 1, ResultsSaving::OwnRecoveredFolder()),
                                SideFiles::NumberedName(results(), recovered, 1, temporaryRecoveredFolder())};
    const qsizetype at = QStringList{"beside", "own", "temporary", ""}.indexOf(whereTo);
    if (whereTo.isEmpty()) {
        QCOMPARE(result.outcome, ResultsSaving::Outcome::NotSaved);
        // Standard error, which the session's log keeps, has the attempt:
        // the text results line and every answer.
        const QString written = standardError.Text();
        QVERIFY2(written.contains(QStringLiteral("the results could not be saved in any file")), qPrintable(written));
        QVERIFY2(written.contains(QStringLiteral("Rivers of Europe\tNewcomer\t")), qPrintable(written));
        QVERIFY2(written.contains(QStringLiteral("1\tNewcomer 1\n2\tNewcomer 2\n")), qPrintable(written));
    } else {
        QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
        QCOMPARE(result.file, places.at(at));
        QCOMPARE(studentsOf(result.file), QStringList{expected(kNewcomer)});
        // The student's alone: the results file's group bits at most.
        QCOMPARE(modeOf(result.file), at == 0 ? modeOf(results()) & 0660 : mode_t(0600));
        if (at == 2)
            QCOMPARE(modeOf(temporaryRecoveredFolder()), mode_t(0700));
        QVERIFY(!standardError.Text().contains(QStringLiteral("could not be saved in any file")));
    }
    for (qsizetype place = 0; place < places.size(); ++place)
        QCOMPARE(QFileInfo::exists(places.at(place)), place == at);
    QStringList left{QStringLiteral("Results.rlt")};
    if (whereTo == QLatin1String("beside"))
        left.prepend(QFileInfo(places.at(0)).fileName());
    QCOMPARE(entriesOf(m_dir->path()), left);

    QCOMPARE(told.shown.size(), 1);
    const QString text = told.shown.first();
    QVERIFY2(text.startsWith(QStringLiteral("Error Saving Results\n\nAn error occurred while saving the results of "
                                            "this quiz.")),
             qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("b is nil.\n")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral(".rlt.lock")), qPrintable(text)); // the lock was had
    if (whereTo.isEmpty())
        QVERIFY2(text.contains(ResultsSaving::kResultsSaving_NotRecovered()), qPrintable(text));
    else
        QVERIFY2(text.contains(QDir::toNativeSeparators(result.file)), qPrintable(text));
    // Each place that failed is named, with why.
    for (qsizetype place = 0; place < (at < 0 ? places.size() : at); ++place) {
        const QString failed = QDir::toNativeSeparators(places.at(place)) + QStringLiteral(": ");
        QVERIFY2(text.contains(failed + QStringLiteral("open failed: ") + reason)
                     || text.contains(failed + QStringLiteral("write failed: ") + reason)
                     || text.contains(failed + QStringLiteral("fsync failed: ") + reason),
                 qPrintable(text));
    }
}

void tst_ResultsSaving::killedAtAnyMomentTheAttemptIsOnDiskOnceWritten()
{
    // The end of a quiz killed before each call it makes into the file
    // system (a log-out's SIGKILL, a power cut). From the moment the
    // attempt's own file is in place, the attempt is on disk, whole: in that
    // file, in the results file, or for a moment in both; before it, the
    // results file is as it was. Nothing half written ever carries a
    // recovered file's name, and once the end is done it is gone.
    const QByteArray old = saveResults(results(), {QStringLiteral("Cy")});
    ChildProcess::SaveKiller killer(kEndTheQuiz, {results()});
    QVERIFY(ChildProcess::ResetFolder(m_dir->path(), results(), true, old));
    QVERIFY2(killer.Trace(), qPrintable(killer.Error()));
    const QStringList calls = killer.CallList().split(u' ');
    // The first move that replaces nothing puts the attempt's file in place.
    qsizetype placed = calls.indexOf(QStringLiteral("renameat2(noreplace)"));
    if (placed < 0)
        placed = calls.indexOf(QStringLiteral("link"));
    QVERIFY2(placed >= 0, qPrintable(killer.CallList()));

    const QString recovered = SideFiles::NumberedName(results(), QStringLiteral("recovered"), 1);
    const QStringList before{expected(QStringLiteral("Cy"))};
    const QStringList merged{expected(kNewcomer), expected(QStringLiteral("Cy"))};
    int onlyRecovered = 0;
    int both = 0;
    int onlyMerged = 0;
    for (int moment = 0; moment <= int(calls.size()); ++moment) {
        QVERIFY(ChildProcess::ResetFolder(m_dir->path(), results(), true, old));
        const ChildProcess::SaveKiller::Kill kill = killer.KillAt(moment);
        QVERIFY2(kill.error.isEmpty(), qPrintable(kill.error));
        const QString where = QStringLiteral("killed %1").arg(killer.Describe(moment));
        const QStringList inResults = studentsOf(results());
        QVERIFY2(inResults == before || inResults == merged, qPrintable(where));
        const bool recoveredThere = QFileInfo::exists(recovered);
        if (recoveredThere)
            QVERIFY2(studentsOf(recovered) == QStringList{expected(kNewcomer)}, qPrintable(where));
        if (moment <= placed) {
            QVERIFY2(!recoveredThere && readAll(results()) == old, qPrintable(where));
            continue;
        }
        QVERIFY2(recoveredThere || inResults == merged, qPrintable(where));
        onlyRecovered += recoveredThere && inResults == before;
        both += recoveredThere && inResults == merged;
        onlyMerged += !recoveredThere && inResults == merged;
    }
    // Each of the three was reached; once the end was done, the attempt was
    // in the results file alone.
    QVERIFY2(onlyRecovered > 0 && both > 0 && onlyMerged > 0,
             qPrintable(QStringLiteral("%1 %2 %3").arg(onlyRecovered).arg(both).arg(onlyMerged)));
    QVERIFY(!QFileInfo::exists(recovered));
}

void tst_ResultsSaving::folderRemovedDuringTheQuiz()
{
    const QString folder = m_dir->filePath(QStringLiteral("class"));
    QuizPtr quiz;
    studentRecordPtr student;
    QVERIFY(classFolderGoesDuringTheQuiz(folder, &quiz, &student));
    Told told;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, student);

    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QVERIFY2(result.file.startsWith(ResultsSaving::OwnRecoveredFolder() + QLatin1Char('/')), qPrintable(result.file));
    QCOMPARE(QFileInfo(result.file).fileName(), QStringLiteral("Results (recovered 1).rlt"));
    QCOMPARE(studentsOf(result.file), QStringList{expected(kNewcomer)});
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(told.shown.size(), 1);
    QVERIFY2(told.shown.first().startsWith(QStringLiteral("Error Saving Results")), qPrintable(told.shown.first()));
    // Why nothing was made beside it.
    QVERIFY2(told.shown.first().contains(QStringLiteral("folder must exist")), qPrintable(told.shown.first()));
    QVERIFY2(told.shown.first().contains(QDir::toNativeSeparators(result.file)), qPrintable(told.shown.first()));
}

void tst_ResultsSaving::folderTheUserMayNotWrite()
{
    // The class folder lets the student read but not write; the student's
    // own folder is the student's.
    const QString folder = m_dir->filePath(QStringLiteral("class"));
    QVERIFY(QDir().mkpath(folder));
    const QString resultsFile = QDir(folder).filePath(QStringLiteral("Results.rlt"));
    const QByteArray before = saveResults(resultsFile, {QStringLiteral("Cy")});
    QVERIFY(QFile::setPermissions(resultsFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    const QString own = ResultsSaving::OwnRecoveredFolder();
    QVERIFY(QDir().mkpath(own));
    QVERIFY(::chmod(QFile::encodeName(m_home->path()).constData(), 0755) == 0);
    OtherUser::Ids student;
    const bool root = OtherUser::Available(&student);
    if (root) {
        // Root may write anywhere: the student is another user.
        for (QString path = own; path.startsWith(m_home->path()); path = QFileInfo(path).path())
            QVERIFY(OtherUser::Give(path, student));
    }

    // The student ends the quiz in a reader of its own.
    ChildProcess::Options options;
    if (root)
        options.asUser = student;
    const ChildProcess::Outcome ended = ChildProcess::Run(kEndTheQuizIntoOwnFolder, {resultsFile, own}, options);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QVERIFY2(ended.Succeeded(), qPrintable(ended.Describe()));

    QCOMPARE(readAll(resultsFile), before);
    QCOMPARE(entriesOf(folder), QStringList{QStringLiteral("Results.rlt")});
    const QString recovered = QDir(own).filePath(QStringLiteral("Results (recovered 1).rlt"));
    QCOMPARE(studentsOf(recovered), QStringList{expected(kNewcomer)});
}

void tst_ResultsSaving::anythingTheMergeOrTheSaveRaisesKeepsTheAttempt_data()
{
    QTest::addColumn<QString>("where"); // "merge" (after it took in every student of the file) or "save"
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason"); // what the student is told

    for (const QString &where : {QStringLiteral("merge"), QStringLiteral("save")}) {
        QTest::addRow("%s: memory ran out", qPrintable(where))
            << where << "memory" << "There was not enough memory for it.";
        QTest::addRow("%s: a standard exception", qPrintable(where))
            << where << "standard" << "the disk controller hiccupped";
        QTest::addRow("%s: an exception of no kind known", qPrintable(where))
            << where << "unknown" << "An error occurred that gives no reason.";
    }
}

void tst_ResultsSaving::anythingTheMergeOrTheSaveRaisesKeepsTheAttempt()
{
    QFETCH(QString, where);
    QFETCH(QString, what);
    QFETCH(QString, reason);

    const QByteArray before = saveResults(results(), {QStringLiteral("Cy"), QStringLiteral("Di")});
    const auto raise = [what] {
        if (what == QLatin1String("memory"))
            throw std::bad_alloc();
        if (what == QLatin1String("standard"))
            throw std::runtime_error("the disk controller hiccupped");
        throw 42;
    };
    bool raised = false;
    const ScopedReplacement<ResultsSaving::Merger> merger(
        ResultsSaving::MergeRunner(), [&](Quiz &quiz, SmartStream &stream, AppendDialog &dialog) {
            const bool merged = quiz.AppendStream(&stream, nullptr, &dialog);
            if (where == QLatin1String("merge")) {
                raised = true;
                raise();
            }
            return merged;
        });
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), [&](const QuizPtr &) {
        raised = true;
        raise();
    });
    const QuizPtr quiz = makeQuiz(results());
    const studentRecordPtr student = addStudent(quiz, kNewcomer);
    Told told;

    ResultsSaving::Result result;
    try {
        result = ResultsSaving::MergeAndSave(quiz, student);
    } catch (...) {
        QFAIL("the exception left the end of the quiz, the attempt unsaved");
    }

    QVERIFY(raised);
    // The results file as it was; the attempt alone beside it, without the
    // students the merge had taken in.
    QCOMPARE(readAll(results()), before);
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QCOMPARE(result.file, SideFiles::NumberedName(results(), QStringLiteral("recovered"), 1));
    QCOMPARE(studentsOf(result.file), QStringList{expected(kNewcomer)});
    if (where == QLatin1String("merge"))
        QCOMPARE(quiz->Students.size(), 2);
    QCOMPARE(told.shown.size(), 1);
    const QString text = told.shown.first();
    QVERIFY2(text.startsWith(where == QLatin1String("merge") ? winTest::kTestWindow_AppendError()
                                                              : winTest::kTestWindow_ErrorSaving()),
             qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(result.file)), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
}

void tst_ResultsSaving::ownRecoveredFolderIsTheUsersAlone_data()
{
    // What carries the user's own folder's name when the attempt cannot go
    // beside the results file.
    QTest::addColumn<QString>("planted");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reason"); // why it was passed over; empty: it is used

    QTest::newRow("the user's own folder") << "own" << 0700 << "";
    QTest::newRow("the user's own folder open to all: narrowed") << "own" << 0777 << "";
    QTest::newRow("the user's own folder open to its group: narrowed") << "own" << 0775 << "";
    QTest::newRow("another user's folder") << "other" << 0700 << "it is not a folder of the user's own";
    QTest::newRow("another user's folder open to all") << "other" << 0777 << "it is not a folder of the user's own";
    QTest::newRow("a link to a folder of the user's") << "link" << 0700 << "it is not a folder of the user's own";
    QTest::newRow("a file where a folder above it belongs")
        << "file above" << 0600 << "the folder cannot be made: mkdir failed: Not a directory";
}

void tst_ResultsSaving::ownRecoveredFolderIsTheUsersAlone()
{
    // Another user who may write the user's folder of recovered results may
    // delete what is in it: it is the user's alone, or it is not used.
    QFETCH(QString, planted);
    QFETCH(int, mode);
    QFETCH(QString, reason);
    OtherUser::Ids nobody;
    if (planted == QLatin1String("other"))
        READER_SKIP_WITHOUT_OTHER_USER(nobody);
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    if (planted == QLatin1String("file above")) {
        // The user's data folder lies below what is a file.
        const QString file = m_dir->filePath(QStringLiteral("data"));
        QVERIFY(writeAll(file, "not a folder"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(file + QStringLiteral("/share")));
    }
    const auto dataHomeBack = qScopeGuard([this] { qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path())); });
    const QString own = ResultsSaving::OwnRecoveredFolder();
    if (planted == QLatin1String("own") || planted == QLatin1String("other")) {
        QVERIFY(QDir().mkpath(own));
        QCOMPARE(::chmod(QFile::encodeName(own).constData(), mode_t(mode)), 0);
        if (planted == QLatin1String("other"))
            QVERIFY(OtherUser::Give(own, nobody));
    } else if (planted == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(FilePlatform::FolderOf(own)));
        QVERIFY(QFile::link(elsewhere, own));
    }
    QuizPtr quiz;
    studentRecordPtr student;
    QVERIFY(classFolderGoesDuringTheQuiz(m_dir->filePath(QStringLiteral("class")), &quiz, &student));
    Told told;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, student);

    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QCOMPARE(studentsOf(result.file), QStringList{expected(kNewcomer)});
    QCOMPARE(told.shown.size(), 1);
    const QString text = told.shown.first();
    QVERIFY2(text.contains(QDir::toNativeSeparators(result.file)), qPrintable(text));
    if (reason.isEmpty()) {
        // Used, and now the user's alone.
        QCOMPARE(FilePlatform::FolderOf(result.file), own);
        QCOMPARE(modeOf(own), mode_t(0700));
        QCOMPARE(modeOf(result.file), mode_t(0600));
        return;
    }
    // Passed over for the next place, and left as it was; the student is told
    // which folder was not used, and why.
    QVERIFY2(FilePlatform::FolderOf(result.file).startsWith(temporaryRecoveredFolder()), qPrintable(result.file));
    QVERIFY2(text.contains(QDir::toNativeSeparators(own) + QStringLiteral(": ") + reason)
                 || text.contains(QStringLiteral(": ") + reason),
             qPrintable(text));
    QVERIFY(QDir(elsewhere).isEmpty());
    if (planted == QLatin1String("other"))
        QCOMPARE(modeOf(own), mode_t(mode));
    if (planted == QLatin1String("link"))
        QVERIFY(QFileInfo(own).isSymLink());
}

// --- A results file the attempt cannot be added to

void tst_ResultsSaving::appendErrorSaysWhy_data()
{
    QTest::addColumn<QByteArray>("given"); // the results file's bytes
    QTest::addColumn<QString>("reason");

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Results.rlt"));
    const auto saved = [&file](const std::function<void(Quiz &)> &change) {
        const QuizPtr quiz = makeQuiz(file);
        change(*quiz);
        addStudent(quiz, QStringLiteral("Cy"));
        quiz->SaveResults(nullptr);
        return readAll(file);
    };
    const QByteArray same = saved([](Quiz &) {});

    QTest::newRow("another quiz: its name")
        << saved([](Quiz &quiz) { quiz.name = QStringLiteral("Mountains of Asia"); })
        << "it holds another quiz: the name of its quiz differs from this quiz's.";
    QTest::newRow("another quiz: its author")
        << saved([](Quiz &quiz) { quiz.author = QStringLiteral("Mr. Lee"); })
        << "it holds another quiz: the author of its quiz differs from this quiz's.";
    QTest::newRow("another quiz: a question")
        << saved([](Quiz &quiz) { quiz.Questions.at(2)->question = QStringLiteral("Which mountain is highest?"); })
        << "it holds another quiz: its question 2 differs from this quiz's.";
    QTest::newRow("another quiz: more questions")
        << saved([](Quiz &quiz) { quiz.AddQuestion()->question = QStringLiteral("And the longest river?"); })
        << "it holds another quiz: it has more questions than the 2 of this quiz.";
    QTest::newRow("not a results file") << QByteArray("Hello, this is a letter.") << "it is not a results file.";
    // A teacher's slip: a copy of the quiz itself at the results file's name.
    const QuizPtr quizFile = makeQuiz(file);
    quizFile->QuizFile = file;
    quizFile->SaveQuiz(nullptr);
    QTest::newRow("the quiz file") << readAll(file) << "it is a quiz file, not a results file.";
    MemoryStream enciphered;
    enciphered.stream.writePString("gladeOwl2EncryptedFileFormat");
    enciphered.stream.SetIsEncrypted(true);
    quizFile->writeQuizToStream(&enciphered.stream, true, nullptr);
    QTest::newRow("the quiz file, enciphered") << enciphered.bytes() << "it is a quiz file, not a results file.";
    QTest::newRow("too short for a header") << QByteArray("0") << "it is not a results file.";
    QTest::newRow("cut short inside a packet")
        << same.chopped(3) << "it is damaged: The packet at byte " + QString::number(packetStarts(same).last());
    // A choice beyond the last a question can have.
    const qint32 noSuchChoice = PacketCodes::kFirstPlainChoice + questionRecord::MaxChoices;
    qsizetype at = 0;
    const QByteArray unappliable =
        withPacketAfter(same, PacketCodes::kQuestionStart, BSpacket::MakeString(noSuchChoice, "Volga"), &at);
    QTest::newRow("a packet that cannot be applied")
        << unappliable
        << QStringLiteral("it is damaged: the packet at byte %1 (code %2) cannot be applied.").arg(at).arg(noSuchChoice);
}

void tst_ResultsSaving::appendErrorSaysWhy()
{
    QFETCH(QByteArray, given);
    QFETCH(QString, reason);
    QVERIFY(writeAll(results(), given));
    const QuizPtr quiz = makeQuiz(results());
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    Told told;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));

    QCOMPARE(readAll(results()), given);
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QCOMPARE(studentsOf(result.file), QStringList{expected(kNewcomer)});
    QCOMPARE(told.shown.size(), 1);
    const QString text = told.shown.first();
    // The texts of the message as they always were, where the attempt went,
    // and why the results file did not take it.
    QVERIFY2(text.startsWith(QStringLiteral("Error Appending to Results File\n\nAn error occurred while appending to "
                                            "the existing results file. The results from this quiz may not have "
                                            "been saved.\n\n")),
             qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(result.file)), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(results()) + QStringLiteral(": ") + reason), qPrintable(text));
}

void tst_ResultsSaving::resultsFileLargerThanAnyIsNotRead_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("told");
    QTest::newRow("one byte larger than the largest")
        << ResultsFileBounds::kLargestResultsFile + 1
        << "it is 512.0 MiB (536870913 bytes), more than the 512.0 MiB (536870912 bytes) a results file may be.";
    QTest::newRow("64 GiB") << qint64(64) * 1024 * 1024 * 1024
                            << "it is 64.0 GiB (68719476736 bytes), more than the 512 MiB";
}

void tst_ResultsSaving::resultsFileLargerThanAnyIsNotRead()
{
    // In a process of its own, so that what it takes from memory is its own.
    if (!ChildProcess::IsChild()) {
        const QString failed = ChildProcess::RunThisCase();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        return;
    }
    QFETCH(qint64, size);
    QFETCH(QString, told);
    // A sparse file: it takes no disk.
    {
        QFile file(results());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(results()).constData(), &before), 0);
    const QuizPtr quiz = makeQuiz(results());
    Told shown;

    const auto [result, grownKB] = endMeasured(quiz);

    // Nothing the size of the file was taken from memory.
    QVERIFY2(grownKB >= 0 && grownKB < 64 * 1024, qPrintable(QString::number(grownKB)));
    // The file is as it was; the attempt alone is beside it.
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(results()).constData(), &after), 0);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QCOMPARE(result.file, SideFiles::NumberedName(results(), QStringLiteral("recovered"), 1));
    QCOMPARE(studentsOf(result.file), QStringList{expected(kNewcomer)});
    QCOMPARE(shown.shown.size(), 1);
    const QString text = shown.shown.first();
    QVERIFY2(text.startsWith(winTest::kTestWindow_AppendError()), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(results()) + QStringLiteral(": ") + told), qPrintable(text));
}

void tst_ResultsSaving::classLargerThanAnyIsNotMerged_data()
{
    // A results file of one student and students with empty names, the
    // fewest bytes a student can be (6 each): the bytes are far below the
    // largest results file; the students are not.
    QTest::addColumn<int>("students");
    QTest::addColumn<QString>("told"); // why it is not merged; empty: it is

    const int largest = ResultsFileBounds::kLargestClass;
    const QString full = QStringLiteral("it holds 100,000 students or more: with this attempt, more than the 100,000 "
                                        "a results file may hold.");
    QTest::newRow("with the attempt, the largest class") << largest - 1 << "";
    QTest::newRow("the largest class: no room for the attempt") << largest << full;
    QTest::newRow("ten times the largest class") << 10 * largest << full;
}

void tst_ResultsSaving::classLargerThanAnyIsNotMerged()
{
    // In a process of its own, so that what it takes from memory is its own.
    if (!ChildProcess::IsChild()) {
        const QString failed = ChildProcess::RunThisCase();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        return;
    }
    QFETCH(int, students);
    QFETCH(QString, told);
    MemoryStream empty;
    empty.stream.writePacket(BSpacket::MakeString(PacketCodes::kStudentStart, QByteArray()));
    const QByteArray given = saveResults(results(), {QStringLiteral("Cy")}) + empty.bytes().repeated(students - 1);
    QVERIFY(writeAll(results(), given));
    const QuizPtr quiz = makeQuiz(results());
    Told shown;

    const auto [result, grownKB] = endMeasured(quiz);

    // No more memory than the largest class takes (a student is about 740
    // bytes; the million students of ten times the class, about 740 MB),
    // whatever the file holds beyond it.
    QVERIFY2(grownKB >= 0 && grownKB < 256 * 1024, qPrintable(QString::number(grownKB)));
    if (told.isEmpty()) {
        // Students without answers do not read clean: the file as it was is
        // kept beside it.
        QCOMPARE(result.outcome, ResultsSaving::Outcome::Saved);
        QCOMPARE(readAll(result.kept), given);
        QCOMPARE(shown.shown.size(), 1);
        QVERIFY2(shown.shown.first().startsWith(ResultsSaving::kResultsSaving_Kept()), qPrintable(shown.shown.first()));
        const QStringList saved = studentsOf(results());
        QCOMPARE(saved.size(), ResultsFileBounds::kLargestClass);
        QCOMPARE(saved.first(), expected(kNewcomer));
        QCOMPARE(saved.at(1), expected(QStringLiteral("Cy")));
        return;
    }
    // The file is as it was; the attempt alone is beside it, and the
    // student is told why.
    QCOMPARE(readAll(results()), given);
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QCOMPARE(result.file, SideFiles::NumberedName(results(), QStringLiteral("recovered"), 1));
    QCOMPARE(studentsOf(result.file), QStringList{expected(kNewcomer)});
    QCOMPARE(quiz->Students.size(), 2);
    QCOMPARE(shown.shown.size(), 1);
    const QString text = shown.shown.first();
    QVERIFY2(text.startsWith(winTest::kTestWindow_AppendError()), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(results()) + QStringLiteral(": ") + told), qPrintable(text));
}

void tst_ResultsSaving::resultsTheNextReaderWouldRefuseAreNotSaved_data()
{
    QTest::addColumn<QString>("bound"); // "bytes" or "students"
    QTest::addColumn<QString>("told");

    QTest::newRow("larger than a results file may be")
        << "bytes" << "The results file would be more than the %1 a results file may be; it was left as it was.";
    QTest::newRow("more students than a results file may hold")
        << "students"
        << "The results file would hold 3 students, more than the 2 a results file may hold; it was left as it "
           "was.";
}

void tst_ResultsSaving::resultsTheNextReaderWouldRefuseAreNotSaved()
{
    // The save never writes a results file that the next reader would
    // refuse: the results file stays as it was, and the attempt in its own
    // file, with the reason.
    QFETCH(QString, bound);
    QFETCH(QString, told);
    const QByteArray before = saveResults(results(), {QStringLiteral("Cy"), QStringLiteral("Di")});
    // A file the read takes, just: with the attempt it would be larger.
    const ScopedReplacement<qint64> largest(ResultsFileBounds::LargestResultsFile(),
                                            bound == QLatin1String("bytes") ? before.size()
                                                                            : ResultsFileBounds::kLargestResultsFile);
    told.replace(QStringLiteral("%1"), ResultsFileBounds::LargestResultsFileInWords());
    // The merge lets no more students through than a results file may hold:
    // the class is lowered under it, as the save begins.
    bool saved = false;
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), [&](const QuizPtr &quiz) {
        saved = true;
        const ScopedReplacement<qint32> most(ResultsFileBounds::LargestClass(),
                                             bound == QLatin1String("students") ? 2 : ResultsFileBounds::kLargestClass);
        quiz->SaveResults(nullptr);
    });
    const QuizPtr quiz = makeQuiz(results());
    Told shown;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));

    QVERIFY(saved);
    QCOMPARE(readAll(results()), before);
    QCOMPARE(entriesOf(m_dir->path()),
             (QStringList{QStringLiteral("Results (recovered 1).rlt"), QStringLiteral("Results.rlt")}));
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QCOMPARE(result.file, SideFiles::NumberedName(results(), QStringLiteral("recovered"), 1));
    QCOMPARE(studentsOf(result.file), QStringList{expected(kNewcomer)});
    QCOMPARE(shown.shown.size(), 1);
    const QString text = shown.shown.first();
    QVERIFY2(text.startsWith(winTest::kTestWindow_ErrorSaving()), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(result.file)), qPrintable(text));
    QVERIFY2(text.contains(told), qPrintable(text));
}

QString tst_ResultsSaving::endOneQuiz(const QByteArray &given, const QStringList &mustStay, qsizetype originals)
{
    emptyFolder(m_dir->path());
    if (!writeAll(results(), given))
        return QStringLiteral("the results file cannot be written");
    const QuizPtr quiz = makeQuiz(results());
    const studentRecordPtr student = addStudent(quiz, kNewcomer);
    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, student);

    switch (result.outcome) {
    case ResultsSaving::Outcome::NotSaved:
        return QStringLiteral("nothing was saved");
    case ResultsSaving::Outcome::Recovered:
        // The file untouched, the attempt alone beside it.
        if (readAll(results()) != given)
            return QStringLiteral("recovered, but the results file changed");
        if (studentsOf(result.file) != QStringList{expected(kNewcomer)})
            return QStringLiteral("recovered, but not the attempt: ") + studentsOf(result.file).join(u',');
        return QString();
    case ResultsSaving::Outcome::Saved:
        break;
    }
    const QStringList saved = studentsOf(results());
    if (saved.value(0) != expected(kNewcomer))
        return QStringLiteral("saved without the attempt first: ") + saved.join(u',');
    if (!result.kept.isEmpty()) {
        // The original kept, byte for byte.
        if (readAll(result.kept) != given)
            return QStringLiteral("the kept file is not the original");
        return QString();
    }
    // Replaced without a copy: every student it held is in it.
    if (saved.size() != originals + 1)
        return QStringLiteral("replaced with %1 students instead of %2: ").arg(saved.size()).arg(originals + 1)
            + saved.join(u',');
    for (const QString &student : mustStay) {
        if (!saved.contains(student))
            return QStringLiteral("replaced without ") + student + QStringLiteral(": ") + saved.join(u',');
    }
    return QString();
}

void tst_ResultsSaving::everySingleByteChangeKeepsEveryStudent()
{
    const ThreeStudents file(results());
    const QStringList &names = file.names;
    const QByteArray &original = file.original;
    const auto &ranges = file.ranges;
    QCOMPARE(ranges.size(), 3);

    // Each byte: its lowest bit, another low bit, its highest bit, all its
    // bits, and the byte of a student's start packet code. The first bytes
    // of each student's start packet (its code and length) take every value.
    const auto startsAStudent = [&ranges](qsizetype at) {
        return std::any_of(ranges.cbegin(), ranges.cend(),
                           [at](const auto &range) { return at >= range.first && at < range.first + 8; });
    };
    int replaced = 0;
    int refused = 0;
    for (qsizetype at = 0; at < original.size(); ++at) {
        const char was = original.at(at);
        QList<char> values{char(was ^ 0x01), char(was ^ 0x02), char(was ^ 0x80), char(~was),
                           char(PacketCodes::kStudentStart)};
        if (startsAStudent(at)) {
            values.clear();
            for (int value = 0; value < 256; ++value)
                values << char(value);
        }
        for (const char now : std::as_const(values)) {
            if (now == was)
                continue;
            QByteArray changed = original;
            changed[at] = now;
            QStringList mustStay;
            for (qsizetype s = 0; s < ranges.size(); ++s) {
                if (at < ranges.at(s).first || at >= ranges.at(s).second)
                    mustStay << expected(names.at(s));
            }
            const QString wrong = endOneQuiz(changed, mustStay, names.size());
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("byte %1 changed from %2 to %3: %4")
                                                    .arg(at)
                                                    .arg(quint8(was))
                                                    .arg(quint8(now))
                                                    .arg(wrong)));
            ++(readAll(results()) == changed ? refused : replaced);
        }
    }
    // Both ways were taken: many changes touch nothing a merge needs.
    QVERIFY(replaced > 0);
    QVERIFY(refused > 0);
}

void tst_ResultsSaving::everyCutKeepsEveryStudent()
{
    const ThreeStudents file(results());
    const QStringList &names = file.names;
    const QByteArray &original = file.original;
    const auto &ranges = file.ranges;
    QCOMPARE(ranges.size(), 3);

    int keptCopies = 0;
    for (qsizetype length = 0; length < original.size(); ++length) {
        // The students wholly before the cut must stay; one cut inside must
        // not be replaced by the part that is left.
        QStringList whole;
        for (qsizetype s = 0; s < ranges.size(); ++s) {
            if (ranges.at(s).second <= length)
                whole << expected(names.at(s));
        }
        const QString wrong = endOneQuiz(original.left(length), whole, whole.size());
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("cut at %1: %2").arg(length).arg(wrong)));
        keptCopies += QDir(m_dir->path()).entryList({QStringLiteral("Results (before *).rlt")}).size();
    }
    // A cut between two packets inside a student is noticed.
    QVERIFY(keptCopies > 0);
}

void tst_ResultsSaving::newerWritersPacketsStillTakeTheAttempt()
{
    // Three students, and packets of codes this reader does not know right
    // after the second one's start.
    const QStringList names{QStringLiteral("Cy"), QStringLiteral("Di"), QStringLiteral("Ed")};
    const QByteArray original = saveResults(results(), names);
    MemoryStream newer;
    newer.stream.writePacket(BSpacket::MakeString(kNewerWritersNote, "a newer writer's note"));
    BSpacket record(kNewerWritersRecord, BSpacket::StringRecord);
    record.bString3 = "more of it";
    newer.stream.writePacket(record);
    const qsizetype at = packetStarts(original).value(packetStarts(original).indexOf(studentRanges(original).at(1).first) + 1);
    QVERIFY(at > 0);
    const QByteArray given = original.left(at) + newer.bytes() + original.mid(at);
    QVERIFY(writeAll(results(), given));

    // The message box itself, answered as a student would.
    General::InstallDialogHandlers();
    General::SetDialogRunner(nullptr);
    QString seen;
    QTimer student;
    student.setInterval(10);
    connect(&student, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = box->text();
            box->buttons().constFirst()->click();
        }
    });
    student.start();
    const QuizPtr quiz = makeQuiz(results());
    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));
    student.stop();
    ReaderHooks::SetMessageHandler(nullptr);
    ReaderHooks::SetQuestionHandler(nullptr);

    // The attempt went into the results file with every student; the file
    // as the newer writer left it is kept beside it.
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Saved);
    QCOMPARE(studentsOf(results()), (QStringList{expected(kNewcomer), expected(names.at(0)), expected(names.at(1)),
                                                 expected(names.at(2))}));
    QCOMPARE(result.kept, SideFiles::NumberedName(results(), QStringLiteral("before"), 1));
    QCOMPARE(readAll(result.kept), given);
    QVERIFY2(seen.startsWith(ResultsSaving::kResultsSaving_Kept()), qPrintable(seen));
    QVERIFY2(seen.contains(QDir::toNativeSeparators(result.kept)), qPrintable(seen));

    // The next attempt finds a clean file: nothing more is kept.
    const QuizPtr next = makeQuiz(results());
    Told told;
    const ResultsSaving::Result second = ResultsSaving::MergeAndSave(next, addStudent(next, QStringLiteral("Fay")));
    QCOMPARE(second.outcome, ResultsSaving::Outcome::Saved);
    QVERIFY(second.kept.isEmpty());
    QVERIFY(told.shown.isEmpty());
    QCOMPARE(studentsOf(results()).size(), 5);
}

// --- Another reader's lock

void tst_ResultsSaving::waitsForAnotherReadersLockWithTheEventLoopRunning()
{
    saveResults(results(), {QStringLiteral("Cy")});
    ResultsFileLock otherReader(results());
    QVERIFY(otherReader.Lock(0));
    // Long enough that the wait does not end by itself here; a wait that
    // froze the event loop would run out and recover instead.
    m_lockWait.emplace(ResultsSaving::LockWaitMs(), 20 * 1000);

    // On the user-interface thread, during the wait: the progress window is
    // up, the other reader still holds the lock, and this timer runs. The
    // student cannot send the window away. After a few turns the other
    // reader lets go.
    int turnsWhileWaiting = 0;
    bool windowSaysSaving = false;
    QPointer<winFileProgress> waitWindow;
    QTimer others;
    others.setInterval(5);
    connect(&others, &QTimer::timeout, this, [&] {
        winFileProgress *window = visibleProgressWindow();
        if (!window || !otherReader.IsLocked())
            return;
        if (waitWindow && waitWindow != window)
            return; // not the same wait
        waitWindow = window;
        windowSaysSaving = window->lblCaption->text() == winFileProgress::kProgress_Saving();
        QTest::keyClick(window, Qt::Key_Escape);
        window->close();
        if (++turnsWhileWaiting == 3)
            otherReader.Unlock();
    });
    others.start();

    const QuizPtr quiz = makeQuiz(results());
    Told told;
    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));
    others.stop();

    QCOMPARE(turnsWhileWaiting, 3);
    QVERIFY(windowSaysSaving);
    QVERIFY(!visibleProgressWindow());
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Saved);
    QCOMPARE(studentsOf(results()), (QStringList{expected(kNewcomer), expected(QStringLiteral("Cy"))}));
    QVERIFY(told.shown.isEmpty());
    QVERIFY(!quiz->ResultsFileLocked());
}

void tst_ResultsSaving::fifoSendsTheAttemptToARecoveredFile_data()
{
    QTest::addColumn<bool>("atTheLock"); // else at the results file's own name
    QTest::newRow("a FIFO at the lock's name") << true;
    QTest::newRow("a FIFO at the results file's name") << false;
}

void tst_ResultsSaving::fifoSendsTheAttemptToARecoveredFile()
{
    // In another process, with a deadline: a reader that waited for ever in
    // open() would be found stuck there, and killed.
    if (!ChildProcess::IsChild()) {
        const QString failed = ChildProcess::RunThisCase();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        return;
    }
    QFETCH(bool, atTheLock);
    const QByteArray before = atTheLock ? saveResults(results(), {QStringLiteral("Cy")}) : QByteArray();
    const QString fifo = atTheLock ? ResultsFileLock::LockFileFor(results()) : results();
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const QuizPtr quiz = makeQuiz(results());
    Told told;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));

    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QCOMPARE(result.file, SideFiles::NumberedName(results(), QStringLiteral("recovered"), 1));
    QCOMPARE(studentsOf(result.file), QStringList{expected(kNewcomer)});
    if (atTheLock)
        QCOMPARE(readAll(results()), before);
    QCOMPARE(told.shown.size(), 1);
    QVERIFY2(told.shown.first().contains(QStringLiteral("a FIFO (named pipe) carries its name")), qPrintable(told.shown.first()));
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

// --- Another reader's lock

void tst_ResultsSaving::busyLockSaysWhy()
{
    const QByteArray before = saveResults(results(), {QStringLiteral("Cy")});
    ResultsFileLock otherReader(results());
    QVERIFY(otherReader.Lock(0));
    const QuizPtr quiz = makeQuiz(results());
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    Told told;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));

    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QCOMPARE(readAll(results()), before);
    QCOMPARE(told.shown.size(), 1);
    const QString text = told.shown.first();
    QVERIFY2(text.startsWith(winTest::kTestWindow_AppendError()), qPrintable(text));
    // The lock's own reason: another reader kept the file, and for how long.
    QVERIFY2(text.contains(QStringLiteral("another reader"), Qt::CaseInsensitive), qPrintable(text));
    static const QRegularExpression howLong(QStringLiteral("busy for (less than a second|[0-9]+ seconds?) "));
    QVERIFY2(text.contains(howLong), qPrintable(text));
}

void tst_ResultsSaving::busyLockAtTheSessionsEndSaysWhyAndWhose_data()
{
    QTest::addColumn<bool>("unopenable"); // a lock file of root's that the student cannot open, else another reader's
    QTest::newRow("another reader holds it") << false;
    QTest::newRow("a lock file the student cannot open") << true;
}

void tst_ResultsSaving::busyLockAtTheSessionsEndSaysWhyAndWhose()
{
    // The session ends while another reader keeps the results file busy:
    // the attempt stays in its recovered file, and the student (standard
    // error, at the session's end) is told why and, where the lock file
    // cannot be opened, whose it is -- as after a time-out, and without a
    // call stack: nothing failed.
    QFETCH(bool, unopenable);
    ChildEnding ending;
    QString lockFile;
    QString resultsFile;
    std::optional<ResultsFileLock> otherReader;
    if (unopenable) {
        OtherUser::Ids student;
        READER_SKIP_WITHOUT_OTHER_USER(student);
        const QString folder = OtherUser::MakeStickyFolder(m_dir->path(), QStringLiteral("class"));
        QVERIFY(!folder.isEmpty());
        resultsFile = QDir(folder).filePath(QStringLiteral("Results.rlt"));
        saveResults(resultsFile, {QStringLiteral("Cy")});
        // Just made, by a reader that has not written its number yet.
        lockFile = ResultsFileLock::LockFileFor(resultsFile);
        QVERIFY(writeAll(lockFile, QByteArray()));
        QCOMPARE(::chmod(QFile::encodeName(lockFile).constData(), 0600), 0);
        const ChildProcess::Outcome child =
            ChildProcess::Run(kEndTheQuizAsTheSessionEnds, {resultsFile}, {.asUser = student});
        QVERIFY2(child.Succeeded(), qPrintable(child.Describe()));
        ending = ChildEnding::Read(child.output);
    } else {
        resultsFile = results();
        saveResults(resultsFile, {QStringLiteral("Cy")});
        otherReader.emplace(resultsFile);
        QVERIFY(otherReader->Lock(0));
        lockFile = otherReader->LockFile();
        const ChildProcess::Outcome child = ChildProcess::Run(kEndTheQuizAsTheSessionEnds, {resultsFile});
        QVERIFY2(child.Succeeded(), qPrintable(child.Describe()));
        ending = ChildEnding::Read(child.output);
    }

    QCOMPARE(ending.outcome, int(ResultsSaving::Outcome::Recovered));
    QCOMPARE(ending.file, SideFiles::NumberedName(resultsFile, QStringLiteral("recovered"), 1));
    QCOMPARE(studentsOf(ending.file), QStringList{expected(kNewcomer)});
    QCOMPARE(ending.told.size(), 1);
    const QString text = ending.told.first();
    QVERIFY2(text.startsWith(winTest::kTestWindow_AppendError()), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("the session ended while another reader kept the results file busy (%1).")
                               .arg(lockFile)),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Your results were saved in a new results file beside it instead: ")
                           + ending.file),
             qPrintable(text));
    if (unopenable)
        QVERIFY2(text.contains(QStringLiteral("The lock file %1 belongs to root and this user cannot open it")
                                   .arg(lockFile)),
                 qPrintable(text));
}

void tst_ResultsSaving::messagesWaitWithTheLockReleased_data()
{
    QTest::addColumn<QString>("file");    // what the results file holds
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<QString>("message"); // the box that waits

    QTest::newRow("another quiz") << "foreign" << false << winTest::kTestWindow_AppendError();
    QTest::newRow("a save that fails") << "clean" << true << winTest::kTestWindow_ErrorSaving();
    QTest::newRow("a file kept before it was replaced") << "unknown packet" << false
                                                        << ResultsSaving::kResultsSaving_Kept();
}

void tst_ResultsSaving::messagesWaitWithTheLockReleased()
{
    // While the student reads the message, another reader ending the quiz
    // takes the lock at once: the results file is not held for the student.
    QFETCH(QString, file);
    QFETCH(bool, saveFails);
    QFETCH(QString, message);
    if (file == QLatin1String("foreign")) {
        saveForeignResults(results());
    } else {
        const QByteArray bytes = saveResults(results(), {QStringLiteral("Cy")});
        if (file == QLatin1String("unknown packet"))
            QVERIFY(writeAll(results(), withUnknownPacket(bytes)));
    }
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));

    // The message box itself, answered as a student would, once another
    // reader has tried the lock.
    General::InstallDialogHandlers();
    General::SetDialogRunner(nullptr);
    QString seen;
    ChildProcess::Outcome otherReader;
    QTimer student;
    student.setInterval(10);
    connect(&student, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !seen.isEmpty())
            return;
        seen = box->text() + QLatin1Char('\n') + box->informativeText();
        otherReader = ChildProcess::Run(kTakeTheLock, {results()});
        box->buttons().constFirst()->click();
    });
    student.start();
    const QuizPtr quiz = makeQuiz(results());
    ResultsSaving::Result result;
    {
        // After the writes of the attempt written first and of the lock file.
        std::optional<FilePlatform::ScopedFault> fault;
        if (saveFails)
            fault.emplace(Call::Write, ENOSPC, 2, 1);
        result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));
    }
    student.stop();
    ReaderHooks::SetMessageHandler(nullptr);
    ReaderHooks::SetQuestionHandler(nullptr);

    QVERIFY2(seen.startsWith(message), qPrintable(seen));
    if (saveFails) // the save's own write, under the lock
        QVERIFY2(seen.contains(QStringLiteral("No space left on device")) && !seen.contains(QStringLiteral(".rlt.lock")),
                 qPrintable(seen));
    QVERIFY2(otherReader.Succeeded(), qPrintable(otherReader.Describe()));
    QCOMPARE(result.outcome, file == QLatin1String("unknown packet") ? ResultsSaving::Outcome::Saved
                                                                    : ResultsSaving::Outcome::Recovered);
}

// --- Names planted where the recovered file goes

void tst_ResultsSaving::plantedRecoveredNamesAreNeverFollowed_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("a dangling link out of the folder") << QStringLiteral("dangling link");
    QTest::newRow("a link to a file out of the folder") << QStringLiteral("link");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("a file") << QStringLiteral("file");
}

void tst_ResultsSaving::plantedRecoveredNamesAreNeverFollowed()
{
    QFETCH(QString, planted);
    // A results file of another quiz: the attempt must go to a recovered
    // file.
    saveForeignResults(results());
    const QByteArray before = readAll(results());
    const QString first = SideFiles::NumberedName(results(), QStringLiteral("recovered"), 1);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString outside = elsewhere.filePath(QStringLiteral("target.rlt"));
    if (planted == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(outside, first));
    } else if (planted == QLatin1String("link")) {
        QVERIFY(writeAll(outside, "not for the reader"));
        QVERIFY(QFile::link(outside, first));
    } else if (planted == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(first));
    } else {
        QVERIFY(writeAll(first, "kept"));
    }
    const QuizPtr quiz = makeQuiz(results());
    Told told;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));

    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QCOMPARE(result.file, SideFiles::NumberedName(results(), QStringLiteral("recovered"), 2));
    QCOMPARE(studentsOf(result.file), QStringList{expected(kNewcomer)});
    QCOMPARE(readAll(results()), before);
    // What was planted is as it was; nothing was made through a link.
    if (planted.contains(QLatin1String("link"))) {
        QVERIFY(QFileInfo(first).isSymLink());
        QCOMPARE(QFileInfo(first).symLinkTarget(), outside);
        if (planted == QLatin1String("link"))
            QCOMPARE(readAll(outside), QByteArray("not for the reader"));
        else
            QVERIFY(!QFileInfo::exists(outside));
    } else if (planted == QLatin1String("folder")) {
        QVERIFY(QFileInfo(first).isDir());
    } else {
        QCOMPARE(readAll(first), QByteArray("kept"));
    }
    QCOMPARE(told.shown.size(), 1);
    QVERIFY2(told.shown.first().contains(QDir::toNativeSeparators(result.file)), qPrintable(told.shown.first()));
}

void tst_ResultsSaving::sideFilesNoMoreReadableThanTheResultsFile_data()
{
    QTest::addColumn<QString>("file"); // what the results file holds
    QTest::addColumn<int>("mode");     // its mode
    QTest::addColumn<int>("expected"); // the side file's

    QTest::newRow("kept copy of a file of the owner's alone") << "unknown packet" << 0600 << 0600;
    QTest::newRow("kept copy of a file for its group") << "unknown packet" << 0640 << 0640;
    QTest::newRow("kept copy of a file anyone may change") << "unknown packet" << 0666 << 0664;
    QTest::newRow("recovered beside a file of the owner's alone") << "foreign" << 0600 << 0600;
}

void tst_ResultsSaving::sideFilesNoMoreReadableThanTheResultsFile()
{
    // The kept and recovered copies hold every student's and the quiz's
    // passwords: nobody may read them who may not read the results file.
    QFETCH(QString, file);
    QFETCH(int, mode);
    QFETCH(int, expected);
    if (file == QLatin1String("foreign"))
        saveForeignResults(results());
    else
        QVERIFY(writeAll(results(), withUnknownPacket(saveResults(results(), {QStringLiteral("Cy")}))));
    QCOMPARE(::chmod(QFile::encodeName(results()).constData(), mode_t(mode)), 0);
    const QuizPtr quiz = makeQuiz(results());
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    Told told;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));

    const QString side = file == QLatin1String("foreign") ? result.file : result.kept;
    QCOMPARE(side, SideFiles::NumberedName(results(), file == QLatin1String("foreign") ? QStringLiteral("recovered")
                                                                                          : QStringLiteral("before"),
                                           1));
    QCOMPARE(modeOf(side), mode_t(expected));
    // Nor is the results file saved writable by others.
    QCOMPARE(modeOf(results()), mode_t(mode & ~S_IWOTH));
}

void tst_ResultsSaving::recoveredAttemptIsTheStudentsAlone_data()
{
    QTest::addColumn<QString>("student");   // "root", or "other": another user in a child process
    QTest::addColumn<QString>("owner");     // the results file's owner: "root" or "other"
    QTest::addColumn<bool>("classGroup");   // its group is the class's, which the student is a member of
    QTest::addColumn<int>("mode");          // its mode
    QTest::addColumn<int>("recoveredMode"); // the recovered file's

    // Another quiz's file at the name, which is refused: a classmate's plant
    // in the first rows.
    QTest::newRow("root's attempt, another user's plant for all") << "root" << "other" << false << 0664 << 0600;
    QTest::newRow("another user's attempt, root's plant others may read") << "other" << "root" << false << 0604 << 0600;
    QTest::newRow("the class's file for its group") << "other" << "root" << true << 0660 << 0660;
    QTest::newRow("the class's file its group may read") << "root" << "other" << true << 0644 << 0640;
}

void tst_ResultsSaving::recoveredAttemptIsTheStudentsAlone()
{
    // A recovered attempt belongs to the student who wrote it and gives
    // others nothing, whoever the refused results file belongs to; it is
    // shared with the results file's group only where the student is a
    // member of that group.
    QFETCH(QString, student);
    QFETCH(QString, owner);
    QFETCH(bool, classGroup);
    QFETCH(int, mode);
    QFETCH(int, recoveredMode);
    OtherUser::Ids other;
    READER_SKIP_WITHOUT_OTHER_USER(other);
    constexpr gid_t kClassGroup = 4243;

    // A class folder anyone may add files to, as /tmp.
    const QString folder = OtherUser::MakeStickyFolder(m_dir->path(), QStringLiteral("class"));
    QVERIFY(!folder.isEmpty());
    const QString resultsFile = QDir(folder).filePath(QStringLiteral("Results.rlt"));
    saveForeignResults(resultsFile);
    const uid_t ownerId = owner == QLatin1String("other") ? other.uid : 0;
    const gid_t groupId = classGroup ? kClassGroup : owner == QLatin1String("other") ? other.gid : 0;
    QCOMPARE(::chown(QFile::encodeName(resultsFile).constData(), ownerId, groupId), 0);
    QCOMPARE(::chmod(QFile::encodeName(resultsFile).constData(), mode_t(mode)), 0);

    ChildEnding ending;
    uid_t studentId = 0;
    gid_t studentGroup = 0;
    if (student == QLatin1String("other")) {
        ChildProcess::Options as{.asUser = other};
        if (classGroup)
            as.groups = {kClassGroup};
        const ChildProcess::Outcome child = ChildProcess::Run(kEndTheQuiz, {resultsFile}, as);
        QVERIFY2(child.Succeeded(), qPrintable(child.Describe()));
        ending = ChildEnding::Read(child.output);
        studentId = other.uid;
        studentGroup = other.gid;
    } else {
        // Root's groups are its own: the class's group is added for the row
        // that needs it.
        const gid_t saved = ::getegid();
        if (classGroup)
            QCOMPARE(::setegid(kClassGroup), 0);
        const auto restore = qScopeGuard([saved] { (void)::setegid(saved); });
        const QuizPtr quiz = makeQuiz(resultsFile);
        const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(),
                                                            ResultsSaving::Saver(saveHere));
        Told told;
        const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));
        ending.outcome = int(result.outcome);
        ending.file = result.file;
        studentGroup = ::getegid();
    }

    QCOMPARE(ending.outcome, int(ResultsSaving::Outcome::Recovered));
    QCOMPARE(ending.file, SideFiles::NumberedName(resultsFile, QStringLiteral("recovered"), 1));
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(ending.file).constData(), &st), 0);
    QCOMPARE(st.st_uid, studentId);
    QCOMPARE(st.st_gid, classGroup ? kClassGroup : studentGroup);
    QCOMPARE(st.st_mode & 07777, mode_t(recoveredMode));
    QCOMPARE(studentsOf(ending.file), QStringList{expected(kNewcomer)});
}

void tst_ResultsSaving::keptCopyTakesNoMoreDiskThanTheFile()
{
    // A results file that merges but does not read clean: a class, then a
    // newer writer's packet whose 64 MiB are a hole. Its kept copy keeps the
    // hole.
    const QByteArray given = saveResults(results(), {QStringLiteral("Cy")});
    QVERIFY(appendSparsePacket(results(), kNewerWritersRecord, qint64(64) * 1024 * 1024));
    const qint64 size = QFileInfo(results()).size();
    const QByteArray head = readAll(results()).left(given.size() + 15);
    struct stat original;
    QCOMPARE(::stat(QFile::encodeName(results()).constData(), &original), 0);
    const QuizPtr quiz = makeQuiz(results());
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    Told told;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));

    QVERIFY2(result.outcome == ResultsSaving::Outcome::Saved, qPrintable(told.shown.join(u'\n')));
    QCOMPARE(result.kept, SideFiles::NumberedName(results(), QStringLiteral("before"), 1));
    struct stat kept;
    QCOMPARE(::stat(QFile::encodeName(result.kept).constData(), &kept), 0);
    QCOMPARE(qint64(kept.st_size), size);
    QVERIFY2(kept.st_blocks <= original.st_blocks,
             qPrintable(QStringLiteral("%1 blocks kept for %2").arg(kept.st_blocks).arg(original.st_blocks)));
    QFile copy(result.kept);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.read(head.size()), head);
    QCOMPARE(copy.readAll(), QByteArray(size - head.size(), '\0'));
    QCOMPARE(studentsOf(results()), QStringList({expected(kNewcomer), expected(QStringLiteral("Cy"))}));
}

void tst_ResultsSaving::equalNamesAreToldApartOnce_data()
{
    QTest::addColumn<bool>("clean"); // else a newer writer's packet: the file is read and merged twice
    QTest::newRow("a file that reads clean") << true;
    QTest::newRow("a file that does not") << false;
}

void tst_ResultsSaving::equalNamesAreToldApartOnce()
{
    // The class holds a student of the newcomer's name: once merged, the
    // student from the file is told apart by " (2)", the attempt keeps its
    // name, however often the file was read.
    QFETCH(bool, clean);
    const QByteArray bytes = saveResults(results(), {kNewcomer});
    if (!clean)
        QVERIFY(writeAll(results(), withUnknownPacket(bytes)));
    const QuizPtr quiz = makeQuiz(results());
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    Told told;
    const studentRecordPtr student = addStudent(quiz, kNewcomer);

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, student);

    QCOMPARE(result.outcome, ResultsSaving::Outcome::Saved);
    QCOMPARE(student->Name, kNewcomer);
    QCOMPARE(studentNames(readResults(results())), QStringList({kNewcomer, kNewcomer + QStringLiteral(" (2)")}));
}

void tst_ResultsSaving::stickyFolderWithAnotherUsersResultsFile()
{
    // The class folder is shared the way /tmp is (anyone may add files, the
    // sticky bit lets only a file's owner replace it), and the results file
    // belongs to the teacher. The student's reader may not replace it: the
    // attempt goes beside it, the student is told why in plain words, and
    // nothing else of the save stays in the folder.
    OtherUser::Ids student;
    READER_SKIP_WITHOUT_OTHER_USER(student);
    const QString folder = OtherUser::MakeStickyFolder(m_dir->path(), QStringLiteral("class"));
    QVERIFY(!folder.isEmpty());
    const QString resultsFile = QDir(folder).filePath(QStringLiteral("Results.rlt"));
    const QByteArray before = saveResults(resultsFile, {QStringLiteral("Cy")});
    QCOMPARE(modeOf(resultsFile), mode_t(0644));

    const ChildProcess::Outcome child = ChildProcess::Run(kEndTheQuiz, {resultsFile}, {.asUser = student});
    QVERIFY2(child.Succeeded(), qPrintable(child.Describe()));
    const ChildEnding ending = ChildEnding::Read(child.output);

    QCOMPARE(readAll(resultsFile), before);
    QCOMPARE(ending.outcome, int(ResultsSaving::Outcome::Recovered));
    QCOMPARE(ending.file, SideFiles::NumberedName(resultsFile, QStringLiteral("recovered"), 1));
    QCOMPARE(studentsOf(ending.file), QStringList{expected(kNewcomer)});
    QCOMPARE(entriesOf(folder), QStringList({QFileInfo(ending.file).fileName(), QStringLiteral("Results.rlt")}));
    QCOMPARE(ending.told.size(), 1);
    const QString text = ending.told.first();
    QVERIFY2(text.startsWith(winTest::kTestWindow_ErrorSaving()), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("%1 belongs to another user, and its folder lets only the owner of a file "
                                          "replace it.")
                               .arg(resultsFile)),
             qPrintable(text));
}

void tst_ResultsSaving::refusedFolderSendsTheAttemptToTheUsersOwn_data()
{
    QTest::addColumn<bool>("planted"); // by another user before the quiz ended, else swapped in under the lock
    QTest::newRow("another user's link to a folder of root's alone") << true;
    QTest::newRow("the class folder swapped for a link under the lock") << false;
}

void tst_ResultsSaving::refusedFolderSendsTheAttemptToTheUsersOwn()
{
    // A link in the folder part of the results path that the reader must not
    // follow: nothing is made through it, and the attempt goes to the
    // user's own folder.
    QFETCH(bool, planted);
    OtherUser::Ids other;
    if (planted)
        READER_SKIP_WITHOUT_OTHER_USER(other);
    const QString shared = m_dir->filePath(QStringLiteral("shared"));
    const QString closed = m_dir->filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(QDir().mkpath(closed));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    QCOMPARE(::chmod(QFile::encodeName(closed).constData(), 0700), 0);
    const QString resultsFile = shared + QStringLiteral("/class/Results.rlt");
    QuizPtr quiz;
    if (planted) {
        const QByteArray secret = saveResults(closed + QStringLiteral("/Results.rlt"), {QStringLiteral("Cy")});
        QVERIFY(QFile::link(closed, shared + QStringLiteral("/class")));
        QVERIFY(OtherUser::Give(shared + QStringLiteral("/class"), other));
        quiz = makeQuiz(resultsFile);
    } else {
        // A results file of another quiz, so that the attempt must go to a
        // recovered file; the lock is taken, then the folder swapped.
        QVERIFY(QDir().mkpath(shared + QStringLiteral("/class")));
        saveForeignResults(resultsFile);
        quiz = makeQuiz(resultsFile);
        QVERIFY(quiz->LockResultsFile(0));
        QVERIFY(QFile::rename(shared + QStringLiteral("/class"), m_dir->filePath(QStringLiteral("moved"))));
        QVERIFY(QFile::link(closed, shared + QStringLiteral("/class")));
    }
    const QStringList closedBefore = entriesOf(closed);
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    Told told;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));

    QCOMPARE(entriesOf(closed), closedBefore);
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QCOMPARE(result.file, SideFiles::NumberedName(resultsFile, QStringLiteral("recovered"), 1,
                                                  ResultsSaving::OwnRecoveredFolder()));
    QCOMPARE(studentsOf(result.file), QStringList{expected(kNewcomer)});
    if (!planted)
        QCOMPARE(entriesOf(m_dir->filePath(QStringLiteral("moved"))), QStringList{QStringLiteral("Results.rlt")});
    QCOMPARE(told.shown.size(), 1);
    QVERIFY2(told.shown.first().contains(QDir::toNativeSeparators(result.file)), qPrintable(told.shown.first()));
}

void tst_ResultsSaving::keptCopyGoesBesideTheLockedFile()
{
    // The results file is a link of the user's own to the class's file,
    // which does not read clean: its original is kept beside it, not beside
    // the link.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("class"))));
    const QString classFile = m_dir->filePath(QStringLiteral("class/Results.rlt"));
    const QByteArray given = withUnknownPacket(saveResults(classFile, {QStringLiteral("Cy")}));
    QVERIFY(writeAll(classFile, given));
    const QString mine = m_dir->filePath(QStringLiteral("Mine.rlt"));
    QVERIFY(QFile::link(classFile, mine));
    const QuizPtr quiz = makeQuiz(mine);
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    Told told;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));

    QCOMPARE(result.outcome, ResultsSaving::Outcome::Saved);
    QCOMPARE(result.kept, SideFiles::NumberedName(classFile, QStringLiteral("before"), 1));
    QCOMPARE(readAll(result.kept), given);
    QCOMPARE(entriesOf(m_dir->path()), QStringList({QStringLiteral("class"), QStringLiteral("Mine.rlt")}));
    QCOMPARE(studentsOf(classFile), QStringList({expected(kNewcomer), expected(QStringLiteral("Cy"))}));
}

// --- The file under the lock

void tst_ResultsSaving::linkRepointedUnderTheLockIsNotMerged()
{
    // The results file is a link of the user's own to the class's file.
    const QString classFile = m_dir->filePath(QStringLiteral("Class.rlt"));
    const QString otherFile = m_dir->filePath(QStringLiteral("Other.rlt"));
    saveResults(classFile, {QStringLiteral("Cy")});
    const QByteArray other = saveResults(otherFile, {QStringLiteral("Zed")});
    QVERIFY(QFile::link(classFile, results()));
    const QuizPtr quiz = makeQuiz(results());
    const studentRecordPtr student = addStudent(quiz, kNewcomer);
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    Told told;

    // The lock is taken on the class's file; then the link is re-pointed.
    QVERIFY(quiz->LockResultsFile(0));
    QCOMPARE(quiz->LockedResultsPath(), QFileInfo(classFile).canonicalFilePath());
    QVERIFY(QFile::remove(results()));
    QVERIFY(QFile::link(otherFile, results()));

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, student);

    // What was merged is the file under the lock, the one that was replaced.
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Saved);
    QCOMPARE(studentsOf(classFile), QStringList({expected(kNewcomer), expected(QStringLiteral("Cy"))}));
    QCOMPARE(readAll(otherFile), other);
    QVERIFY2(told.shown.isEmpty(), qPrintable(told.shown.join(u'/')));
}

void tst_ResultsSaving::lockedFileIsReadOnceThroughItsFolder_data()
{
    // What another user puts at the results file's name under the reader's
    // lock, just before it reads the file (what is there before, the lock
    // itself refuses).
    QTest::addColumn<QString>("planted");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to a file of root's alone, put back later") << "link";
}

void tst_ResultsSaving::lockedFileIsReadOnceThroughItsFolder()
{
    // Nothing at the results file's name is followed or waited on: a FIFO
    // does not hang the reader (the child would be killed), and a file the
    // reader may read but the student may not never goes into the results
    // or a copy. The attempt goes to a recovered file.
    QFETCH(QString, planted);
    const QByteArray before = saveResults(results(), {QStringLiteral("Cy")});
    const QString closed = m_dir->filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkpath(closed));
    QCOMPARE(::chmod(QFile::encodeName(closed).constData(), 0700), 0);
    // Another class's results, which would merge and be kept.
    const QString secret = closed + QStringLiteral("/Secret.rlt");
    QVERIFY(writeAll(secret, withUnknownPacket(saveResults(secret, {QStringLiteral("Sy")}))));

    const ChildProcess::Outcome child =
        ChildProcess::Run(kEndTheQuizAfterASwap, {results(), planted, secret}, {}, 30000);
    QVERIFY2(child.Succeeded(), qPrintable(child.Describe()));
    const ChildEnding ending = ChildEnding::Read(child.output);

    QCOMPARE(ending.outcome, int(ResultsSaving::Outcome::Recovered));
    QCOMPARE(ending.file, SideFiles::NumberedName(results(), QStringLiteral("recovered"), 1));
    QCOMPARE(studentsOf(ending.file), QStringList{expected(kNewcomer)});
    QVERIFY(ending.kept.isEmpty());
    if (planted == QLatin1String("fifo"))
        QVERIFY(QFileInfo(results()).isFile() == false);
    else
        QCOMPARE(readAll(results()), before);
    // No file but the secret itself holds its student.
    for (const QString &name : entriesOf(m_dir->path())) {
        const QString path = m_dir->filePath(name);
        if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            QVERIFY2(!studentsOf(path).contains(expected(QStringLiteral("Sy"))), qPrintable(name));
    }
    QVERIFY(entriesOf(m_dir->path()).filter(QStringLiteral("(before")).isEmpty());
    QCOMPARE(ending.told.size(), 1);
    QVERIFY2(ending.told.first().startsWith(winTest::kTestWindow_AppendError()), qPrintable(ending.told.first()));
}

// --- Names made from the results file's

void tst_ResultsSaving::longNamesTakeEveryAttempt_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("242 bytes") << NameOfBytes(242, false);
    QTest::newRow("247 bytes, ideographs") << NameOfBytes(247, true);
    QTest::newRow("251 bytes") << NameOfBytes(251, false);
    QTest::newRow("255 bytes") << NameOfBytes(255, false);
    QTest::newRow("255 bytes, ideographs") << NameOfBytes(255, true);
}

void tst_ResultsSaving::longNamesTakeEveryAttempt()
{
    // A results file whose name leaves no room for " (recovered 1)" or
    // ".lock": the names made from it give way, and it takes every
    // attempt as a short one does.
    QFETCH(QString, name);
    const QString resultsFile = m_dir->filePath(name);
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), ResultsSaving::Saver(saveHere));
    const Told told;
    const auto everything = [this] {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };

    // Two students, one after the other: both in the results file, and
    // nothing left beside it -- no lock, no recovered or temporary file.
    for (const QString &student : {QStringLiteral("Cy"), QStringLiteral("Di")}) {
        const QuizPtr quiz = makeQuiz(resultsFile);
        const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, student));
        QCOMPARE(result.outcome, ResultsSaving::Outcome::Saved);
        QCOMPARE(everything(), QStringList{name});
    }
    QCOMPARE(studentsOf(resultsFile), (QStringList{expected(QStringLiteral("Di")), expected(QStringLiteral("Cy"))}));
    QVERIFY2(told.shown.isEmpty(), qPrintable(told.shown.join(u'\n')));

    // A results file that merges but does not read clean is kept beside it
    // before it is replaced.
    const QByteArray unclean = withUnknownPacket(readAll(resultsFile));
    QVERIFY(writeAll(resultsFile, unclean));
    QuizPtr quiz = makeQuiz(resultsFile);
    ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, QStringLiteral("Ed")));
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Saved);
    QCOMPARE(result.kept, SideFiles::NumberedName(resultsFile, QStringLiteral("before"), 1));
    QCOMPARE(readAll(result.kept), unclean);
    QCOMPARE(studentsOf(resultsFile).size(), 3);

    // A file the results file's name carries that is refused: the attempt
    // stays in its recovered file, whose name fits.
    QVERIFY(QFile::remove(result.kept));
    const QuizPtr quizFile = makeQuiz(resultsFile);
    quizFile->QuizFile = resultsFile;
    quizFile->SaveQuiz(nullptr);
    const QByteArray refused = readAll(resultsFile);
    quiz = makeQuiz(resultsFile);
    const NamesMade madeThen(m_dir->path());
    result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    const QString recovered = SideFiles::NumberedName(resultsFile, QStringLiteral("recovered"), 1);
    QCOMPARE(result.file, recovered);
    // Written whole under a temporary name first, which says what it holds
    // as the recovered file's does.
    const QStringList namesMade = madeThen.Names();
    const QStringList temporary = namesMade.filter(QRegularExpression(QStringLiteral("\\.Temp\\d{12}$")));
    QVERIFY2(temporary.size() == 1, qPrintable(namesMade.join(u'|')));
    QVERIFY2(temporary.first().contains(QRegularExpression(QStringLiteral(" \\(recovered\\)\\.rlt\\.Temp\\d{12}$"))),
             qPrintable(temporary.first()));
    QVERIFY2(name.startsWith(temporary.first().section(QStringLiteral(" (recovered).rlt.Temp"), 0, 0)),
             qPrintable(temporary.first()));
    for (const QString &made : namesMade)
        QVERIFY2(QFile::encodeName(made).size() <= 255 && made != name, qPrintable(made));
    QCOMPARE(studentsOf(recovered), QStringList{expected(kNewcomer)});
    QCOMPARE(readAll(resultsFile), refused);
    QStringList left = everything();
    QStringList expectedLeft{name, FilePlatform::NameOf(recovered)};
    left.sort();
    expectedLeft.sort();
    QCOMPARE(left, expectedLeft);

    // Each name made is a whole name the system takes: its label and the
    // extension whole after a beginning of the results file's name.
    const QList<std::pair<QString, QString>> made = {
        {recovered, QStringLiteral(" (recovered 1).rlt")},
        {SideFiles::NumberedName(resultsFile, QStringLiteral("before"), 12), QStringLiteral(" (before 12).rlt")},
        {ResultsFileLock::LockFileFor(resultsFile), QStringLiteral(".lock")}};
    for (const auto &[path, tail] : made) {
        const QString madeName = FilePlatform::NameOf(path);
        QVERIFY2(QFile::encodeName(madeName).size() <= 255, qPrintable(madeName));
        QVERIFY2(madeName.endsWith(tail), qPrintable(madeName));
        QVERIFY2(name.startsWith(madeName.chopped(tail.size())), qPrintable(madeName));
    }
}

// --- What the student and the teacher are told

void tst_ResultsSaving::aFailedSaveWritesItsStackOnce_data()
{
    QTest::addColumn<bool>("sessionEnded"); // no box is shown: it goes to standard error
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    const QString results = QStringLiteral("<results>: ");
    QTest::newRow("a full volume, at the session's end")
        << true << int(Call::Write) << ENOSPC << results + "write failed: No space left on device (error 28)";
    QTest::newRow("a folder made read-only, at the session's end")
        << true << int(Call::Open) << EROFS << "open failed: Read-only file system (error 30)";
    QTest::newRow("a full volume, the box shown")
        << false << int(Call::Write) << ENOSPC << results + "write failed: No space left on device (error 28)";
}

void tst_ResultsSaving::aFailedSaveWritesItsStackOnce()
{
    // The save fails once the attempt is on disk; where the failure was
    // raised goes to standard error once, whether the box is shown or, the
    // session ended, goes there itself; and the reason names the file.
    QFETCH(bool, sessionEnded);
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(QString, reason);
    reason.replace(QStringLiteral("<results>"), results());

    saveResults(results(), {QStringLiteral("Cy")});
    const QuizPtr quiz = makeQuiz(results());
    const studentRecordPtr student = addStudent(quiz, kNewcomer);
    std::optional<Told> told;
    if (!sessionEnded)
        told.emplace();
    ReaderHooks::SetSessionEnding(sessionEnded);
    const auto sessionGoesOn = qScopeGuard([] { ReaderHooks::SetSessionEnding(false); });
    // The save as the program runs it, failing in the system call; where
    // its failure was raised is noted.
    QStringList stack;
    std::optional<FilePlatform::ScopedFault> fault;
    int hits = 0;
    const ResultsSaving::Saver program = ResultsSaving::SaveRunner();
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), [&](const QuizPtr &q) {
        fault.emplace(Call(call), error, 0, 1);
        const auto count = qScopeGuard([&] {
            hits = fault->Hits();
            fault.reset();
        });
        try {
            program(q);
        } catch (const RuntimeException &e) {
            stack = e.Stack();
            throw;
        }
    });
    QString written;
    ResultsSaving::Result result;
    {
        const StandardError standardError;
        result = ResultsSaving::MergeAndSave(quiz, student);
        written = standardError.Text();
    }
    QCOMPARE(hits, 1);
    QVERIFY(!stack.isEmpty());
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Recovered);
    QCOMPARE(written.count(stack.first()), 1);
    QCOMPARE(written.count(stack.last()), 1);
    const QString shown = sessionEnded ? written : told->shown.join(u'\n');
    QCOMPARE(shown.count(winTest::kTestWindow_ErrorSaving()), 1);
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(result.file)), qPrintable(shown));
}

void tst_ResultsSaving::theLogSaysWhenTheAttemptIsMerged()
{
    // The attempt's own file is on disk until the attempt is in the results
    // file; the log says when it went, so that a reader killed in between
    // is told apart from one that finished.
    saveResults(results(), {QStringLiteral("Cy")});
    const QuizPtr quiz = makeQuiz(results());
    const Told told;
    const QString recovered = SideFiles::NumberedName(results(), QStringLiteral("recovered"), 1);
    bool copyAtTheSave = false;
    const ScopedReplacement<ResultsSaving::Saver> watched(ResultsSaving::SaveRunner(), [&](const QuizPtr &q) {
        copyAtTheSave = QFileInfo::exists(recovered);
        saveHere(q);
    });
    QuizLogLines log;

    const ResultsSaving::Result result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));

    QCOMPARE(result.outcome, ResultsSaving::Outcome::Saved);
    QVERIFY(copyAtTheSave);
    QVERIFY(!QFileInfo::exists(recovered));
    const QString onDisk = QStringLiteral("the attempt is on disk: ") + recovered;
    const QString merged = QStringLiteral("the attempt is merged into %1; its copy %2 is removed").arg(results(), recovered);
    QVERIFY2(log.lines.contains(onDisk) && log.lines.contains(merged), qPrintable(log.lines.join(u'\n')));
    QVERIFY(log.lines.indexOf(onDisk) < log.lines.indexOf(merged));
}

void tst_ResultsSaving::aClassmatesFileAtTheCopysNameIsLeftAlone()
{
    // Between the save and the removal of the attempt's own file, a
    // classmate's file takes its name: it stays, standard error says so,
    // and the log does not say the copy was removed.
    saveResults(results(), {QStringLiteral("Cy")});
    const QuizPtr quiz = makeQuiz(results());
    const Told told;
    const QString recovered = SideFiles::NumberedName(results(), QStringLiteral("recovered"), 1);
    bool swapped = false;
    const ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), [&](const QuizPtr &q) {
        saveHere(q);
        swapped = QFile::rename(recovered, m_dir->filePath(QStringLiteral("moved away")))
            && writeAll(recovered, "a classmate's file");
    });
    QuizLogLines log;
    QString written;
    ResultsSaving::Result result;
    {
        const StandardError standardError;
        result = ResultsSaving::MergeAndSave(quiz, addStudent(quiz, kNewcomer));
        written = standardError.Text();
    }

    QVERIFY(swapped);
    QCOMPARE(result.outcome, ResultsSaving::Outcome::Saved);
    QCOMPARE(readAll(recovered), QByteArray("a classmate's file"));
    QVERIFY2(written.contains(recovered + QStringLiteral(" now carries another file, which was left alone")),
             qPrintable(written));
    QVERIFY2(!written.contains(QStringLiteral("Stale file handle")), qPrintable(written));
    QVERIFY2(!log.lines.join(u'\n').contains(QStringLiteral("is removed")), qPrintable(log.lines.join(u'\n')));
    QVERIFY(told.shown.isEmpty());
}

READER_TEST_MAIN(tst_ResultsSaving)
#include "tst_resultssaving.moc"
