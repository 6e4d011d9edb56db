// Start-up and shut-down with the real application object: the preferences
// file, Open, the documents of the command line and of OpenDocument (an
// automation file that cannot be read named in the real message box, on the
// screen of a small laptop), Close,
// and the hand-over of documents from a second reader (the built program
// itself) to the running one on the same display, whatever name the display
// goes by, never to one on another display (readers on virtual X servers).
// The test runs in folders of its own: the runtime folder of the socket and
// the configuration folder of the preferences are temporary.

#include "ApplicationTestMain.h"
#include "LongPaths.h"
#include "ModalDialogs.h"
#include "NotPlainFiles.h"
#include "ResultsFiles.h"
#include "StartWindowFixture.h"
#include "VirtualXServer.h"

#include "app/InstanceChannel.h"
#include "common/FileTypes.h"
#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/MacOSException.h"
#include "common/TempFiles.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <memory>
#include <utility>

namespace {

using ResultsFiles::readAll;
using ResultsFiles::writeAll;

// A socket file that nobody listens on any more, as a reader that was killed
// leaves behind.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

// Starts the built program on the X display with one document.
void startReaderOn(QProcess &reader, const QString &display, const QString &document)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    reader.setProcessEnvironment(environment);
    reader.setProcessChannelMode(QProcess::MergedChannels);
    VirtualXServer::DieWithTheTest(reader);
    reader.start(QStringLiteral(READER_EXECUTABLE), {document});
}

// The sockets in the runtime folder.
int socketsInRuntimeFolder()
{
    return int(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).entryList(QDir::System).size());
}

// Sends a hand-off of one document as a new reader does, and lets the
// running reader of this thread answer it; true once the answer came.
bool handOver(QLocalSocket &client, const char *document)
{
    client.connectToServer(InstanceChannel::SocketPath());
    if (!client.waitForConnected(2000))
        return false;
    const QByteArray message = QByteArray("gladeOwlReader-confirmed-documents", 35) + document + '\0' + '\0';
    client.write(message);
    if (!QTest::qWaitFor([&client] { return client.bytesAvailable() > 0; }, 5000))
        return false;
    return client.readAll() == "k";
}

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void prefsRoundTrip_data();
    void prefsRoundTrip();
    void missingPrefsKeepTheName();
    void openShowsTheStartWindow();
    void documentArgumentsAreMadeAbsolute();
    void aDocumentArgumentSelectsTheQuiz();
    void openDocument_data();
    void openDocument();
    void automationFileWithNoStartWindowOpen();
    void anAutomationFileThatCannotBeReadIsNamedWithWhy_data();
    void anAutomationFileThatCannotBeReadIsNamedWithWhy();
    void aResultsFileTheSystemCannotNameIsRefusedInABoxThatFits_data();
    void aResultsFileTheSystemCannotNameIsRefusedInABoxThatFits();
    void closeWritesPrefsThenEmptiesThePool();

    void secondReaderHandsItsDocumentsOver();
    void aReaderThatAnswersTakesTheDocuments();
    void aBusyReaderDropsWhatItReadsTooLate();
    void handOffNeedsTheConfirmation_data();
    void handOffNeedsTheConfirmation();
    void staleSocketIsTakenOver();
    void aRunningReaderIsNeverTakenOver();
    void oneChannelPerDisplay_data();
    void oneChannelPerDisplay();
    void readersMeetOnlyOnTheirOwnDisplay_data();
    void readersMeetOnlyOnTheirOwnDisplay();
    void foreignMessagesAreRefused_data();
    void foreignMessagesAreRefused();

private:
    App *app() const { return App::Instance(); }

    QTemporaryDir m_dir;
    QuitRecorder *m_quits = nullptr;
    MessageRecorder *m_messages = nullptr;
};

