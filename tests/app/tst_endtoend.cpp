// One quiz from end to end, with the real application object and its event
// loop: an automation file starts the example quiz, the student answers one
// question, presses Done and ends the quiz anyway, and the application quits
// by itself with exit status 0. The results file and the text results file
// are then read back. The end of the quiz's time and the end of the session
// (a signal, in this process and to the built program) save the attempt too,
// into a recovered file at once when another reader holds the results file's
// lock.

#include "ApplicationTestMain.h"
#include "MemoryStream.h"
#include "ModalDialogs.h"
#include "OtherReader.h"
#include "QuizNameBytes.h"
#include "ResultsFiles.h"

#include "app/App.h"
#include "app/Automation.h"
#include "app/SessionSignals.h"
#include "app/TestWindowPlug.h"
#include "app/winMainWindow.h"
#include "common/GeneralWidgets.h"
#include "common/RuntimeException.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "controls/Ticks.h"
#include "files/BSpacket.h"
#include "files/FilePlatform.h"
#include "files/PacketCodes.h"
#include "files/ResultsFileLock.h"
#include "files/SideFiles.h"
#include "model/Quiz.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/ResultsSaving.h"
#include "testwindow/winTest.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ResultsFiles;

namespace {

// How long a reader may take to exit once its session ends, whatever it
// still has to do: a log-out does not wait for long.
constexpr int kSessionEndsWithinMs = 15000;

// Runs the application's event loop until it quits; a run that does not end
// fails with 99 instead of hanging the test.
int runApplication(const QString &ini)
{
    QTimer tooLong;
    tooLong.setSingleShot(true);
    QObject::connect(&tooLong, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    tooLong.start(30000);
    QMetaObject::invokeMethod(App::Instance(), [ini] { App::Instance()->Launch({ini}); }, Qt::QueuedConnection);
    return App::exec();
}

// The built program, in folder, with the runtime and configuration folders
// of its own, on the offscreen platform, writing the milestones of its quiz.
void startReader(QProcess &reader, const QString &folder, const QStringList &arguments)
{
    const QDir dir(folder);
    dir.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("gladeowl.quiz.info=true"));
    // Each line with the seconds since the reader started.
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                       QStringLiteral("[%{time process}] %{if-category}%{category}: %{endif}%{message}"));
    reader.setProcessEnvironment(environment);
    reader.setWorkingDirectory(folder);
    reader.start(QStringLiteral(READER_EXECUTABLE), arguments);
}

// Reads the reader's standard error until it holds text; false when the
// reader ended or the time passed first.
bool waitForOutput(QProcess &reader, QByteArray &output, const QByteArray &text)
{
    const QDeadlineTimer deadline(30000);
    while (!output.contains(text)) {
        if (reader.state() != QProcess::Running || deadline.hasExpired())
            return false;
        reader.waitForReadyRead(100);
        output += reader.readAllStandardError();
    }
    return true;
}

// The seconds since the reader started at which it wrote the log line that
// holds text ("[   1.234] gladeowl.quiz: ..."); -1 when it did not.
double loggedAt(const QByteArray &output, const QByteArray &text)
{
    for (const QByteArray &line : output.split('\n')) {
        if (line.contains(text) && line.startsWith('['))
            return line.mid(1, line.indexOf(']') - 1).trimmed().toDouble();
    }
    return -1;
}

// Rows of results files' names that leave no room for ".lock" or
// " (recovered 1)", for a table of the column "name".
void longNameRows()
{
    QTest::newRow("242 bytes") << NameOfBytes(242, false);
    QTest::newRow("247 bytes, ideographs") << NameOfBytes(247, true);
    QTest::newRow("255 bytes") << NameOfBytes(255, false);
}

// Files named "... (recovered N)...", anywhere under folder.
QStringList recoveredFilesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (QFileInfo(file).fileName().contains(QLatin1String("(recovered")))
            found << file;
    }
    return found;
}

// Everything in folder, sorted: files, folders, links, hidden or not.
QStringList everythingIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The quiz file quiz (bytes) with the name name instead of its own.
QByteArray quizNamed(const QByteArray &quiz, const QByteArray &name)
{
    MemoryStream read(quiz);
    const QByteArray header = read.stream.readPString();
    if (read.stream.readPacket().code != PacketCodes::kQuizName)
        return QByteArray();
    MemoryStream named;
    named.stream.writePString(header);
    named.stream.writePacket(BSpacket::MakeString(PacketCodes::kQuizName, name));
    return named.bytes() + quiz.mid(read.binary->Position());
}

} // namespace

class tst_EndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void twoAttemptsIntoOneResultsFile();
    void aResultsFileOfAnotherQuizIsLeftAlone();
    void aTimeOutSavesBeforeItsMessage();
    void aTimeLimitBeyondOneByteRunsInFull();
    void theSessionEndsWhileAQuestionIsOpen();
    void theProgramSavesTheQuizWhenTheSessionEnds_data();
    void theProgramSavesTheQuizWhenTheSessionEnds();
    void theProgramSavesWhenTheTimeRunsOut();
    void theProgramWithoutAQuizQuitsCleanlyWhenTheSessionEnds();
    void theSessionEndsTheWaitForAnotherReadersLock_data();
    void theSessionEndsTheWaitForAnotherReadersLock();
    void aKillDuringASlowMergeLeavesTheAttempt_data();
    void aKillDuringASlowMergeLeavesTheAttempt();
    void aClassLoggedOutAtOnceMergesEveryAttempt();
    void aLongResultsFileNameTakesEveryAttempt_data();
    void aLongResultsFileNameTakesEveryAttempt();
    void aFileAtTheLocksNameThatIsNoLockIsLeftAlone_data();
    void aFileAtTheLocksNameThatIsNoLockIsLeftAlone();
    void aNameThatItsMadeNamesWouldTakeHasEveryStudentOnce_data();
    void aNameThatItsMadeNamesWouldTakeHasEveryStudentOnce();
    void aQuizNameOfAnyBytesHasEveryStudentOnce_data();
    void aQuizNameOfAnyBytesHasEveryStudentOnce();