void tst_Startup::initTestCase()
{
    QVERIFY(app());
    QVERIFY(m_dir.isValid());
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QVERIFY(ReaderGlobal::PrefsFile().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    QVERIFY(InstanceChannel::SocketPath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

void tst_Startup::init()
{
    m_quits = new QuitRecorder;
    m_messages = new MessageRecorder;
    ReaderGlobal::pDefaultStudentName.clear();
    Automation::ResetToDefaults();
    QFile::remove(ReaderGlobal::PrefsFile());
}

void tst_Startup::cleanup()
{
    closeStartWindow();
    delete m_messages;
    delete m_quits;
}

void tst_Startup::prefsRoundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("one line") << QByteArray("Ann Lee\n") << "Ann Lee";
    QTest::newRow("no line end") << QByteArray("Ann Lee") << "Ann Lee";
    QTest::newRow("first line only") << QByteArray("Ann\nBob\nCy\n") << "Ann";
    QTest::newRow("CR LF") << QByteArray("Ann\r\nBob\r\n") << "Ann";
    QTest::newRow("CR") << QByteArray("Ann\rBob") << "Ann";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("empty first line") << QByteArray("\nBob\n") << "";
    QTest::newRow("UTF-8") << QByteArray("Zo\xC3\xAB\n") << QStringLiteral("Zo\u00EB");
}

void tst_Startup::prefsRoundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QVERIFY(QDir().mkpath(QFileInfo(ReaderGlobal::PrefsFile()).absolutePath()));
    QVERIFY(writeAll(ReaderGlobal::PrefsFile(), file));
    ReaderGlobal::pDefaultStudentName = QStringLiteral("before");
    ReaderGlobal::LoadPrefs();
    QCOMPARE(ReaderGlobal::pDefaultStudentName, name);
    ReaderGlobal::SavePrefs();
    QCOMPARE(readAll(ReaderGlobal::PrefsFile()), name.toUtf8() + "\n");
}

void tst_Startup::missingPrefsKeepTheName()
{
    ReaderGlobal::pDefaultStudentName = QStringLiteral("Ann");
    ReaderGlobal::LoadPrefs();
    QCOMPARE(ReaderGlobal::pDefaultStudentName, QStringLiteral("Ann"));
}

void tst_Startup::openShowsTheStartWindow()
{
    QVERIFY(QDir().mkpath(QFileInfo(ReaderGlobal::PrefsFile()).absolutePath()));
    QVERIFY(writeAll(ReaderGlobal::PrefsFile(), "Ann Lee\n"));
    app()->Event_Open();
    winMainWindow *window = winMainWindow::Existing();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->fldStudentName->Text(), QStringLiteral("Ann Lee"));
    // The system version is read before any control exists: our system
    // reports 10.3.9.
    QVERIFY(General::IsMacOSX());
    QVERIFY(General::IsPanther());
    QVERIFY(!General::DontUseWordGuise());
}

void tst_Startup::documentArgumentsAreMadeAbsolute()
{
    const QString before = QDir::currentPath();
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("lab"))));
    QVERIFY(QDir::setCurrent(m_dir.filePath(QStringLiteral("lab"))));
    const QStringList documents = App::DocumentArguments(
        {QStringLiteral("gladeowl-reader"), QStringLiteral("u3.qiz"), QStringLiteral("--version"),
         QStringLiteral("../Lab.INI"), QStringLiteral("/quizzes/u4.qiz"), QStringLiteral("--"),
         QStringLiteral("-odd.qiz")});
    QDir::setCurrent(before);
    QCOMPARE(documents, (QStringList{m_dir.filePath(QStringLiteral("lab/u3.qiz")), m_dir.filePath(QStringLiteral("Lab.INI")),
                                     QStringLiteral("/quizzes/u4.qiz"), m_dir.filePath(QStringLiteral("lab/-odd.qiz"))}));
}

void tst_Startup::aDocumentArgumentSelectsTheQuiz()
{
    const QString quiz = m_dir.filePath(QStringLiteral("u3.qiz"));
    app()->Launch({quiz});
    winMainWindow *window = winMainWindow::Existing();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->pSelectedQuiz, quiz);
}

void tst_Startup::openDocument_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("automation");
    const QByteArray automation = "[gladeOwlReaderAutomation]\nStudentName=Cy\n";
    QTest::newRow("automation file, name in lower case") << "lab.ini" << automation << true;
    QTest::newRow("automation file") << "Lab.INI" << automation << true;
    QTest::newRow(".INI without the section") << "Lab.INI" << QByteArray("StudentName=Cy\n") << false;
    QTest::newRow(".INI whose header is its last line") << "Lab.INI" << QByteArray("[gladeOwlReaderAutomation]\n")
                                                       << false;
    QTest::newRow("any other name, whatever it holds") << "Lab.qiz" << automation << false;
    QTest::newRow("INI without the full stop") << "LabINI" << automation << false;
}

void tst_Startup::openDocument()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(bool, automation);
    const QString path = m_dir.filePath(fileName);
    QVERIFY(writeAll(path, contents));
    app()->Event_Open();
    winMainWindow *window = winMainWindow::Existing();
    QVERIFY(window);
    app()->Event_OpenDocument(path);
    QCOMPARE(window->fldStudentName->Text(), automation ? QStringLiteral("Cy") : QString());
    QCOMPARE(window->pSelectedQuiz, automation ? QString() : path);
    QCOMPARE(Automation::StudentName, automation ? QStringLiteral("Cy") : QString());
}

void tst_Startup::automationFileWithNoStartWindowOpen()
{
    // A quiz runs: its start window has closed itself.
    app()->Event_Open();
    winMainWindow *window = winMainWindow::Existing();
    window->amClosingMySelf = true;
    window->close();
    QCOMPARE(winMainWindow::Existing(), nullptr);

    const QString path = m_dir.filePath(QStringLiteral("end.INI"));
    QVERIFY(writeAll(path, "[gladeOwlReaderAutomation]\nAutoTerminate=Y\nQuizPath=u9.qiz\nDeleteINIFile=1\n"));
    app()->Event_OpenDocument(path);
    QVERIFY(Automation::AutoTerminate);
    QCOMPARE(Automation::QuizPath, m_dir.filePath(QStringLiteral("u9.qiz")));
    QVERIFY(!QFile::exists(path));
    app()->Event_OpenDocument(m_dir.filePath(QStringLiteral("u3.qiz")));
    QCOMPARE(winMainWindow::Existing(), nullptr);
    QCOMPARE(m_quits->requests, 0);
}

void tst_Startup::anAutomationFileThatCannotBeReadIsNamedWithWhy_data()
{
    QTest::addColumn<QString>("folder"); // where the file is, in the test's folder
    QTest::addColumn<QString>("kind");   // what is at its name; "" for nothing
    QTest::addColumn<QString>("why");
    const auto openFailed = [](int error) { return MacOSException::StandardMessage(QStringLiteral("open"), error); };
    QTest::newRow("nothing there") << "" << "" << openFailed(ENOENT);
    // A path far wider than the screen, in one piece.
    QStringList deep;
    for (int i = 0; i < 6; ++i)
        deep << QStringLiteral("automation-files-of-the-science-lab-for-class-%1").arg(2020 + i);
    QTest::newRow("nothing there, deep in folders") << deep.join(u'/') << "" << openFailed(ENOENT);
    QTest::newRow("a FIFO") << "" << "FIFO" << "it is a FIFO (named pipe), not a plain file";
    QTest::newRow("a folder") << "" << "folder" << "it is a folder, not a plain file";
    QTest::newRow("a device") << "" << "character device" << "it is a character device, not a plain file";
    QTest::newRow("a socket") << "" << "socket" << openFailed(ENXIO);
}

void tst_Startup::anAutomationFileThatCannotBeReadIsNamedWithWhy()
{
    // The reader started with an automation file it cannot read: the start
    // window says which file and why, in the reader's own message box, on the
    // screen of a small laptop, and the box takes the keyboard.
    QFETCH(QString, folder);
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(folder.isEmpty() ? QStringLiteral(".") : folder));
    const QString path = QDir::cleanPath(dir.filePath(folder) + QStringLiteral("/lab.INI"));
    if (!kind.isEmpty())
        QVERIFY(NotPlainFiles::Make(path, kind));

    // The real dialog, as the reader shows it.
    delete m_messages;
    m_messages = nullptr;
    General::InstallDialogHandlers();
    const DialogRescue rescue;
    // Return, typed wherever the keyboard goes, answers the box.
    AnswerWithReturn answer;
    app()->Launch({path});
    QVERIFY2(!rescue.Fired(), rescue.Report());
    QCOMPARE(answer.Answered(), 1);
    const auto &[headline, explanation, read, notFitting, tookTheKeyboard] = answer.seen.first();

    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1024, 600));
    QCOMPARE(headline, QStringLiteral("Automation File Not Used"));
    QCOMPARE(explanation, QStringLiteral("The automation file \"%1\" could not be read: %2. None of its settings were "
                                         "used.")
                              .arg(path, why));
    // Every line of it in view, however long the path, and the whole of it:
    // read from the box's labels, as the box's own texts have it.
    QCOMPARE(notFitting, QString());
    QCOMPARE(read, QStringList({headline, explanation}));
    QVERIFY(tookTheKeyboard);
    // Nothing of it was used; like any document that is no automation file,
    // it is the quiz chosen.
    winMainWindow *window = winMainWindow::Existing();
    QVERIFY(window && window->isVisible());
    QVERIFY(window->fldStudentName->Text().isEmpty());
    QCOMPARE(window->pSelectedQuiz, path);
}