private:
    // An automation file for the example quiz in folder (which holds a copy
    // of it): the usual keys of automationFile, then the extra lines, which
    // override them.
    static QString automationFileIn(const QString &folder, const QString &student, const QByteArray &extra);
    // Starts the built program in folder on a copy of the example quiz,
    // with the usual automation keys and extra, and waits until its quiz is
    // running; false when it does not get there (output holds what the
    // program wrote).
    bool startQuizInProgram(QProcess &reader, const QString &folder, const QString &student,
                            const QByteArray &extra, QByteArray &output);
    // The answer to the first fill-in-the-blank question of the built page.
    void answerOneQuestion(winTest *window);
    // Every message and question the reader shows, answered as a student
    // who ends the quiz anyway, without running the dialogs.
    void answerWithoutDialogs();
    // Runs one student's quiz of the built program, in a session folder of
    // its own, into the results file results, ended by the session's end as
    // a lab's reset does; whether it exited as it should. output receives
    // what it wrote. The extra lines of the automation file come last.
    bool endOneQuizInProgram(const QString &results, const QString &student, QByteArray *output,
                             const QByteArray &extra = QByteArray());
    // The automation file of one attempt, in the test's folder beside a copy
    // of the example quiz.
    QString automationFile(const QString &student);
    // Starts the application with the automation file and takes the quiz as
    // a student would; the application's exit status.
    int takeQuiz(const QString &ini);

    QTemporaryDir m_dir;
    QStringList m_shown;
    // The question answered in the last attempt, by its number in the quiz.
    qint32 m_answered = 0;
};

void tst_EndToEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::copy(QStringLiteral(READER_EXAMPLES_SOURCE_DIR "/every-question-type.qiz"),
                        m_dir.filePath(QStringLiteral("every-question-type.qiz"))));
    TestWindowPlug::Install();
    answerWithoutDialogs();
}

void tst_EndToEnd::answerWithoutDialogs()
{
    General::SetDialogRunner([this](QMessageBox &box) {
        m_shown << box.text() + QLatin1Char('|') + box.informativeText();
        const QList<QAbstractButton *> buttons = box.buttons();
        for (QAbstractButton *button : buttons) {
            if (button->text() == QLatin1String("End Quiz Anyway")) {
                button->click();
                return;
            }
        }
        if (!buttons.isEmpty())
            buttons.first()->click();
    });
}

void tst_EndToEnd::cleanupTestCase()
{
    General::SetDialogRunner(nullptr);
}

void tst_EndToEnd::init()
{
    Automation::ResetToDefaults();
    m_shown.clear();
    m_answered = 0;
}

QString tst_EndToEnd::automationFile(const QString &student)
{
    return automationFileIn(m_dir.path(), student, {});
}

int tst_EndToEnd::takeQuiz(const QString &ini)
{
    // Once the page is built: the answer to the first fill-in-the-blank
    // question, then Done.
    QTimer student;
    bool done = false;
    connect(&student, &QTimer::timeout, this, [&] {
        winTest *window = winTest::Existing();
        if (done || !window || !window->PageBuilt())
            return;
        done = true;
        answerOneQuestion(window);
        QTest::mouseClick(window->btnDone, Qt::LeftButton);
    });
    student.start(20);
    return runApplication(ini);
}

void tst_EndToEnd::twoAttemptsIntoOneResultsFile()
{
    const QString results = m_dir.filePath(QStringLiteral("Results.rlt"));
    const QString line = m_dir.filePath(QStringLiteral("line.txt"));

    QCOMPARE(takeQuiz(automationFile(QStringLiteral("Dana Example"))), 0);
    QVERIFY(m_answered > 0);
    QuizPtr saved = readResults(results);
    QCOMPARE(studentNames(saved), QStringList{QStringLiteral("Dana Example")});
    QCOMPARE(saved->Students.at(1)->TAAnswerGiven(m_answered), QStringLiteral("Danube"));
    QByteArray text = readAll(line);
    QCOMPARE(text.count('\n'), 1);
    QCOMPARE(text.split('\t').size(), 6);
    QVERIFY(text.contains("\tDana Example\t"));
    // Only the warning about the unanswered questions was shown.
    QCOMPARE(m_shown.size(), 1);
    QVERIFY(m_shown.first().startsWith(QStringLiteral("Unanswered Questions Warning|")));

    Automation::ResetToDefaults();
    QCOMPARE(takeQuiz(automationFile(QStringLiteral("Eli Example"))), 0);
    saved = readResults(results);
    QCOMPARE(studentNames(saved), (QStringList{QStringLiteral("Eli Example"), QStringLiteral("Dana Example")}));
    QCOMPARE(saved->Students.at(1)->TAAnswerGiven(m_answered), QStringLiteral("Danube"));
    text = readAll(line);
    QCOMPARE(text.count('\n'), 1);
    QCOMPARE(text.split('\t').size(), 6);
    QVERIFY(text.contains("\tEli Example\t"));
}

void tst_EndToEnd::aResultsFileOfAnotherQuizIsLeftAlone()
{
    const QString results = m_dir.filePath(QStringLiteral("Results.rlt"));
    QFile::remove(results);
    saveForeignResults(results);
    const QByteArray before = readAll(results);

    QCOMPARE(takeQuiz(automationFile(QStringLiteral("Dana Example"))), 0);
    QCOMPARE(readAll(results), before);
    const QString recovered = m_dir.filePath(QStringLiteral("Results (recovered 1).rlt"));
    const QuizPtr saved = readResults(recovered);
    QCOMPARE(studentNames(saved), QStringList{QStringLiteral("Dana Example")});
    QCOMPARE(saved->Students.at(1)->TAAnswerGiven(m_answered), QStringLiteral("Danube"));
    QCOMPARE(m_shown.size(), 2);
    QVERIFY(m_shown.last().startsWith(QStringLiteral("Error Appending to Results File\n\n")));
    QVERIFY(m_shown.last().contains(QDir::toNativeSeparators(recovered)));
    QCOMPARE(readAll(m_dir.filePath(QStringLiteral("line.txt"))).count('\n'), 1);
}

QString tst_EndToEnd::automationFileIn(const QString &folder, const QString &student, const QByteArray &extra)
{
    const QString ini = QDir(folder).filePath(QStringLiteral("lab.INI"));
    const QByteArray text = "[gladeOwlReaderAutomation]\n"
                            "QuizPath = every-question-type.qiz\n"
                            "ResultsPath = Results.rlt\n"
                            "StudentName = " + student.toUtf8() + "\n"
                            "AutoStart = Y\n"
                            "ExistingResultsFileBehavior = 1\n"
                            "TextResultsPath = line.txt\n"
                            "AutoTerminate = Y\n"
                            "ShowResults = N\n"
                            "HideDesktop = N\n" + extra;
    return writeAll(ini, text) ? ini : QString();
}

bool tst_EndToEnd::endOneQuizInProgram(const QString &results, const QString &student, QByteArray *output,
                                       const QByteArray &extra)
{
    QTemporaryDir session;
    QProcess reader;
    if (!session.isValid()
        || !startQuizInProgram(reader, session.path(), student,
                               "ResultsPath = " + results.toUtf8() + "\nTimeLimit = 60\nAutoTerminate = N\n" + extra,
                               *output))
        return false;
    ::kill(pid_t(reader.processId()), SIGTERM);
    const bool ended = reader.waitForFinished(kSessionEndsWithinMs);
    *output += reader.readAllStandardError();
    return ended && reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0;
}

bool tst_EndToEnd::startQuizInProgram(QProcess &reader, const QString &folder, const QString &student,
                                      const QByteArray &extra, QByteArray &output)
{
    const QString quiz = QStringLiteral("every-question-type.qiz");
    if (!QFile::copy(m_dir.filePath(quiz), QDir(folder).filePath(quiz)))
        return false;
    const QString ini = automationFileIn(folder, student, extra);
    if (ini.isEmpty())
        return false;
    startReader(reader, folder, {ini});
    return reader.waitForStarted() && waitForOutput(reader, output, "gladeowl.quiz: the quiz is running");
}

void tst_EndToEnd::answerOneQuestion(winTest *window)
{
    for (QuestionContainer *panel : std::as_const(window->Containers)) {
        if (panel->mQuestion->questionType == questionRecord::FillInTheBlank) {
            m_answered = panel->mQuestion->index;
            QTest::keyClicks(panel->fldAnswer->findChild<QLineEdit *>(), QStringLiteral("Danube"));
            return;
        }
    }
}

void tst_EndToEnd::aTimeOutSavesBeforeItsMessage()
{
    // The real dialogs, each in its own exec().
    General::SetDialogRunner(nullptr);
    const auto restore = qScopeGuard([this] { answerWithoutDialogs(); });
    qint64 now = 0;
    Ticks::ScopedClock clock([&] { return now * 60 / 1'000'000; });
    const QString results = m_dir.filePath(QStringLiteral("Results.rlt"));
    const QString line = m_dir.filePath(QStringLiteral("line.txt"));
    QFile::remove(results);
    QFile::remove(line);

    // Once the page is built, one answer; then the minute runs out.
    QTimer student;
    connect(&student, &QTimer::timeout, this, [&] {
        winTest *window = winTest::Existing();
        if (now != 0 || !window || !window->PageBuilt())
            return;
        answerOneQuestion(window);
        now = 61'000'000;
    });
    student.start(20);
    QStringList shown;
    QStringList savedAtMessage;
    QByteArray lineAtMessage;
    WhenModalShows<QMessageBox> answering([&](QMessageBox *box) {
        shown << box->text();
        savedAtMessage = savedStudents(results);
        lineAtMessage = readAll(line);
        clickButton(box, QStringLiteral("OK"));
    }, 2);

    QCOMPARE(runApplication(automationFileIn(m_dir.path(), QStringLiteral("Fay Example"), "TimeLimit = 1\n")), 0);
    QCOMPARE(shown, QStringList{QStringLiteral("Time Limit Expired")});
    // While the message waited, the attempt was in the results file already.
    QCOMPARE(savedAtMessage, QStringList{QStringLiteral("Fay Example")});
    QVERIFY(lineAtMessage.contains("\tFay Example\t"));
    QVERIFY(m_answered > 0);
    QCOMPARE(readResults(results)->Students.at(1)->TAAnswerGiven(m_answered), QStringLiteral("Danube"));
}