void tst_Startup::aResultsFileTheSystemCannotNameIsRefusedInABoxThatFits_data()
{
    QTest::addColumn<QString>("name");  // below the test's folder
    QTest::addColumn<bool>("chosen");   // in the start window; else named by the automation file
    QTest::addColumn<QString>("why");
    const QString tooLong = QStringLiteral("its name is %1 bytes long, more than the 255 bytes a file name may have");
    QTest::newRow("a name of 256 bytes") << ResultsFiles::NameOfBytes(256, false) << false << tooLong.arg(256);
    QTest::newRow("a name of 258 bytes, ideographs") << ResultsFiles::NameOfBytes(258, true) << false
                                                     << tooLong.arg(258);
    QTest::newRow("a name of 256 bytes, chosen") << ResultsFiles::NameOfBytes(256, false) << true << tooLong.arg(256);
    // A path in one piece far longer than any screen is wide.
    QString deep;
    for (int level = 0; level < 21; ++level)
        deep += QString(200, QLatin1Char('f')) + u'/';
    QTest::newRow("a path of 4096 bytes or more, chosen") << deep + QStringLiteral("Cy.rlt") << true << "its path is";
    // A short path through a link to a folder of 4,096 bytes: the real path
    // the save would open ("%1") is named whole.
    const QString real = QStringLiteral("its real path, \"%1\", is 4103 bytes long, more than the 4095 bytes a path "
                                        "may have");
    QTest::newRow("through a link to a folder of 4096 bytes") << "a link/Cy.rlt" << false << real;
    QTest::newRow("through a link to a folder of 4096 bytes, chosen") << "a link/Cy.rlt" << true << real;
    // Each of its folder names as long as a name may be: wider than a line.
    QString deepest;
    for (int level = 0; level < 17; ++level)
        deepest += QString(255, QLatin1Char('f')) + u'/';
    QTest::newRow("a path of folder names of 255 bytes, chosen") << deepest + QStringLiteral("Cy.rlt") << true
                                                                 << "its path is";
}