void tst_EndToEnd::aTimeLimitBeyondOneByteRunsInFull()
{
    // The results file keeps the quiz's limit in one signed byte: it holds
    // 127 minutes, the largest it can, while the quiz runs its 200.
    qint64 now = 0;
    Ticks::ScopedClock clock([&] { return now * 60 / 1'000'000; });
    const QString results = m_dir.filePath(QStringLiteral("Results.rlt"));
    QFile::remove(results);

    // Once the page is built: the allowance, and the count-down 127 minutes
    // and 2 seconds on; then the clock moves past the 200 minutes.
    qint32 allowed = 0;
    qint32 limitOfTheRunningQuiz = 0;
    QString lineAfter127Minutes;
    bool endedAfter127Minutes = true;
    QTimer student;
    connect(&student, &QTimer::timeout, this, [&] {
        winTest *window = winTest::Existing();
        if (now != 0 || !window || !window->PageBuilt())
            return;
        QuizInfoBlock *header = window->QuizInfoBlock1;
        allowed = header->TimeLimitLength;
        limitOfTheRunningQuiz = window->TheQuiz->timeLimit;
        now = (127 * 60 + 2) * 1'000'000LL;
        header->UpdateTimeRemaining();
        lineAfter127Minutes = header->lblTimeRemaining ? header->lblTimeRemaining->text() : QString();
        endedAfter127Minutes = window->HasEndedQuiz || !header->TimerRunning();
        now = (200 * 60 + 1) * 1'000'000LL;
    });
    student.start(20);

    QCOMPARE(runApplication(automationFileIn(m_dir.path(), QStringLiteral("Kim Example"), "TimeLimit = 200\n")), 0);
    QCOMPARE(limitOfTheRunningQuiz, 200);
    QCOMPARE(allowed, 200 * 60);
    QVERIFY(!endedAfter127Minutes);
    QCOMPARE(lineAfter127Minutes, QStringLiteral("Time Remaining: 72 minutes, 58 seconds"));
    // The time ran out only after the 200 minutes.
    QCOMPARE(m_shown.size(), 1);
    QVERIFY(m_shown.first().startsWith(QStringLiteral("Time Limit Expired|")));
    const QuizPtr saved = readResults(results);
    QCOMPARE(studentNames(saved), QStringList{QStringLiteral("Kim Example")});
    QCOMPARE(saved->timeLimit, 127);
    QCOMPARE(saved->period, 1);
}

void tst_EndToEnd::theSessionEndsWhileAQuestionIsOpen()
{
    const SessionSignals session;
    QVERIFY(session.IsInstalled());
    General::SetDialogRunner(nullptr);
    const auto restore = qScopeGuard([this] {
        // The end of the session left the dialogs to standard error.
        General::InstallDialogHandlers();
        answerWithoutDialogs();
    });
    const QString results = m_dir.filePath(QStringLiteral("Results.rlt"));
    QFile::remove(results);

    QStringList shown;
    bool stillOpenAfterTheSignal = false;
    WhenModalShows<QMessageBox> answering([&](QMessageBox *box) {
        shown << box->text();
        ::raise(SIGTERM);
        stillOpenAfterTheSignal = box->isVisible();
    }, 2);

    // The student answers one question and presses Done; the warning about
    // the unanswered questions waits, and the session ends. Without the
    // session's end the reader would neither save nor quit.
    QCOMPARE(takeQuiz(automationFileIn(m_dir.path(), QStringLiteral("Gil Example"), "AutoTerminate = N\n")), 0);
    QCOMPARE(shown, QStringList{QStringLiteral("Unanswered Questions Warning")});
    // The signal's handler only wrote to the pipe: the dialog closed later,
    // on the user-interface thread.
    QVERIFY(stillOpenAfterTheSignal);
    QCOMPARE(savedStudents(results), QStringList{QStringLiteral("Gil Example")});
    QCOMPARE(readResults(results)->Students.at(1)->TAAnswerGiven(m_answered), QStringLiteral("Danube"));
    QVERIFY(readAll(m_dir.filePath(QStringLiteral("line.txt"))).contains("\tGil Example\t"));
    QVERIFY(!winTest::Existing());
    QCOMPARE(winMainWindow::Existing(), nullptr);
}

void tst_EndToEnd::theProgramSavesTheQuizWhenTheSessionEnds_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM (log-out, shut-down)") << int(SIGTERM);
    QTest::newRow("SIGHUP (the terminal goes)") << int(SIGHUP);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
}

void tst_EndToEnd::theProgramSavesTheQuizWhenTheSessionEnds()
{
    QFETCH(int, signal);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString results = folder.filePath(QStringLiteral("Results.rlt"));
    // The quiz would run for an hour, and the reader would then show the
    // start window again.
    QProcess reader;
    QByteArray output;
    QVERIFY2(startQuizInProgram(reader, folder.path(), QStringLiteral("Hal Example"),
                                "TimeLimit = 60\nAutoTerminate = N\n", output),
             output.constData());
    QVERIFY(!QFileInfo::exists(results));

    QCOMPARE(::kill(pid_t(reader.processId()), signal), 0);
    QVERIFY(reader.waitForFinished(30000));
    output += reader.readAllStandardError();
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
    QVERIFY2(output.contains("gladeowl.quiz: the session ends"), output.constData());
    QCOMPARE(savedStudents(results), QStringList{QStringLiteral("Hal Example")});
    QVERIFY(readAll(folder.filePath(QStringLiteral("line.txt"))).contains("\tHal Example\t"));
    QVERIFY(!QFileInfo::exists(ResultsFileLock::LockFileFor(results)));
    // Written as at every quit: the name of the student who started last.
    QCOMPARE(readAll(folder.filePath(QStringLiteral("config/gladeOwl Reader Prefs"))), QByteArray("Hal Example\n"));
}