void tst_Startup::aResultsFileTheSystemCannotNameIsRefusedInABoxThatFits()
{
    // An automation file names a results file the system cannot name: the
    // start window says so and why before any quiz, in the reader's own
    // message box on a small laptop's screen, where a name or a path in one
    // piece wraps like any other text, and the box takes the keyboard.
    // Nothing starts.
    QFETCH(QString, name);
    QFETCH(bool, chosen);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString results = dir.filePath(name);
    const QString ini = dir.filePath(QStringLiteral("lab.INI"));
    QVERIFY(writeAll(ini, "[gladeOwlReaderAutomation]\n"
                          "QuizPath = u3.qiz\n"
                          "ResultsPath = " + name.toUtf8() + "\n"
                          "StudentName = Cy\n"
                          "AutoStart = Y\n"));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("u3.qiz")), "not opened"));
    std::optional<LongPaths::Folders> deep;
    if (name.startsWith(QLatin1String("a link/"))) {
        deep.emplace(dir.path(), 4096);
        QVERIFY2(deep->IsValid(), qPrintable(deep->ErrorText()));
        QVERIFY(QFile::link(deep->RelativePath(), dir.filePath(QStringLiteral("a link"))));
        why = why.arg(deep->Path() + QStringLiteral("/Cy.rlt"));
    }

    // The real dialog, as the reader shows it.
    delete m_messages;
    m_messages = nullptr;
    General::InstallDialogHandlers();
    const DialogRescue rescue;
    AnswerWithReturn answer;
    winMainWindow *window = nullptr;
    if (chosen) {
        // Chosen by hand: Start Quiz refuses it.
        app()->Launch({});
        window = winMainWindow::Existing();
        QVERIFY(window);
        window->fldStudentName->SetText(QStringLiteral("Cy"));
        window->SetQuiz(dir.filePath(QStringLiteral("u3.qiz")));
        window->SetResultsFile(results);
        QTest::mouseClick(window->btnStartQuiz, Qt::LeftButton);
    } else {
        app()->Launch({ini});
    }
    QVERIFY2(!rescue.Fired(), rescue.Report());
    QCOMPARE(answer.Answered(), 1);
    const auto &[headline, explanation, read, notFitting, tookTheKeyboard] = answer.seen.first();

    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1024, 600));
    QCOMPARE(headline, QStringLiteral("Results File Cannot Be Used"));
    if (chosen)
        QVERIFY2(explanation.startsWith(QStringLiteral("No results can be saved in the results file \"%1\": %2")
                                            .arg(results, why)),
                 qPrintable(explanation));
    else
        QCOMPARE(explanation, QStringLiteral("The automation file names the results file \"%1\", but no results can "
                                             "be saved there: %2. No quiz starts until the automation file names a "
                                             "results file that can be saved.")
                                  .arg(results, why));
    // Every line of it in view, however long the path, and the whole of it:
    // read from the box's labels, as the box's own texts have it.
    QCOMPARE(notFitting, QString());
    QCOMPARE(read, QStringList({headline, explanation}));
    QVERIFY(tookTheKeyboard);
    window = winMainWindow::Existing();
    QVERIFY(window && window->isVisible());
    // The automation file's choice is no choice at all; one made by hand
    // stays for the student to change.
    QCOMPARE(window->pSelectedResultsFile.isEmpty(), !chosen);
}

void tst_Startup::closeWritesPrefsThenEmptiesThePool()
{
    QStringList pooled;
    for (const char *name : {"movie one.mov", "movie two.mov"}) {
        const QString path = TempFiles::FreshPath(QStringLiteral("1-"), QLatin1String(name));
        QVERIFY(writeAll(path, "movie"));
        TempFiles::RegisterForDeletion(path);
        pooled.append(path);
    }
    QCOMPARE(App::DeletePool(), pooled);
    ReaderGlobal::pDefaultStudentName = QStringLiteral("Eve");
    app()->Event_Close();
    QCOMPARE(readAll(ReaderGlobal::PrefsFile()), QByteArray("Eve\n"));
    for (const QString &path : pooled)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY(App::DeletePool().isEmpty());
}

void tst_Startup::secondReaderHandsItsDocumentsOver()
{
    InstanceChannel channel;
    QVERIFY(channel.Listen());
    connect(&channel, &InstanceChannel::DocumentsArrived, app(), &App::TakeHandedOverDocuments);
    QSignalSpy arrived(&channel, &InstanceChannel::DocumentsArrived);
    app()->Event_Open();

    // The built program, started in another folder with a relative path.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("class"))));
    QProcess second;
    second.setWorkingDirectory(m_dir.filePath(QStringLiteral("class")));
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(QStringLiteral(READER_EXECUTABLE), {QStringLiteral("u3.qiz")});
    QVERIFY(second.waitForStarted());
    QVERIFY(arrived.wait(20000));
    QCOMPARE(arrived.first().first().toStringList(), QStringList{m_dir.filePath(QStringLiteral("class/u3.qiz"))});
    for (int i = 0; i < 200 && second.state() != QProcess::NotRunning; ++i)
        QTest::qWait(50);
    QCOMPARE(second.state(), QProcess::NotRunning);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The running reader's start window took the quiz.
    QCOMPARE(winMainWindow::Existing()->pSelectedQuiz, m_dir.filePath(QStringLiteral("class/u3.qiz")));
}