void tst_EndToEnd::theProgramSavesWhenTheTimeRunsOut()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString results = folder.filePath(QStringLiteral("Results.rlt"));
    // A quiz of one minute that nobody answers; after it, the reader would
    // show the start window again.
    QProcess reader;
    QByteArray output;
    QVERIFY2(startQuizInProgram(reader, folder.path(), QStringLiteral("Ida Example"),
                                "TimeLimit = 1\nAutoTerminate = N\n", output),
             output.constData());
    QVERIFY(!QFileInfo::exists(results));

    // The time runs out: the attempt is saved while "Time Limit Expired"
    // still waits for a click that never comes.
    const QDeadlineTimer deadline(120000);
    while (!QFileInfo::exists(results) && reader.state() == QProcess::Running && !deadline.hasExpired())
        reader.waitForFinished(200);
    QCOMPARE(reader.state(), QProcess::Running);
    // The results file first, then the text results line.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return savedStudents(results) == QStringList{QStringLiteral("Ida Example")}
                && readAll(folder.filePath(QStringLiteral("line.txt"))).contains("\tIda Example\t");
        },
        10000));
    QVERIFY(!reader.waitForFinished(500)); // still waiting for the student

    // The session then ends: the attempt is not saved a second time.
    QCOMPARE(::kill(pid_t(reader.processId()), SIGTERM), 0);
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
    QCOMPARE(savedStudents(results), QStringList{QStringLiteral("Ida Example")});
}

void tst_EndToEnd::theProgramWithoutAQuizQuitsCleanlyWhenTheSessionEnds()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess reader;
    startReader(reader, folder.path(), {});
    QVERIFY(reader.waitForStarted());
    // Up and listening for documents: its socket is there.
    const QString socket = folder.filePath(QStringLiteral("runtime"));
    QVERIFY(QTest::qWaitFor([&] { return !QDir(socket).isEmpty(QDir::System | QDir::Files); }, 30000));

    QCOMPARE(::kill(pid_t(reader.processId()), SIGTERM), 0);
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
    // The preferences were written as at a normal close.
    QCOMPARE(readAll(folder.filePath(QStringLiteral("config/gladeOwl Reader Prefs"))), QByteArray("\n"));
}

void tst_EndToEnd::theSessionEndsTheWaitForAnotherReadersLock_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM (log-out, shut-down)") << int(SIGTERM);
    QTest::newRow("SIGHUP (the terminal goes)") << int(SIGHUP);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
}

void tst_EndToEnd::theSessionEndsTheWaitForAnotherReadersLock()
{
    // Another reader holds the results file's lock for as long as it runs.
    // The built program's quiz of three seconds runs out, and its save waits
    // for the lock; the session ends during that wait. The attempt is on
    // disk already, in a recovered file beside the results file: the reader
    // waits for the lock no longer than the end of a session allows, then
    // exits, its attempt left in that file, the message saying why, while
    // the other reader still holds the lock.
    QFETCH(int, signal);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString results = folder.filePath(QStringLiteral("Results.rlt"));
    {
        const QuizPtr quiz = readResults(m_dir.filePath(QStringLiteral("every-question-type.qiz")));
        quiz->timeLimit = 3;
        quiz->period = 0; // seconds
        quiz->QuizFile = folder.filePath(QStringLiteral("three seconds.qiz"));
        quiz->SaveQuiz(nullptr);
    }
    QString why;
    const pid_t holder = OtherReader::HoldTheLock(results, &why);
    QVERIFY2(holder > 0, qPrintable(why));
    const auto stopHolder = qScopeGuard([holder] { OtherReader::Stop(holder); });

    QProcess reader;
    QByteArray output;
    QVERIFY2(startQuizInProgram(reader, folder.path(), QStringLiteral("Jo Example"),
                                "QuizPath = three seconds.qiz\nAutoTerminate = N\n", output),
             output.constData());
    QVERIFY2(waitForOutput(reader, output, "gladeowl.quiz: another reader holds the results file's lock"),
             output.constData());
    const QString recovered = folder.filePath(QStringLiteral("Results (recovered 1).rlt"));
    QVERIFY2(output.contains("gladeowl.quiz: the attempt is on disk: " + recovered.toLocal8Bit()), output.constData());

    QCOMPARE(::kill(pid_t(reader.processId()), signal), 0);
    // A session that must end is not kept waiting: the reader is gone well
    // within what a log-out gives it.
    QVERIFY2(reader.waitForFinished(kSessionEndsWithinMs), "still waiting");
    output += reader.readAllStandardError();
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
    QVERIFY2(output.contains("the session ended while another reader kept the results file busy"),
             output.constData());
    // Where the attempt is, without a call stack: this is no error.
    QVERIFY2(output.contains("Your results were saved in a new results file beside it instead: "
                             + recovered.toLocal8Bit()),
             output.constData());
    QVERIFY2(!output.contains("Error Saving Results") && !output.contains("Call stack"), output.constData());
    QCOMPARE(savedStudents(recovered), QStringList{QStringLiteral("Jo Example")});
    QVERIFY(!QFileInfo::exists(results));
    // The other reader still holds the lock it held all along.
    QCOMPARE(::waitpid(holder, nullptr, WNOHANG), 0);
    QVERIFY(OtherReader::HoldsTheLock(results));
}