void tst_Startup::staleSocketIsTakenOver()
{
    const QString path = InstanceChannel::SocketPath();
    QFile::remove(path);
    QVERIFY(leaveStaleSocket(path));
    QCOMPARE(InstanceChannel::HandToRunningReader({}, 2000), InstanceChannel::HandOff::NoReader);
    InstanceChannel channel;
    QVERIFY(channel.Listen());
    QVERIFY(channel.IsListening());
    // Only the user may open it.
    struct stat info{};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_mode & 077, 0u);
}

void tst_Startup::aReaderThatAnswersTakesTheDocuments()
{
    InstanceChannel running;
    QVERIFY(running.Listen());
    QSignalSpy arrived(&running, &InstanceChannel::DocumentsArrived);
    QSignalSpy dropped(&running, &InstanceChannel::HandOffDropped);
    // The new reader waits in a thread of its own while this one reads.
    std::atomic<int> handOff{-1};
    std::unique_ptr<QThread> sender(QThread::create([&handOff] {
        handOff = int(InstanceChannel::HandToRunningReader({QStringLiteral("/q/u3.qiz")}, 20000));
    }));
    sender->start();
    QVERIFY(arrived.wait(20000));
    QVERIFY(sender->wait(20000));
    QCOMPARE(handOff.load(), int(InstanceChannel::HandOff::Handed));
    QCOMPARE(arrived.size(), 1);
    QCOMPARE(arrived.first().first().toStringList(), QStringList{QStringLiteral("/q/u3.qiz")});
    QVERIFY(dropped.isEmpty());
}

void tst_Startup::aBusyReaderDropsWhatItReadsTooLate()
{
    InstanceChannel running;
    QVERIFY(running.Listen());
    QSignalSpy arrived(&running, &InstanceChannel::DocumentsArrived);
    QSignalSpy dropped(&running, &InstanceChannel::HandOffDropped);
    // The running reader is busy: this thread, its own, does not read the
    // socket while the new reader waits, and the new reader gives up.
    QCOMPARE(InstanceChannel::HandToRunningReader({QStringLiteral("/q/u3.qiz")}, 300),
             InstanceChannel::HandOff::NoAnswer);
    QVERIFY(arrived.isEmpty());
    QVERIFY(dropped.isEmpty());

    // Free again, it reads the whole message after all, and drops it: the
    // new reader opens the document itself.
    QVERIFY(dropped.wait(5000));
    QCOMPARE(dropped.first().first().toStringList(), QStringList{QStringLiteral("/q/u3.qiz")});
    QVERIFY(arrived.isEmpty());
    // The running reader still takes what comes next.
    QLocalSocket client;
    QVERIFY(handOver(client, "/q/u4.qiz"));
    client.write("g");
    QVERIFY(arrived.wait(5000));
    QCOMPARE(arrived.first().first().toStringList(), QStringList{QStringLiteral("/q/u4.qiz")});
    QCOMPARE(dropped.size(), 1);
}

void tst_Startup::handOffNeedsTheConfirmation_data()
{
    QTest::addColumn<QByteArray>("confirmation");
    QTest::addColumn<bool>("opened");
    QTest::newRow("confirmed") << QByteArray("g") << true;
    QTest::newRow("gone after the answer") << QByteArray() << false;
    QTest::newRow("another byte") << QByteArray("x") << false;
}

void tst_Startup::handOffNeedsTheConfirmation()
{
    QFETCH(QByteArray, confirmation);
    QFETCH(bool, opened);
    InstanceChannel running;
    QVERIFY(running.Listen());
    QSignalSpy arrived(&running, &InstanceChannel::DocumentsArrived);
    QSignalSpy dropped(&running, &InstanceChannel::HandOffDropped);
    QLocalSocket client;
    QVERIFY(handOver(client, "/q/u3.qiz"));
    // The answer alone opens nothing.
    QVERIFY(arrived.isEmpty());

    if (!confirmation.isEmpty()) {
        client.write(confirmation);
        QVERIFY(client.waitForBytesWritten(2000));
    }
    client.disconnectFromServer();
    QSignalSpy &ended = opened ? arrived : dropped;
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.first().first().toStringList(), QStringList{QStringLiteral("/q/u3.qiz")});
    QCOMPARE(arrived.size(), opened ? 1 : 0);
    QCOMPARE(dropped.size(), opened ? 0 : 1);
}