void tst_EndToEnd::aKillDuringASlowMergeLeavesTheAttempt_data()
{
    QTest::addColumn<QString>("name"); // the results file's
    QTest::newRow("Results.rlt") << QStringLiteral("Results.rlt");
    longNameRows();
}

void tst_EndToEnd::aKillDuringASlowMergeLeavesTheAttempt()
{
    // A log-out or a lab's reset: SIGTERM, then SIGKILL a second later. The
    // class's results file takes seconds to merge and save: its class, then
    // 90,000 students without a name, each of whom the save writes out in
    // full, then a newer writer's packet of 400 MB, a hole on disk, that is
    // read and passed over. The attempt goes to disk before the merge
    // begins, so a kill in the middle of it loses nothing.
    QFETCH(QString, name);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString results = folder.filePath(name);
    {
        const QuizPtr quiz = readResults(m_dir.filePath(QStringLiteral("every-question-type.qiz")));
        quiz->QuizResultsFile = results;
        quiz->AddStudent()->Name = QStringLiteral("Cy Example");
        quiz->SaveResults(nullptr);
    }
    MemoryStream nameless;
    for (int n = 0; n < 90'000; ++n)
        nameless.stream.writePacket(BSpacket::MakeString(PacketCodes::kStudentStart, QByteArray()));
    const QByteArray written = readAll(results) + nameless.bytes();
    QVERIFY(writeAll(results, written));
    QVERIFY(appendSparsePacket(results, 1000, qint64(400) * 1024 * 1024));
    const qint64 size = QFileInfo(results).size();

    QProcess reader;
    QByteArray output;
    QVERIFY2(startQuizInProgram(reader, folder.path(), QStringLiteral("Jo Example"),
                                "ResultsPath = " + name.toUtf8() + "\nTimeLimit = 60\nAutoTerminate = N\n", output),
             output.constData());
    QCOMPARE(::kill(pid_t(reader.processId()), SIGTERM), 0);
    QVERIFY2(waitForOutput(reader, output, "gladeowl.quiz: the attempt is on disk"), output.constData());
    // A second later the reader is still merging: SIGKILL.
    QVERIFY2(!reader.waitForFinished(1000), "the merge took less than a second");
    QCOMPARE(::kill(pid_t(reader.processId()), SIGKILL), 0);
    QVERIFY(reader.waitForFinished(30000));
    output += reader.readAllStandardError();
    QCOMPARE(reader.exitStatus(), QProcess::CrashExit);
    // It was killed before the merge was done: the results file was not
    // saved and the reader never got to quit.
    QVERIFY2(!output.contains("the reader quits"), output.constData());

    const QString recovered = SideFiles::NumberedName(results, QStringLiteral("recovered"), 1);
    QVERIFY2(output.contains("gladeowl.quiz: the attempt is on disk: " + recovered.toUtf8()), output.constData());
    QCOMPARE(savedStudents(recovered), QStringList{QStringLiteral("Jo Example")});
    QCOMPARE(QFileInfo(results).size(), size);
    QFile file(results);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(written.size()), written);

    const double ended = loggedAt(output, "gladeowl.quiz: the quiz ends");
    const double onDisk = loggedAt(output, "gladeowl.quiz: the attempt is on disk");
    QVERIFY(ended >= 0 && onDisk >= ended);
    qInfo("the attempt was on disk %.0f ms after the quiz ended", (onDisk - ended) * 1000);
}

void tst_EndToEnd::aClassLoggedOutAtOnceMergesEveryAttempt()
{
    // Eight readers of one class, each in a session of its own, on one
    // results file; the lab logs them all out at the same moment. Each
    // waits its turn for the results file's lock, and every attempt is
    // merged into it: none is left in a recovered file.
    constexpr int kReaders = 8;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString results = folder.filePath(QStringLiteral("Results.rlt"));
    std::array<QProcess, kReaders> readers;
    std::array<QByteArray, kReaders> outputs;
    QStringList names;
    for (int n = 0; n < kReaders; ++n) {
        const QString session = folder.filePath(QStringLiteral("session %1").arg(n + 1));
        QVERIFY(QDir().mkpath(session));
        names << QStringLiteral("Student %1").arg(n + 1);
        QVERIFY2(startQuizInProgram(readers[n], session, names.last(),
                                    "ResultsPath = " + results.toUtf8() + "\nTimeLimit = 60\nAutoTerminate = N\n",
                                    outputs[n]),
                 outputs[n].constData());
    }
    for (QProcess &reader : readers)
        QCOMPARE(::kill(pid_t(reader.processId()), SIGTERM), 0);
    // The whole class is gone well within what a log-out gives it.
    const QDeadlineTimer loggedOut(kSessionEndsWithinMs);
    for (int n = 0; n < kReaders; ++n) {
        QVERIFY2(readers[n].waitForFinished(int(std::max<qint64>(loggedOut.remainingTime(), 1))), "still running");
        outputs[n] += readers[n].readAllStandardError();
        QCOMPARE(readers[n].exitStatus(), QProcess::NormalExit);
        QCOMPARE(readers[n].exitCode(), 0);
        // Each attempt was on disk before its reader waited.
        QVERIFY2(outputs[n].contains("gladeowl.quiz: the attempt is on disk"), outputs[n].constData());
    }
    QStringList saved = savedStudents(results);
    saved.sort();
    QCOMPARE(saved, names);
    QCOMPARE(recoveredFilesUnder(folder.path()), QStringList());
}

void tst_EndToEnd::aLongResultsFileNameTakesEveryAttempt_data()
{
    QTest::addColumn<QString>("name"); // the results file's
    longNameRows();
}

void tst_EndToEnd::aLongResultsFileNameTakesEveryAttempt()
{
    // A results file whose name leaves no room for ".lock" or
    // " (recovered 1)": the built program, ended by the session's end, as a
    // lab's reset does. Two students end one after the other; then a file
    // the reader refuses stands at the name.
    QFETCH(QString, name);
    QTemporaryDir classFolder;
    QVERIFY(classFolder.isValid());
    const QString results = classFolder.filePath(name);
    const auto endOneQuiz = [&](const QString &student, QByteArray *output) {
        return endOneQuizInProgram(results, student, output);
    };
    const auto everything = [&] { return everythingIn(classFolder.path()); };

    // Both merged, each on disk first; nothing left beside the results
    // file: no lock, no recovered, kept or temporary file.
    for (const QString &student : {QStringLiteral("Lu Example"), QStringLiteral("Mo Example")}) {
        QByteArray output;
        QVERIFY2(endOneQuiz(student, &output), output.constData());
        QVERIFY2(output.contains("gladeowl.quiz: the attempt is on disk: ")
                     && output.contains("gladeowl.quiz: the attempt is merged into " + results.toUtf8()),
                 output.constData());
    }
    QCOMPARE(savedStudents(results), (QStringList{QStringLiteral("Mo Example"), QStringLiteral("Lu Example")}));
    QCOMPARE(everything(), QStringList{name});

    // A copy of the quiz at the results file's name is refused: the attempt
    // stays in its recovered file, whose name fits, and the file as it was.
    QFile::remove(results);
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("every-question-type.qiz")), results));
    const QByteArray quizCopy = readAll(results);
    QByteArray output;
    QVERIFY2(endOneQuiz(QStringLiteral("No Example"), &output), output.constData());
    QVERIFY2(output.contains("it is a quiz file, not a results file."), output.constData());
    QCOMPARE(readAll(results), quizCopy);
    const QStringList recovered = recoveredFilesUnder(classFolder.path());
    QCOMPARE(recovered.size(), 1);
    const QString recoveredName = QFileInfo(recovered.first()).fileName();
    QVERIFY2(recoveredName.endsWith(QLatin1String(" (recovered 1).rlt"))
                 && name.startsWith(recoveredName.chopped(18)) && QFile::encodeName(recoveredName).size() <= 255,
             qPrintable(recoveredName));
    QCOMPARE(savedStudents(recovered.first()), QStringList{QStringLiteral("No Example")});
    QStringList left{name, recoveredName};
    left.sort();
    QCOMPARE(everything(), left);
}

void tst_EndToEnd::aFileAtTheLocksNameThatIsNoLockIsLeftAlone_data()
{
    QTest::addColumn<QString>("name");     // the results file's
    QTest::addColumn<QString>("planted");  // at its lock's name: another class's results
    const QString n = QStringLiteral("n");
    QTest::newRow("Results.rlt.lock") << "Results.rlt" << "Results.rlt.lock";
    QTest::newRow("a 255-byte name's lock, its first 250 bytes")
        << NameOfBytes(255, false) << n.repeated(250) + ".lock";
    QTest::newRow("the lock of a 255-byte name ending in \".lock\"")
        << n.repeated(250) + ".lock" << n.repeated(249) + ".lock";
}

void tst_EndToEnd::aFileAtTheLocksNameThatIsNoLockIsLeftAlone()
{
    // Another class's results file, a minute old, lies at the name the
    // results file locks. A student of the results file ends: that file is
    // no lock to take over, and stays byte for byte; the attempt is kept in
    // its recovered file, the reason naming the file at the lock's name.
    QFETCH(QString, name);
    QFETCH(QString, planted);
    QTemporaryDir classFolder;
    QVERIFY(classFolder.isValid());
    const QString results = classFolder.filePath(name);
    const QString otherClass = classFolder.filePath(planted);
    QCOMPARE(ResultsFileLock::LockFileFor(results), otherClass);
    {
        const QuizPtr quiz = readResults(m_dir.filePath(QStringLiteral("every-question-type.qiz")));
        quiz->QuizResultsFile = results;
        quiz->AddStudent()->Name = QStringLiteral("Cy Example");
        quiz->SaveResults(nullptr);
    }
    saveForeignResults(otherClass);
    const struct timespec aMinuteAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(otherClass).constData(), aMinuteAgo, 0), 0);
    const QByteArray ours = readAll(results);
    const QByteArray theirs = readAll(otherClass);

    QByteArray output;
    QVERIFY2(endOneQuizInProgram(results, QStringLiteral("No Example"), &output), output.constData());

    QCOMPARE(readAll(otherClass), theirs);
    QCOMPARE(savedStudents(otherClass), QStringList{QStringLiteral("Zed")});
    QCOMPARE(readAll(results), ours);
    const QString recovered = SideFiles::NumberedName(results, QStringLiteral("recovered"), 1);
    QCOMPARE(savedStudents(recovered), QStringList{QStringLiteral("No Example")});
    QVERIFY2(output.contains(QStringLiteral("The lock file %1 cannot be made: a results file carries its name.")
                                 .arg(otherClass)
                                 .toUtf8()),
             output.constData());
    QStringList left{name, planted, FilePlatform::NameOf(recovered)};
    left.sort();
    QCOMPARE(everythingIn(classFolder.path()), left);
}