void tst_Startup::aRunningReaderIsNeverTakenOver()
{
    InstanceChannel running;
    QVERIFY(running.Listen());
    InstanceChannel later;
    QVERIFY(!later.Listen());
    QVERIFY(running.IsListening());
    // The socket still leads to the running reader.
    QSignalSpy arrived(&running, &InstanceChannel::DocumentsArrived);
    QLocalSocket client;
    QVERIFY(handOver(client, "/q/u3.qiz"));
    client.write("g");
    QVERIFY(arrived.wait(5000));
    QCOMPARE(arrived.first().first().toStringList(), QStringList{QStringLiteral("/q/u3.qiz")});
}

void tst_Startup::oneChannelPerDisplay_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QString>("otherPlatform");
    QTest::addColumn<QByteArray>("otherDisplay");
    QTest::addColumn<bool>("sameChannel");
    const auto row = [](const char *name, const char *platform, const char *display, const char *otherPlatform,
                        const char *otherDisplay, bool same) {
        QTest::newRow(name) << QString::fromLatin1(platform) << QByteArray(display)
                            << QString::fromLatin1(otherPlatform) << QByteArray(otherDisplay) << same;
    };
    // Names of one X display: its screen, and the host "unix" or the
    // protocol "unix" for the local socket, change nothing.
    row("screen 0", "xcb", ":0", "xcb", ":0.0", true);
    row("another screen", "xcb", ":0", "xcb", ":0.1", true);
    row("host unix", "xcb", ":0", "xcb", "unix:0", true);
    row("host unix, with a screen", "xcb", ":0", "xcb", "unix:0.1", true);
    row("host unix against a screen", "xcb", "unix:0", "xcb", ":0.0", true);
    row("protocol unix", "xcb", ":0", "xcb", "unix/:0.0", true);
    row("the number with a leading zero", "xcb", ":1", "xcb", ":01", true);
    row("a remote display and its screen", "xcb", "lab7:0", "xcb", "lab7:0.2", true);
    row("a remote display over tcp", "xcb", "lab7:3", "xcb", "tcp/lab7:3.0", true);
    // Other displays.
    row("another display", "xcb", ":0", "xcb", ":1", false);
    row("display 1 and display 10", "xcb", ":1", "xcb", ":10.0", false);
    row("a screen number is no display number", "xcb", ":0.1", "xcb", ":1", false);
    row("localhost over tcp", "xcb", ":0", "xcb", "localhost:0", false);
    row("a remote host", "xcb", "unix:0", "xcb", "lab7:0", false);
    row("two remote hosts", "xcb", "lab7:0", "xcb", "lab8:0.0", false);
    row("a host with a percent sign", "xcb", "lab%7:0", "xcb", "lab%257:0", false);
    row("a name that is no X display", "xcb", "lab7", "xcb", "lab7:0", false);
    row("an X display and a Wayland display", "xcb", ":0", "wayland", ":0", false);
    row("two Wayland displays", "wayland", "wayland-0", "wayland", "wayland-1", false);
    row("without a display", "offscreen", "", "minimal", "", false);
}

void tst_Startup::oneChannelPerDisplay()
{
    QFETCH(QString, platform);
    QFETCH(QByteArray, display);
    QFETCH(QString, otherPlatform);
    QFETCH(QByteArray, otherDisplay);
    QFETCH(bool, sameChannel);
    const QString key = InstanceChannel::DisplayKey(platform, display);
    const QString otherKey = InstanceChannel::DisplayKey(otherPlatform, otherDisplay);
    QCOMPARE(key == otherKey, sameChannel);
    // Each is one plain file name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._~%-]+$"));
    for (const QString &name : {key, otherKey})
        QVERIFY2(plain.match(name).hasMatch(), qPrintable(name));
}

void tst_Startup::readersMeetOnlyOnTheirOwnDisplay_data()
{
    // How the second reader on display A names that display ("%1" is its
    // number).
    QTest::addColumn<QString>("secondSpelling");
    QTest::newRow("the same name") << QStringLiteral(":%1");
    QTest::newRow("with its screen") << QStringLiteral(":%1.0");
    QTest::newRow("through host unix") << QStringLiteral("unix:%1");
}

void tst_Startup::readersMeetOnlyOnTheirOwnDisplay()
{
    QFETCH(QString, secondSpelling);
    // This reader runs without a display.
    InstanceChannel offscreen;
    QVERIFY(offscreen.Listen());
    QSignalSpy arrived(&offscreen, &InstanceChannel::DocumentsArrived);
    QProcess serverA, serverB, firstOnA, onB, secondOnA;
    const auto stopAll = qScopeGuard([&] {
        for (QProcess *process : {&secondOnA, &onB, &firstOnA, &serverB, &serverA})
            VirtualXServer::Stop(*process);
    });
    QString why;
    const QString displayA = VirtualXServer::Start(serverA, &why);
    const QString displayB = displayA.isEmpty() ? QString() : VirtualXServer::Start(serverB, &why);
    if (displayB.isEmpty())
        QSKIP(qPrintable(why));

    // A reader on display A and then one on display B each start their own
    // window: each listens on a socket of its own and keeps running.
    const int sockets = socketsInRuntimeFolder();
    const std::pair<QProcess *, QString> readers[] = {{&firstOnA, displayA}, {&onB, displayB}};
    for (int started = 1; const auto &[reader, display] : readers) {
        startReaderOn(*reader, display, QStringLiteral("/q/u3.qiz"));
        const int expected = sockets + started++;
        QVERIFY(QTest::qWaitFor(
            [&] { return socketsInRuntimeFolder() == expected || reader->state() == QProcess::NotRunning; }, 20000));
        if (reader->state() == QProcess::NotRunning) {
            const QString output = QString::fromLocal8Bit(reader->readAll());
            if (VirtualXServer::XcbCouldNotStart(output))
                QSKIP(qPrintable(QStringLiteral("the xcb platform cannot start:\n") + output));
            QFAIL(qPrintable(QStringLiteral("the reader on %1 ended with %2 (handed over?) %3")
                                 .arg(display).arg(reader->exitCode()).arg(output)));
        }
        QCOMPARE(socketsInRuntimeFolder(), expected);
    }

    // A second start on display A, under any of its names, hands its
    // document to the first reader there and ends.
    QVERIFY(displayA.startsWith(QLatin1Char(':')));
    startReaderOn(secondOnA, secondSpelling.arg(displayA.mid(1)), QStringLiteral("/q/u4.qiz"));
    QVERIFY(QTest::qWaitFor([&] { return secondOnA.state() == QProcess::NotRunning; }, 20000));
    QCOMPARE(secondOnA.exitStatus(), QProcess::NormalExit);
    QCOMPARE(secondOnA.exitCode(), 0);
    QCOMPARE(socketsInRuntimeFolder(), sockets + 2);
    QCOMPARE(firstOnA.state(), QProcess::Running);
    QCOMPARE(onB.state(), QProcess::Running);
    // Nothing came to the reader without a display.
    QVERIFY(arrived.isEmpty());
}

void tst_Startup::foreignMessagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("not a hand-off") << QByteArray("GET / HTTP/1.0\r\n\r\n");
    // Earlier readers opened a hand-off without a confirmation.
    QTest::newRow("the hand-off of an earlier reader")
        << QByteArray("gladeOwlReader-documents\0/q/u3.qiz\0\0", 36);
}

void tst_Startup::foreignMessagesAreRefused()
{
    QFETCH(QByteArray, message);
    InstanceChannel channel;
    QVERIFY(channel.Listen());
    QSignalSpy arrived(&channel, &InstanceChannel::DocumentsArrived);
    QLocalSocket client;
    QSignalSpy disconnected(&client, &QLocalSocket::disconnected);
    client.connectToServer(InstanceChannel::SocketPath());
    QVERIFY(client.waitForConnected(2000));
    client.write(message);
    QVERIFY(disconnected.wait(5000));
    QVERIFY(arrived.isEmpty());
    QVERIFY(client.readAll().isEmpty());
}

READER_APPLICATION_TEST_MAIN_ON_A_SMALL_SCREEN(tst_Startup)

#include "tst_startup.moc"