void tst_EndToEnd::aNameThatItsMadeNamesWouldTakeHasEveryStudentOnce_data()
{
    QTest::addColumn<QString>("name"); // the results file's: 255 bytes
    QTest::addColumn<bool>("unclean"); // a third student once it does not read clean
    const QString n = QStringLiteral("n");
    QTest::newRow("ending in \".lock\"") << n.repeated(250) + ".lock" << false;
    QTest::newRow("ending in \" (recovered 1).rlt\"") << n.repeated(237) + " (recovered 1).rlt" << false;
    QTest::newRow("ending in \" (before 1).rlt\"") << n.repeated(240) + " (before 1).rlt" << true;
}

void tst_EndToEnd::aNameThatItsMadeNamesWouldTakeHasEveryStudentOnce()
{
    // Cut to fit, the lock's name, the first recovered or kept copy's name
    // would be the results file's own. None is: two students end one after
    // the other and are in the results file once each, which is a results
    // file as any reader makes one, open to the class.
    QFETCH(QString, name);
    QFETCH(bool, unclean);
    QCOMPARE(QFile::encodeName(name).size(), 255);
    QTemporaryDir classFolder;
    QVERIFY(classFolder.isValid());
    const QString results = classFolder.filePath(name);
    for (const QString &student : {QStringLiteral("Lu Example"), QStringLiteral("Mo Example")}) {
        QByteArray output;
        QVERIFY2(endOneQuizInProgram(results, student, &output), output.constData());
        QVERIFY2(output.contains("gladeowl.quiz: the attempt is merged into " + results.toUtf8()), output.constData());
    }
    QCOMPARE(savedStudents(results), (QStringList{QStringLiteral("Mo Example"), QStringLiteral("Lu Example")}));
    QCOMPARE(everythingIn(classFolder.path()), QStringList{name});
    const mode_t umask = ::umask(0);
    ::umask(umask);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(results).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0666 & ~umask & ~mode_t(S_IWOTH));
    if (!unclean)
        return;

    // A results file that does not read clean is kept as it was, beside
    // it, before the save replaces it: not at its own name.
    QVERIFY(appendSparsePacket(results, 1000, 16));
    const QByteArray before = readAll(results);
    QByteArray output;
    QVERIFY2(endOneQuizInProgram(results, QStringLiteral("No Example"), &output), output.constData());
    QCOMPARE(savedStudents(results),
             (QStringList{QStringLiteral("No Example"), QStringLiteral("Mo Example"), QStringLiteral("Lu Example")}));
    const QString kept = SideFiles::NumberedName(results, QStringLiteral("before"), 2);
    QCOMPARE(readAll(kept), before);
    QStringList left{name, FilePlatform::NameOf(kept)};
    left.sort();
    QCOMPARE(everythingIn(classFolder.path()), left);
}

void tst_EndToEnd::aQuizNameOfAnyBytesHasEveryStudentOnce_data()
{
    QTest::addColumn<QByteArray>("name"); // the quiz's, as its file holds it
    for (const auto &[row, bytes] : QuizNameBytes::Unwritable())
        QTest::newRow(row) << bytes;
}

void tst_EndToEnd::aQuizNameOfAnyBytesHasEveryStudentOnce()
{
    // The quiz's name is no text that its UTF-8 gives back: the built
    // program, ended by the session's end, saves it into the results file
    // so that the next student's reader finds its own quiz there. Two
    // students end one after the other and are in the results file once
    // each; nothing is left beside it, no recovered file, no lock.
    QFETCH(QByteArray, name);
    QTemporaryDir classFolder;
    QVERIFY(classFolder.isValid());
    const QString quiz = classFolder.filePath(QStringLiteral("named.qiz"));
    const QByteArray named = quizNamed(readAll(m_dir.filePath(QStringLiteral("every-question-type.qiz"))), name);
    QVERIFY(!named.isEmpty());
    QVERIFY(writeAll(quiz, named));
    const QString results = classFolder.filePath(QStringLiteral("Results.rlt"));
    for (const QString &student : {QStringLiteral("Lu Example"), QStringLiteral("Mo Example")}) {
        QByteArray output;
        QVERIFY2(endOneQuizInProgram(results, student, &output, "QuizPath = " + quiz.toUtf8() + "\n"),
                 output.constData());
        QVERIFY2(output.contains("gladeowl.quiz: the attempt is merged into " + results.toUtf8()), output.constData());
    }
    const QuizPtr saved = readResults(results);
    QCOMPARE(studentNames(saved), (QStringList{QStringLiteral("Mo Example"), QStringLiteral("Lu Example")}));
    QCOMPARE(saved->name, QString::fromUtf8(name));
    MemoryStream file(readAll(results));
    file.stream.readPString();
    QCOMPARE(file.stream.readPacket().bString, name);
    QStringList left{QStringLiteral("Results.rlt"), QStringLiteral("named.qiz")};
    QCOMPARE(everythingIn(classFolder.path()), left);
}

READER_APPLICATION_TEST_MAIN(tst_EndToEnd)

#include "tst_endtoend.moc"
