// Start Quiz and the automation settings in the start window: the checks in
// their order with their messages (a results file that is the quiz file
// itself included), the opening of the quiz (a FIFO planted at its name, a
// file the student may not read included, each named with why), a results file that exists (asked about, merged later,
// overwritten only when it is a quiz or results file, or refused; an
// Overwrite that did not happen said so before the quiz, and why, and what
// the end of the quiz then does with the attempt, the quiz taken to its end
// to see it; the end of the session while Overwrite waits), the student's
// attempt handed to the test window, and what an automation file fills in,
// locks and starts (a results file it names that could not be used, looked
// at again by Start Quiz).

#include "ChildProcess.h"
#include "ImmutableFiles.h"
#include "InsideEventLoop.h"
#include "LongPaths.h"
#include "ModalDialogs.h"
#include "NotPlainFiles.h"
#include "OtherReader.h"
#include "QuizLogLines.h"
#include "ResultsFiles.h"
#include "StartWindowFixture.h"
#include "TestMain.h"
#include "TestWindowFixture.h"

#include "app/QuizHandOff.h"
#include "app/SessionSignals.h"
#include "testwindow/ResultsSaving.h"
#include "common/FileTypes.h"
#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/LangConstants.h"
#include "common/MacOSException.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "controls/CPStaticTextSmall.h"
#include "files/FileHeaders.h"
#include "files/FilePlatform.h"
#include "files/ResultsFileLock.h"
#include "files/SideFiles.h"
#include "files/winFileProgress.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace {

QString example(const char *name)
{
    return QStringLiteral(READER_EXAMPLES_SOURCE_DIR "/") + QLatin1String(name);
}

// What the test window would have been handed.
struct HandOff
{
    struct Call
    {
        QuizPtr quiz;
        studentRecordPtr student;
        bool isPreview = true;
        StudentEntryPtr entry;
    };
    QList<Call> calls;
    std::function<void()> during;
    ScopedReplacement<QuizHandOff::Starter> starter{
        QuizHandOff::TestWindowStarter(),
        [this](const QuizPtr &quiz, const studentRecordPtr &student, bool isPreview, const StudentEntryPtr &entry) {
            calls.append({quiz, student, isPreview, entry});
            if (during)
                during();
        }};
};

QString message(const QString &headline, const QString &explanation)
{
    return headline + QStringLiteral(" | ") + explanation;
}

QString unusableResultsMessage(const QString &path, const QString &why)
{
    return message(winMainWindow::kMainWindow_UnusableResultsPath(),
                   winMainWindow::kMainWindow_UnusableResultsPathExplain().arg(path, why));
}

// How long Start Quiz waits for another reader's lock, for the life of the
// object.
struct LockWait
{
    int before = ResultsSaving::LockWaitMs();
    explicit LockWait(int ms) { ResultsSaving::LockWaitMs() = ms; }
    ~LockWait() { ResultsSaving::LockWaitMs() = before; }
    LockWait(const LockWait &) = delete;
    LockWait &operator=(const LockWait &) = delete;
};

QString existsMessage()
{
    return message(winMainWindow::kMainWindow_ExistingResultsFile(),
                   winMainWindow::kMainWindow_ExistingResultsFileExplainNoPrompt());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file header as the file layer writes it: a length byte, then the text.
QByteArray header(const QByteArray &text)
{
    return char(text.size()) + text;
}

// A results file at path that holds the students of names.
void saveResultsOf(const QString &path, const QStringList &names)
{
    Quiz quiz;
    quiz.name = QStringLiteral("Unit 3");
    for (const QString &name : names)
        quiz.AddStudent()->Name = name;
    quiz.QuizResultsFile = path;
    quiz.SaveResults(nullptr);
}

// A results file at path of the example quiz Start Quiz opens, holding the
// students of names: one that the end of a quiz of it merges.
void saveClassOf(const QString &path, const QStringList &names)
{
    const QuizPtr quiz = ResultsFiles::readResults(example("every-question-type.qiz"));
    for (const QString &name : names)
        quiz->AddStudent()->Name = name;
    quiz->QuizResultsFile = path;
    quiz->SaveResults(nullptr);
}

// Answers the existing-results question with the button of that caption,
// after writing down what the question shows.
struct ExistingResultsAnswer
{
    QStringList asked;
    WhenModalShows<QMessageBox> when;

    explicit ExistingResultsAnswer(const QString &caption, int times = 1)
        : when([this, caption](QMessageBox *box) { answer(box, caption); }, times)
    {
    }

    void answer(QMessageBox *box, const QString &caption)
    {
        QStringList buttons;
        QPushButton *chosen = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            buttons.append(b->text());
            if (b->text() == caption)
                chosen = qobject_cast<QPushButton *>(b);
        }
        // The platform's style orders the buttons.
        buttons.sort();
        asked.append(box->text() + QStringLiteral(" | ") + box->informativeText() + QStringLiteral(" | ")
                     + buttons.join(u','));
        // Return never appends or overwrites.
        QVERIFY(box->defaultButton());
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QVERIFY(chosen);
        QTest::mouseClick(chosen, Qt::LeftButton);
    }
};

// The first visible progress window, if any.
winFileProgress *visibleProgressWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<winFileProgress *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The start window filled in for Ann to take a quiz into results, a file
// there already to be overwritten.
void fillToOverwrite(winMainWindow *w, const QString &results)
{
    Automation::ExistingResultsFileBehavior = winMainWindow::OverwriteResults;
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(example("every-question-type.qiz"));
    w->SetResultsFile(results);
}

// The end of the quiz as the student sees it: the real test window, the page
// built, Done pressed; whatever asks or tells meanwhile (Done's warning about
// unanswered questions, the save's messages) is answered by the test. Whether
// the window went at the end.
bool takeToTheEnd(const HandOff::Call &call)
{
    winTest *window = winTest::Instance();
    window->ShowFor(call.quiz, call.student, call.isPreview, call.entry);
    if (!TestWindowFixture::waitBuilt(window))
        return false;
    QTest::mouseClick(window->btnDone, Qt::LeftButton);
    return TestWindowFixture::testWindowGone();
}

// The automation overrides that take a quiz to its end in a window of its
// own, without the review: the window closes once the results are saved.
void endInAWindowWithoutTheReview()
{
    Automation::ShowResults = Automation::TriBool::GivenFalse;
    Automation::HideDesktop = Automation::TriBool::GivenFalse;
}

// The headline of Done's warning about unanswered questions, which Return
// answers with "End Quiz Anyway".
const QString kUnansweredWarning = QStringLiteral("Unanswered Questions Warning");

// Where the test's process tells the other user's, running the same case,
// which class folder it made for it.
constexpr const char *kClassFolderVariable = "READER_TEST_CLASS_FOLDER";

// Counts the paint events of the widgets it watches.
class PaintCount : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Tells of each object of the application that hides, while it lives.
class HideWatch : public QObject
{
public:
    explicit HideWatch(std::function<void(QObject *)> hidden) : m_hidden(std::move(hidden))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_hidden(watched);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject *)> m_hidden;
};

// The open-error message of a quiz file that cannot be opened, with why.
QString openErrorMessage(const QString &path, const QString &why)
{
    return message(LangConstants::kDialogs_OpenError(),
                   LangConstants::kDialogs_OpenErrorExplain() + QStringLiteral("\n\n") + path + QStringLiteral(": ")
                       + why);
}

// "Unable to Open Quiz", naming the quiz file and why it could not be opened.
QString badQuizMessage(const QString &path, const QString &why)
{
    return message(winMainWindow::kMainWindow_BadQuiz(),
                   winMainWindow::kMainWindow_BadQuizExplain() + QStringLiteral("\n\n") + path + QStringLiteral(": ")
                       + why);
}

// Why a quiz file could not be opened, when the open failed with error.
QString openFailed(int error)
{
    return MacOSException::StandardMessage(QStringLiteral("open"), error);
}

// Start Quiz on the quiz file args[0] (results into args[1]), as the user
// the child runs as; what the window showed goes to standard output. Exit
// code 0 when Start Quiz came back having said that the quiz cannot be
// opened and why, args[2] (after the open-error message, naming the file
// and why too, when args[3] is "open error first"), and started nothing.
const ChildProcess::Job kStartQuiz("start quiz", [](const QStringList &args) {
    OpenStartWindow w;
    HandOff handOff;
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(args.at(0));
    w->SetResultsFile(args.at(1));
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    for (const QString &shown : std::as_const(w.messages.shown))
        std::printf("shown: %s\n", qPrintable(shown));
    QStringList expected;
    if (args.at(3) == QLatin1String("open error first"))
        expected << openErrorMessage(args.at(0), args.at(2));
    expected << badQuizMessage(args.at(0), args.at(2));
    return w.messages.shown == expected && handOff.calls.isEmpty() && w->isVisible() ? 0 : 1;
});

} // namespace

class tst_StartQuiz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void checksInOrder_data();
    void checksInOrder();
    void unopenableQuiz_data();
    void unopenableQuiz();
    void startHandsQuizAndAttemptOver();
    void emailPlaceholderIsNoEmail_data();
    void emailPlaceholderIsNoEmail();
    void withoutTestWindowTheStartWindowStays();
    void overridesSpareAQuizWithAPassword_data();
    void overridesSpareAQuizWithAPassword();
    void autoStartNeedsNoResultsFile();
    void startQuizWhileStartingStartsNothing();

    void resultsFileIsTheQuiz_data();
    void resultsFileIsTheQuiz();
    void resultsFileIsTheQuizThroughAutomation();
    void aResultsFileTheSystemCannotNameIsRefused_data();
    void aResultsFileTheSystemCannotNameIsRefused();
    void existingResultsFile_data();
    void existingResultsFile();
    void theAnswerIsNotKept();
    void overwriteDeletesOnlyQuizOrResultsFiles_data();
    void overwriteDeletesOnlyQuizOrResultsFiles();
    void overwriteNeverDeletesUnderAnotherSavesLock();
    void overwriteThatFailsKeepsTheResultsAndSaysWhy_data();
    void overwriteThatFailsKeepsTheResultsAndSaysWhy();
    void overwriteThatDoesNotHappenSaysWhatTheEndDoes_data();
    void overwriteThatDoesNotHappenSaysWhatTheEndDoes();
    void overwriteMessageWaitsWithTheLockFree();
    void overwriteWaitsForAnotherSaveToEnd();
    void overwriteWaitsWithTheStartWindowResponding();
    void overwriteRemovesOnlyTheFileItLocked_data();
    void overwriteRemovesOnlyTheFileItLocked();
    void overwriteCheckNeverWaitsOnAFifo();
    void overwriteWaitEndsWithTheSession();
    void aFifoAtTheQuizNameIsRefusedAtOnce();
    void aQuizTheStudentMayNotReadIsNamedWithWhy_data();
    void aQuizTheStudentMayNotReadIsNamedWithWhy();

    void startAutomationFillsAndLocks();
    void autoStartPressesStartQuiz();
    void autoStartWithAQuizThatDoesNotResolve();
    void automationResultsPathThatCannotBeUsed_data();
    void automationResultsPathThatCannotBeUsed();
    void startQuizSaysWhyTheNamedResultsFileStopsIt_data();
    void startQuizSaysWhyTheNamedResultsFileStopsIt();
    void startQuizLooksAgainAtTheNamedResultsFile_data();
    void startQuizLooksAgainAtTheNamedResultsFile();
    void laterStartWindowNeedsTheNamedResultsFile();
    void lockedQuizChoiceIgnoresDocuments();

private:
    QTemporaryDir m_dir;
};

void tst_StartQuiz::initTestCase()
{
    QVERIFY(m_dir.isValid());
    InitFileTypes();
    General::InitSystemVersion();
}

void tst_StartQuiz::init()
{
    ReaderGlobal::pDefaultStudentName.clear();
    Automation::ResetToDefaults();
}

void tst_StartQuiz::checksInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quiz");
    QTest::addColumn<QString>("results");
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<QString>("shown");
    const QString noName = message(winMainWindow::kMainWindow_NoName(), winMainWindow::kMainWindow_NoNameExplain());
    const QString noQuiz = message(winMainWindow::kMainWindow_NoQuiz(), winMainWindow::kMainWindow_NoQuizExplain());
    const QString noResults =
        message(winMainWindow::kMainWindow_NoResults(), winMainWindow::kMainWindow_NoResultsExplain());
    const QString missing = QStringLiteral("/nowhere/u3.qiz");
    const QString badQuiz = badQuizMessage(missing, openFailed(ENOENT));
    QTest::newRow("nothing at all: the name first") << "" << "" << "" << false << noName;
    QTest::newRow("no name, files chosen") << "" << missing << "/r.rlt" << false << noName;
    QTest::newRow("a blank is a name; no quiz") << " " << "" << "/r.rlt" << false << noQuiz;
    QTest::newRow("no results file") << "Ann" << missing << "" << false << noResults;
    QTest::newRow("AutoStart needs no results file") << "Ann" << missing << "" << true << badQuiz;
    // Before the quiz is opened: the quiz need not even exist.
    QTest::newRow("the results file is the quiz")
        << "Ann" << missing << missing << false
        << message(winMainWindow::kMainWindow_ResultsIsQuiz(), winMainWindow::kMainWindow_ResultsIsQuizExplain());
    QTest::newRow("all given") << "Ann" << missing << "/r.rlt" << false << badQuiz;
}

void tst_StartQuiz::checksInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, quiz);
    QFETCH(QString, results);
    QFETCH(bool, autoStart);
    QFETCH(QString, shown);
    OpenStartWindow w;
    HandOff handOff;
    Automation::AutoStart = autoStart;
    w->fldStudentName->SetText(name);
    w->SetQuiz(quiz);
    w->SetResultsFile(results);
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QCOMPARE(w.messages.shown, QStringList{shown});
    // Each stop leaves the window as it was.
    QVERIFY(handOff.calls.isEmpty());
    QVERIFY(w->isVisible());
    QCOMPARE(w->fldStudentName->Text(), name);
    QCOMPARE(w->pSelectedQuiz, quiz);
    QCOMPARE(w->pSelectedResultsFile, results);
    QVERIFY(ReaderGlobal::pDefaultStudentName.isEmpty());
    QCOMPARE(w.quits.requests, 0);
}

void tst_StartQuiz::unopenableQuiz_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("why"); // why the file could not be opened; "" when it was
    QTest::newRow("removed after it was chosen") << QByteArray() << false << openFailed(ENOENT);
    QTest::newRow("not a quiz") << QByteArray("gladeOwl Reader Prefs\n") << true << QString();
    QTest::newRow("a quiz header and then nonsense") << QByteArray("gladeOwl2FileFormat\xff\xff\xff\xff") << true
                                                     << QString();
}

void tst_StartQuiz::unopenableQuiz()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, exists);
    const QString path = m_dir.filePath(QStringLiteral("bad.qiz"));
    QFile::remove(path);
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    OpenStartWindow w;
    HandOff handOff;
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(path);
    w->SetResultsFile(m_dir.filePath(QStringLiteral("Ann.rlt")));
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    // The message alone, without the exception's own text; a file that could
    // not be opened is named, with why.
    QFETCH(QString, why);
    QCOMPARE(w.messages.shown.size(), 1);
    QCOMPARE(w.messages.shown.last(),
             why.isEmpty() ? message(winMainWindow::kMainWindow_BadQuiz(), winMainWindow::kMainWindow_BadQuizExplain())
                           : badQuizMessage(path, why));
    QVERIFY(handOff.calls.isEmpty());
    QVERIFY(w->isVisible());
    QCOMPARE(w->pSelectedQuiz, path);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("Ann.rlt"))));
}

void tst_StartQuiz::startHandsQuizAndAttemptOver()
{
    OpenStartWindow w;
    HandOff handOff;
    const QString results = m_dir.filePath(QStringLiteral("Ann Lee Results.rlt"));
    w->fldStudentName->SetText(QStringLiteral("Ann Lee "));
    w->fldStudentEmail->SetText(QStringLiteral("ann@example.org"));
    w->SetQuiz(example("every-question-type.qiz"));
    w->SetResultsFile(results);
    const QDateTime before = QDateTime::currentDateTime();
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(w.messages.shown.isEmpty());
    QCOMPARE(handOff.calls.size(), 1);
    const HandOff::Call call = handOff.calls.first();
    QCOMPARE(call.quiz->QuizFile, example("every-question-type.qiz"));
    QCOMPARE(call.quiz->QuizResultsFile, results);
    QCOMPARE(call.quiz->name, QStringLiteral("Example: every question type"));
    QVERIFY(call.quiz->Questions.size() > 1);
    QCOMPARE(call.quiz->Students.last(), call.student);
    QCOMPARE(call.student->parent, call.quiz.get());
    QCOMPARE(call.student->Name, QStringLiteral("Ann Lee "));
    QCOMPARE(call.student->Email, QStringLiteral("ann@example.org"));
    QVERIFY(call.student->TimeTaken >= before.addSecs(-1) && call.student->TimeTaken <= after);
    QVERIFY(!call.isPreview);
    QVERIFY(!call.entry);
    QCOMPARE(ReaderGlobal::pDefaultStudentName, QStringLiteral("Ann Lee "));
    // The start window has closed itself without quitting; nothing was written.
    QVERIFY(!w->isVisible());
    QVERIFY(w->amClosingMySelf);
    QCOMPARE(winMainWindow::Existing(), nullptr);
    QCOMPARE(w.quits.requests, 0);
    QVERIFY(!QFile::exists(results));
}

void tst_StartQuiz::emailPlaceholderIsNoEmail_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("placeholder") << winMainWindow::kMainWindow_EmailOptional() << "";
    QTest::newRow("blanks are kept") << "  " << "  ";
    QTest::newRow("an address") << "bo@example.org" << "bo@example.org";
}

void tst_StartQuiz::emailPlaceholderIsNoEmail()
{
    QFETCH(QString, typed);
    OpenStartWindow w;
    HandOff handOff;
    w->fldStudentName->SetText(QStringLiteral("Bo"));
    w->fldStudentEmail->SetText(typed);
    w->SetQuiz(example("every-question-type.qiz"));
    w->SetResultsFile(m_dir.filePath(QStringLiteral("Bo.rlt")));
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QCOMPARE(handOff.calls.size(), 1);
    QTEST(handOff.calls.first().student->Email, "stored");
}

void tst_StartQuiz::withoutTestWindowTheStartWindowStays()
{
    OpenStartWindow w;
    ScopedReplacement<QuizHandOff::Starter> none(QuizHandOff::TestWindowStarter(), QuizHandOff::Starter());
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(example("every-question-type.qiz"));
    w->SetResultsFile(m_dir.filePath(QStringLiteral("Ann.rlt")));
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QVERIFY(w.messages.shown.isEmpty());
    QVERIFY(w->isVisible());
    QVERIFY(!w->amClosingMySelf);
    QCOMPARE(winMainWindow::Existing(), w.window.data());
    QVERIFY(w->btnStartQuiz->isEnabled());
}

void tst_StartQuiz::overridesSpareAQuizWithAPassword_data()
{
    QTest::addColumn<QString>("quiz");
    QTest::addColumn<bool>("overridden");
    QTest::newRow("no password") << example("every-question-type.qiz") << true;
    QTest::newRow("a password") << example("enciphered.qiz") << false;
}

void tst_StartQuiz::overridesSpareAQuizWithAPassword()
{
    QFETCH(QString, quiz);
    QFETCH(bool, overridden);
    OpenStartWindow w;
    HandOff handOff;
    Automation::TimeLimit = 7;
    Automation::RequireToFinish = Automation::TriBool::GivenTrue;
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(quiz);
    w->SetResultsFile(m_dir.filePath(QStringLiteral("Ann.rlt")));
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QCOMPARE(handOff.calls.size(), 1);
    const QuizPtr opened = handOff.calls.first().quiz;
    QCOMPARE(opened->password.isEmpty(), overridden);
    QCOMPARE(opened->timeLimit == 7, overridden);
    QCOMPARE(opened->requireToFinish, overridden);
}

void tst_StartQuiz::autoStartNeedsNoResultsFile()
{
    OpenStartWindow w;
    HandOff handOff;
    Automation::AutoStart = true;
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(example("every-question-type.qiz"));
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QVERIFY(w.messages.shown.isEmpty());
    QCOMPARE(handOff.calls.size(), 1);
    QVERIFY(handOff.calls.first().quiz->QuizResultsFile.isEmpty());
}

void tst_StartQuiz::startQuizWhileStartingStartsNothing()
{
    OpenStartWindow w;
    HandOff handOff;
    // A second press while the first Start Quiz is still under way (as an
    // automation file handed over meanwhile would give).
    int pressedMeanwhile = 0;
    handOff.during = [&] {
        if (pressedMeanwhile++ == 0)
            w->btnStartQuiz->click();
    };
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(example("every-question-type.qiz"));
    w->SetResultsFile(m_dir.filePath(QStringLiteral("Ann.rlt")));
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QCOMPARE(pressedMeanwhile, 1);
    QCOMPARE(handOff.calls.size(), 1);
    QVERIFY(w.messages.shown.isEmpty());
}

void tst_StartQuiz::resultsFileIsTheQuiz_data()
{
    QTest::addColumn<QString>("results");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the same path") << "quiz/u3.qiz" << true;
    QTest::newRow("a symbolic link to the quiz") << "link.rlt" << true;
    QTest::newRow("through a linked folder") << "linked folder/u3.qiz" << true;
    QTest::newRow("a hard link to the quiz") << "hard.rlt" << true;
    QTest::newRow("a path with .. in it") << "quiz/../quiz/./u3.qiz" << true;
    QTest::newRow("relative to the current folder") << "relative" << true;
    QTest::newRow("another file beside it") << "quiz/u3.rlt" << false;
}

void tst_StartQuiz::resultsFileIsTheQuiz()
{
    QFETCH(QString, results);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("quiz")));
    const QString quiz = dir.filePath(QStringLiteral("quiz/u3.qiz"));
    QVERIFY(QFile::copy(example("every-question-type.qiz"), quiz));
    const QByteArray quizBytes = readAll(quiz);
    QVERIFY(QFile::link(quiz, dir.filePath(QStringLiteral("link.rlt"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("quiz")), dir.filePath(QStringLiteral("linked folder"))));
    QCOMPARE(::link(QFile::encodeName(quiz).constData(),
                    QFile::encodeName(dir.filePath(QStringLiteral("hard.rlt"))).constData()),
             0);
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("quiz"))));
    struct BackHome
    {
        QString path;
        ~BackHome() { QDir::setCurrent(path); }
    } backHome{cwd};
    const QString resultsPath =
        results == u"relative" ? QStringLiteral("u3.qiz") : dir.path() + u'/' + results;

    OpenStartWindow w;
    HandOff handOff;
    Automation::ExistingResultsFileBehavior = winMainWindow::AppendResults;
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(quiz);
    w->SetResultsFile(resultsPath);
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    if (refused) {
        QCOMPARE(w.messages.shown,
                 QStringList{message(winMainWindow::kMainWindow_ResultsIsQuiz(),
                                     winMainWindow::kMainWindow_ResultsIsQuizExplain())});
        QVERIFY(handOff.calls.isEmpty());
        QVERIFY(w->isVisible());
        QCOMPARE(w->pSelectedResultsFile, resultsPath);
    } else {
        QVERIFY(w.messages.shown.isEmpty());
        QCOMPARE(handOff.calls.size(), 1);
    }
    QCOMPARE(readAll(quiz), quizBytes);
}

void tst_StartQuiz::resultsFileIsTheQuizThroughAutomation()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(example("every-question-type.qiz"), dir.filePath(QStringLiteral("u3.qiz"))));
    const QString ini = dir.filePath(QStringLiteral("lab.INI"));
    // Overwrite would delete the quiz: the file is refused before that.
    QVERIFY(writeAll(ini, "[gladeOwlReaderAutomation]\n"
                          "QuizPath = u3.qiz\n"
                          "ResultsPath = ./u3.qiz\n"
                          "StudentName = Cy\n"
                          "ExistingResultsFileBehavior = 2\n"
                          "AutoStart = Y\n"));
    OpenStartWindow w;
    HandOff handOff;
    QVERIFY(Automation::ParseAutomationFile(ini));
    w->StartAutomation();
    QCOMPARE(w.messages.shown, QStringList{message(winMainWindow::kMainWindow_ResultsIsQuiz(),
                                                   winMainWindow::kMainWindow_ResultsIsQuizExplain())});
    QVERIFY(handOff.calls.isEmpty());
    QCOMPARE(readAll(dir.filePath(QStringLiteral("u3.qiz"))), readAll(example("every-question-type.qiz")));
}

void tst_StartQuiz::aResultsFileTheSystemCannotNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("folderDepth"); // folders of 200 bytes above the file, not made
    // Folders made above the file: "" none; "folders" for a path of bytes;
    // "link" for a real path of bytes, reached through a link in the test's
    // folder; "link to folder" for a link to a folder of bytes.
    QTest::addColumn<QString>("made");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("why"); // "%1": the real path
    QTest::newRow("a name of 255 bytes") << ResultsFiles::NameOfBytes(255, false) << 0 << "" << 0 << QString();
    QTest::newRow("a name of 255 bytes, ideographs")
        << ResultsFiles::NameOfBytes(255, true) << 0 << "" << 0 << QString();
    QTest::newRow("a name of 256 bytes") << ResultsFiles::NameOfBytes(256, false) << 0 << "" << 0
                                         << "its name is 256 bytes long, more than the 255 bytes a file name may have";
    QTest::newRow("a name of 258 bytes, ideographs") << ResultsFiles::NameOfBytes(258, true) << 0 << "" << 0
                                                     << "its name is 258 bytes long, more than the 255 bytes a file "
                                                        "name may have";
    QTest::newRow("a path of 4096 bytes or more") << QStringLiteral("Cy.rlt") << 21 << "" << 0 << "its path is";
    // The longest path the system takes, and one byte more.
    QTest::newRow("a path of 4095 bytes") << QStringLiteral("Cy.rlt") << 0 << "folders" << 4095 << QString();
    QTest::newRow("a path of 4096 bytes") << QStringLiteral("Cy.rlt") << 0 << "folders" << 4096
                                          << "its path is 4096 bytes long, more than the 4095 bytes a path may have";
    // A short path, through a link: the save opens the path it leads to.
    QTest::newRow("through a link, a real path of 4095 bytes")
        << QStringLiteral("Cy.rlt") << 0 << "link" << 4095 << QString();
    QTest::newRow("through a link, a real path of 4096 bytes")
        << QStringLiteral("Cy.rlt") << 0 << "link" << 4096
        << "its real path, \"%1\", is 4096 bytes long, more than the 4095 bytes a path may have";
    QTest::newRow("through a link to a folder of 4096 bytes")
        << QStringLiteral("Cy.rlt") << 0 << "link to folder" << 4096
        << "its real path, \"%1\", is 4103 bytes long, more than the 4095 bytes a path may have";
}

void tst_StartQuiz::aResultsFileTheSystemCannotNameIsRefused()
{
    // The results file chosen in the start window: one the system cannot
    // name would take no attempt at the end, so it is refused now, with
    // the reason, and nothing starts.
    QFETCH(QString, name);
    QFETCH(int, folderDepth);
    QFETCH(QString, made);
    QFETCH(int, bytes);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString quiz = dir.filePath(QStringLiteral("u3.qiz"));
    QVERIFY(QFile::copy(example("every-question-type.qiz"), quiz));
    QString results = dir.path();
    for (int level = 0; level < folderDepth; ++level)
        results += u'/' + QString(200, QLatin1Char('f'));
    results += u'/' + name;
    std::optional<LongPaths::Folders> deep;
    if (!made.isEmpty()) {
        const int folderBytes = made == u"link to folder" ? bytes : bytes - 1 - int(QFile::encodeName(name).size());
        deep.emplace(dir.path(), folderBytes);
        QVERIFY2(deep->IsValid(), qPrintable(deep->ErrorText()));
        const QString real = deep->Path() + u'/' + name;
        if (made == u"folders") {
            results = real;
            QCOMPARE(QFile::encodeName(results).size(), bytes);
        } else {
            QVERIFY(QFile::link(deep->RelativePath(), dir.filePath(QStringLiteral("class"))));
            results = dir.filePath(QStringLiteral("class/") + name);
            if (why.contains(QLatin1String("%1")))
                why = why.arg(real);
        }
    }

    OpenStartWindow w;
    HandOff handOff;
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(quiz);
    w->SetResultsFile(results);
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    if (why.isEmpty()) {
        QVERIFY2(w.messages.shown.isEmpty(), qPrintable(w.messages.shown.join(u'\n')));
        QCOMPARE(handOff.calls.size(), 1);
        QCOMPARE(handOff.calls.first().quiz->QuizResultsFile, results);
        return;
    }
    QCOMPARE(w.messages.shown.size(), 1);
    const QString explanation = winMainWindow::kMainWindow_UnusableResultsFileExplain().arg(results, why);
    if (folderDepth == 0)
        QCOMPARE(w.messages.shown.first(), message(winMainWindow::kMainWindow_UnusableResultsPath(), explanation));
    else
        QVERIFY2(w.messages.shown.first().contains(why) && w.messages.shown.first().contains(results),
                 qPrintable(w.messages.shown.first()));
    QVERIFY(handOff.calls.isEmpty());
    QVERIFY(w->isVisible());
}

void tst_StartQuiz::existingResultsFile_data()
{
    QTest::addColumn<int>("behavior");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QStringList>("shown");
    const QStringList none;
    QTest::newRow("ask, Append") << 0 << true << "Append" << true << true << none;
    QTest::newRow("ask, Overwrite") << 0 << true << "Overwrite" << true << false << none;
    QTest::newRow("ask, Cancel") << 0 << true << "Cancel" << false << true << none;
    QTest::newRow("ask, but no file yet") << 0 << false << "" << true << false << none;
    QTest::newRow("append") << 1 << true << "" << true << true << none;
    QTest::newRow("overwrite") << 2 << true << "" << true << false << none;
    QTest::newRow("refuse") << 3 << true << "" << false << true << QStringList{existsMessage()};
    QTest::newRow("refuse, but no file yet") << 3 << false << "" << true << false << none;
    QTest::newRow("an unknown behaviour: as append") << 7 << true << "" << true << true << none;
}

void tst_StartQuiz::existingResultsFile()
{
    QFETCH(int, behavior);
    QFETCH(bool, exists);
    QFETCH(QString, answer);
    QFETCH(bool, started);
    QFETCH(bool, kept);
    QFETCH(QStringList, shown);
    const QString results = m_dir.filePath(QStringLiteral("existing.rlt"));
    QFile::remove(results);
    const QByteArray earlier = header("gladeOwl2ResultsFile") + QByteArray("earlier students");
    if (exists)
        QVERIFY(writeAll(results, earlier));

    OpenStartWindow w;
    HandOff handOff;
    bool existedWhenShown = false;
    handOff.during = [&] { existedWhenShown = QFile::exists(results); };
    Automation::ExistingResultsFileBehavior = behavior;
    ExistingResultsAnswer question(answer);
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(example("every-question-type.qiz"));
    w->SetResultsFile(results);
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);

    if (answer.isEmpty()) {
        QVERIFY(question.asked.isEmpty());
    } else {
        QCOMPARE(question.asked,
                 QStringList{QStringLiteral("Results File Already Exists | The results file you specified already "
                                            "exists. Do you want to append your results to this file, overwrite "
                                            "it, or cancel? | Append,Cancel,Overwrite")});
    }
    QCOMPARE(w.messages.shown, shown);
    QCOMPARE(handOff.calls.size(), started ? 1 : 0);
    QCOMPARE(QFile::exists(results), exists && kept);
    if (exists && kept)
        QCOMPARE(readAll(results), earlier);
    // An overwritten file is gone before the test window shows.
    if (started)
        QCOMPARE(existedWhenShown, exists && kept);
    else
        QVERIFY(w->isVisible());
    // The answer is not kept.
    QCOMPARE(Automation::ExistingResultsFileBehavior, behavior);
}

void tst_StartQuiz::theAnswerIsNotKept()
{
    const QString results = m_dir.filePath(QStringLiteral("asked twice.rlt"));
    QVERIFY(writeAll(results, header("gladeOwl2ResultsFile")));
    OpenStartWindow w;
    HandOff handOff;
    ExistingResultsAnswer question(QStringLiteral("Cancel"), 2);
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(example("every-question-type.qiz"));
    w->SetResultsFile(results);
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QCOMPARE(question.asked.size(), 2);
    QVERIFY(handOff.calls.isEmpty());
    QCOMPARE(w->pSelectedResultsFile, results);
    QCOMPARE(w->fldStudentName->Text(), QStringLiteral("Ann"));
    QVERIFY(QFile::exists(results));
}

void tst_StartQuiz::overwriteDeletesOnlyQuizOrResultsFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("deleted");
    const QByteArray more("\x00\x00\x00\x01rest of the file", 20);
    QTest::newRow("a results file") << "file" << header("gladeOwl2ResultsFile") + more << true;
    QTest::newRow("an enciphered results file") << "file" << header("gladeOwl2EncryptedResultsFile") + more << true;
    QTest::newRow("a quiz file") << "file" << header("gladeOwl2FileFormat") + more << true;
    QTest::newRow("an enciphered quiz, other letter case")
        << "file" << header("GLADEOWL2ENCRYPTEDFILEFORMAT") + more << true;
    QTest::newRow("only a header") << "file" << header("gladeOwl2ResultsFile") << true;
    QTest::newRow("a text document") << "file" << QByteArray("Dear diary,\nthe quiz is today.\n") << false;
    QTest::newRow("an empty file") << "file" << QByteArray() << false;
    QTest::newRow("a header cut short") << "file" << header("gladeOwl2ResultsFile").left(12) << false;
    QTest::newRow("a header without its length byte") << "file" << QByteArray("gladeOwl2ResultsFile") << false;
    QTest::newRow("a longer header") << "file" << header("gladeOwl2ResultsFileX") << false;
    QTest::newRow("a folder") << "folder" << QByteArray() << false;
    QTest::newRow("a symbolic link to a results file") << "link" << header("gladeOwl2ResultsFile") << false;
    QTest::newRow("asked, Overwrite, a text document") << "ask" << QByteArray("notes\n") << false;
    QTest::newRow("asked, Overwrite, a results file") << "ask" << header("gladeOwl2ResultsFile") << true;
}

void tst_StartQuiz::overwriteDeletesOnlyQuizOrResultsFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, contents);
    QFETCH(bool, deleted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString results = dir.filePath(QStringLiteral("chosen.rlt"));
    const QString target = dir.filePath(QStringLiteral("target.rlt"));
    if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("chosen.rlt")));
    } else if (kind == u"link") {
        QVERIFY(writeAll(target, contents));
        QVERIFY(QFile::link(target, results));
    } else {
        QVERIFY(writeAll(results, contents));
    }

    OpenStartWindow w;
    HandOff handOff;
    Automation::ExistingResultsFileBehavior =
        kind == u"ask" ? winMainWindow::AskUser : winMainWindow::OverwriteResults;
    ExistingResultsAnswer question(QStringLiteral("Overwrite"));
    w->fldStudentName->SetText(QStringLiteral("Ann"));
    w->SetQuiz(example("every-question-type.qiz"));
    w->SetResultsFile(results);
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);

    QCOMPARE(question.asked.size(), kind == u"ask" ? 1 : 0);
    QCOMPARE(QFileInfo::exists(results), !deleted);
    QCOMPARE(handOff.calls.size(), deleted ? 1 : 0);
    if (deleted) {
        QVERIFY(w.messages.shown.isEmpty());
        return;
    }
    // Anything else stays as it was, and the quiz does not start.
    QCOMPARE(w.messages.shown, QStringList{existsMessage()});
    QVERIFY(w->isVisible());
    if (kind == u"link") {
        QVERIFY(QFileInfo(results).isSymLink());
        QCOMPARE(readAll(target), contents);
    } else if (kind != u"folder") {
        QCOMPARE(readAll(results), contents);
    }
}

void tst_StartQuiz::overwriteNeverDeletesUnderAnotherSavesLock()
{
    // Another reader, in a process of its own, is saving into the file and
    // keeps its lock throughout. Overwrite waits for it, and gives up: the
    // file keeps its students, to be merged when the quiz ends. Before the
    // quiz starts, the student is told so in the reader's own message box,
    // and the log says it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString results = dir.filePath(QStringLiteral("shared.rlt"));
    saveResultsOf(results, {QStringLiteral("Bo"), QStringLiteral("Di")});
    const QByteArray earlier = readAll(results);
    QString why;
    const pid_t holder = OtherReader::HoldTheLock(results, &why);
    QVERIFY2(holder > 0, qPrintable(why));
    const auto stopHolder = qScopeGuard([holder] { OtherReader::Stop(holder); });
    const LockWait shortWait(100);

    OpenStartWindow w;
    HandOff handOff;
    const QuizLogLines log;
    General::InstallDialogHandlers();
    const DialogRescue rescue;
    bool startedWhenShown = true;
    AnswerWithReturn answer(1, [&](QMessageBox *) { startedWhenShown = !handOff.calls.isEmpty(); });
    fillToOverwrite(w.window, results);
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QVERIFY2(!rescue.Fired(), rescue.Report());

    QCOMPARE(answer.Answered(), 1);
    const SeenMessageBox &seen = answer.seen.first();
    QCOMPARE(answer.Shown().first(), message(QStringLiteral("Results File Not Overwritten"),
                            QStringLiteral("Another reader was saving into the results file \"%1\", so it was not "
                                           "overwritten. The results already in it were kept, and your results "
                                           "from this quiz will be added to them.")
                                .arg(results)));
    QVERIFY(!startedWhenShown);
    QCOMPARE(seen.notFitting, QString());
    QVERIFY(seen.tookTheKeyboard);
    // The quiz started after it, without the lock; the other reader held it
    // all along, and the file is untouched.
    QCOMPARE(handOff.calls.size(), 1);
    QVERIFY(!handOff.calls.first().quiz->ResultsFileLocked());
    QVERIFY(OtherReader::HoldsTheLock(results));
    QCOMPARE(readAll(results), earlier);
    QCOMPARE(ResultsFiles::savedStudents(results), (QStringList{QStringLiteral("Bo"), QStringLiteral("Di")}));
    const QString logged = QStringLiteral("Overwrite did not happen: the results file %1 is kept, and the attempt "
                                          "will be added to its results. Another reader kept the results file busy")
                               .arg(results);
    QVERIFY2(log.lines.size() == 1 && log.lines.first().startsWith(logged), qPrintable(log.lines.join(u'\n')));
}

void tst_StartQuiz::overwriteThatFailsKeepsTheResultsAndSaysWhy_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("the deletion fails") << "unlink";
    QTest::newRow("no lock can be made") << "lock";
}

void tst_StartQuiz::overwriteThatFailsKeepsTheResultsAndSaysWhy()
{
    // Overwrite cannot delete the file: the file keeps its students, and the
    // student is told so, with why, before the quiz starts, and that the
    // attempt will be kept apart; the log says it too. (The failures are
    // made for the test, in this process, and only at the start; those of a
    // real folder, which last to the end of the quiz, are taken there by
    // overwriteThatDoesNotHappenSaysWhatTheEndDoes.)
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString results = dir.filePath(QStringLiteral("shared.rlt"));
    saveResultsOf(results, {QStringLiteral("Bo")});
    const QByteArray earlier = readAll(results);
    const QString lockFile = ResultsFileLock::LockFileFor(results);
    QString why;
    std::optional<FilePlatform::ScopedFault> fault;
    if (failure == u"unlink") {
        // The first file to go is the results file: the lock's goes after.
        fault.emplace(FilePlatform::Call::Unlink, EPERM, 0, 1);
        why = QStringLiteral("It could not be deleted: %1.")
                  .arg(MacOSException::StandardMessage(QStringLiteral("unlink"), EPERM));
    } else {
        fault.emplace(FilePlatform::Call::Open, EACCES, 0, -1, lockFile);
        why = QStringLiteral("The lock file %1 cannot be made: %2")
                  .arg(lockFile, MacOSException::StandardMessage(QStringLiteral("open"), EACCES));
    }

    OpenStartWindow w;
    HandOff handOff;
    const QuizLogLines log;
    fillToOverwrite(w.window, results);
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QCOMPARE(fault->Hits(), 1);
    fault.reset();

    if (!why.endsWith(u'.'))
        why += u'.';
    QCOMPARE(w.messages.shown, QStringList{message(winMainWindow::kMainWindow_ResultsNotOverwritten(),
                                                   winMainWindow::kMainWindow_ResultsNotOverwrittenExplain().arg(
                                                       results, why))});
    QCOMPARE(handOff.calls.size(), 1);
    QCOMPARE(readAll(results), earlier);
    QVERIFY(!QFileInfo::exists(lockFile));
    QCOMPARE(log.lines, QStringList{QStringLiteral("Overwrite did not happen: the results file %1 is kept; the "
                                                   "attempt cannot be added to its results and will be saved in a "
                                                   "new results file beside it (where its folder takes none, in a "
                                                   "folder of the user's own). %2")
                                        .arg(results, why)});
}

void tst_StartQuiz::overwriteThatDoesNotHappenSaysWhatTheEndDoes_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("added"); // else kept apart, beside the results file
    // Done by the end of the quiz.
    QTest::newRow("another reader busy past the wait") << "busy" << true;
    // No reader made what carries the lock's name: no lock, now or later.
    QTest::newRow("another class's results at the lock's name") << "results at the lock" << false;
    QTest::newRow("a folder at the lock's name") << "folder at the lock" << false;
    // The save at the end replaces the file: what the deletion may not do,
    // it may not either.
    QTest::newRow("the deletion fails: another user's file in a sticky folder") << "sticky folder" << false;
    QTest::newRow("the deletion fails: an immutable file") << "immutable" << false;
}

void tst_StartQuiz::overwriteThatDoesNotHappenSaysWhatTheEndDoes()
{
    // Overwrite does not happen, and the box says what the end of the quiz
    // will do with the attempt: add it to the results kept, or keep it
    // apart, beside them. The quiz starts all the same and is taken to its
    // end, where the attempt is looked for: what the box said is what
    // happened. The log says the same as the box.
    QFETCH(QString, reason);
    QFETCH(bool, added);
    std::optional<QTemporaryDir> dir;
    QString folder;
    if (reason == u"sticky folder" && !ChildProcess::IsChild()) {
        // The class folder is shared as /tmp is, the results file is root's,
        // and the student another user, who runs this case in a process of
        // its own.
        OtherUser::Ids student;
        READER_SKIP_WITHOUT_OTHER_USER(student);
        dir.emplace();
        QVERIFY(dir->isValid());
        folder = OtherUser::MakeStickyFolder(dir->path(), QStringLiteral("class"));
        QVERIFY(!folder.isEmpty());
        const QString results = QDir(folder).filePath(QStringLiteral("shared.rlt"));
        saveClassOf(results, {QStringLiteral("Bo"), QStringLiteral("Di")});
        QCOMPARE(::chmod(QFile::encodeName(results).constData(), 0644), 0);
        qputenv(kClassFolderVariable, QFile::encodeName(folder));
        const auto forget = qScopeGuard([] { qunsetenv(kClassFolderVariable); });
        const QString failed = ChildProcess::RunThisCase({.asUser = student});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        return;
    }
    if (reason == u"sticky folder") {
        folder = qEnvironmentVariable(kClassFolderVariable);
        QVERIFY(!folder.isEmpty());
    } else {
        dir.emplace();
        QVERIFY(dir->isValid());
        folder = dir->path();
    }
    const QString results = QDir(folder).filePath(QStringLiteral("shared.rlt"));
    const QString lockFile = ResultsFileLock::LockFileFor(results);
    const QString recovered = SideFiles::NumberedName(results, QStringLiteral("recovered"), 1);
    if (reason != u"sticky folder")
        saveClassOf(results, {QStringLiteral("Bo"), QStringLiteral("Di")});
    const QByteArray earlier = readAll(results);
    std::optional<pid_t> holder;
    if (reason == u"busy") {
        QString why;
        holder = OtherReader::HoldTheLock(results, &why);
        QVERIFY2(*holder > 0, qPrintable(why));
    } else if (reason == u"results at the lock") {
        saveResultsOf(lockFile, {QStringLiteral("Zed")});
    } else if (reason == u"folder at the lock") {
        QVERIFY(QDir().mkdir(lockFile));
    } else if (reason == u"immutable") {
        if (const QString why = ImmutableFiles::Set(results, true); !why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no immutable file can be had: ") + why));
    }
    const auto cleanUp = qScopeGuard([&] {
        if (holder && *holder > 0)
            OtherReader::Stop(*holder);
        if (reason == u"immutable")
            ImmutableFiles::Set(results, false);
        TestWindowFixture::closeEverything();
    });
    const LockWait shortWait(100);

    OpenStartWindow w;
    HandOff handOff;
    const QuizLogLines log;
    General::InstallDialogHandlers();
    const DialogRescue rescue;
    AnswerWithReturn answer(3);
    endInAWindowWithoutTheReview();
    fillToOverwrite(w.window, results);
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QVERIFY2(!rescue.Fired(), rescue.Report());
    QCOMPARE(answer.Answered(), 1);
    QCOMPARE(handOff.calls.size(), 1);
    // What the box said the end will do.
    const SeenMessageBox said = answer.seen.first();
    QCOMPARE(said.headline, QStringLiteral("Results File Not Overwritten"));
    const QString addedText = QStringLiteral("The results already in it were kept, and your results from this quiz "
                                             "will be added to them.");
    const QString apartText = QStringLiteral("The results already in it were kept. Your results from this quiz "
                                             "cannot be added to them: when the quiz ends, they will be saved in a "
                                             "new results file beside it (where its folder takes none, in a folder "
                                             "of your own), and you will be told where.");
    const bool saidAdded = said.explanation.endsWith(addedText);
    QVERIFY2(saidAdded || said.explanation.endsWith(apartText), qPrintable(said.explanation));
    QCOMPARE(saidAdded, added);
    QVERIFY2(said.explanation.contains(QStringLiteral("\"%1\"").arg(results)), qPrintable(said.explanation));
    if (reason.endsWith(QLatin1String("at the lock")))
        QVERIFY2(said.explanation.contains(lockFile), qPrintable(said.explanation));
    else if (!added)
        QVERIFY2(said.explanation.contains(QStringLiteral("It could not be deleted: ")), qPrintable(said.explanation));
    QCOMPARE(said.notFitting, QString());
    QVERIFY(said.tookTheKeyboard);
    // The log says the same.
    QStringList told;
    for (const QString &line : std::as_const(log.lines)) {
        if (line.startsWith(QLatin1String("Overwrite did not happen: ")))
            told << line;
    }
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(saidAdded ? QStringLiteral("the attempt will be added to its results.")
                                             : QStringLiteral("the attempt cannot be added to its results and will "
                                                              "be saved in a new results file beside it")),
             qPrintable(told.first()));

    // The other reader has long finished when the quiz ends.
    if (holder) {
        OtherReader::Stop(*holder);
        holder.reset();
    }
    QVERIFY(takeToTheEnd(handOff.calls.first()));
    QVERIFY2(!rescue.Fired(), rescue.Report());
    const QStringList shown = answer.Shown();
    QVERIFY2(shown.size() >= 2 && shown.at(1).startsWith(kUnansweredWarning), qPrintable(shown.join(u'\n')));
    if (saidAdded) {
        // In the results file, after the results kept; nothing beside it,
        // and nothing to tell.
        QVERIFY2(shown.size() == 2, qPrintable(shown.join(u'\n')));
        QCOMPARE(ResultsFiles::savedStudents(results),
                 (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Di")}));
        QVERIFY(!QFileInfo::exists(recovered));
        return;
    }
    // Apart, in a new results file beside it, which the student is told;
    // the results file is as it was.
    QCOMPARE(readAll(results), earlier);
    QCOMPARE(ResultsFiles::savedStudents(recovered), QStringList{QStringLiteral("Ann")});
    QVERIFY2(shown.size() == 3, qPrintable(shown.join(u'\n')));
    QVERIFY2(shown.at(2).contains(QStringLiteral("Your results were saved in a new results file beside it instead: %1.")
                                      .arg(recovered)),
             qPrintable(shown.at(2)));
}

void tst_StartQuiz::overwriteMessageWaitsWithTheLockFree()
{
    // Overwrite cannot delete the file, and says so: while its box waits for
    // the student, the results file's lock is free. Another reader, in a
    // process of its own, takes it and lets it go meanwhile.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString results = dir.filePath(QStringLiteral("shared.rlt"));
    saveResultsOf(results, {QStringLiteral("Bo")});
    // The first file to go is the results file: the lock's goes after.
    FilePlatform::ScopedFault fault(FilePlatform::Call::Unlink, EPERM, 0, 1);

    OpenStartWindow w;
    HandOff handOff;
    General::InstallDialogHandlers();
    const DialogRescue rescue;
    QString headline;
    QString taken;
    AnswerWithReturn answer(1, [&](QMessageBox *box) {
        headline = box->text();
        QString why;
        const pid_t other = OtherReader::HoldTheLock(results, &why);
        if (other <= 0) {
            taken = why;
            return;
        }
        OtherReader::Stop(other);
        taken = QStringLiteral("taken and let go");
    });
    fillToOverwrite(w.window, results);
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QVERIFY2(!rescue.Fired(), rescue.Report());

    QCOMPARE(fault.Hits(), 1);
    QCOMPARE(answer.Answered(), 1);
    QCOMPARE(headline, QStringLiteral("Results File Not Overwritten"));
    QCOMPARE(taken, QStringLiteral("taken and let go"));
    QCOMPARE(handOff.calls.size(), 1);
}

void tst_StartQuiz::overwriteWaitsForAnotherSaveToEnd()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString results = dir.filePath(QStringLiteral("shared.rlt"));
    QVERIFY(writeAll(results, header("gladeOwl2ResultsFile") + QByteArray("earlier students")));
    const LockWait longWait(20000);

    // Another reader's save, in a thread of its own: it takes the lock, and
    // once Start Quiz is under way it looks at the file and lets go.
    std::atomic<bool> held{false};
    std::atomic<bool> pressed{false};
    std::atomic<bool> released{false};
    std::atomic<bool> existedWhenReleased{false};
    std::jthread saving([&] {
        Quiz other;
        other.QuizResultsFile = results;
        if (!other.LockResultsFile(0))
            return;
        held = true;
        for (int i = 0; i < 2000 && !pressed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        existedWhenReleased = QFile::exists(results);
        other.UnlockResultsFile();
        released = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(held, 5000);

    OpenStartWindow w;
    HandOff handOff;
    fillToOverwrite(w.window, results);
    pressed = true;
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);

    // Start Quiz came back only after the other save let go; the file was
    // still there then, and is gone now.
    QVERIFY(released);
    QVERIFY(existedWhenReleased);
    QVERIFY(!QFile::exists(results));
    QCOMPARE(handOff.calls.size(), 1);
    QVERIFY(!handOff.calls.first().quiz->ResultsFileLocked());
}

void tst_StartQuiz::overwriteWaitsWithTheStartWindowResponding()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString results = dir.filePath(QStringLiteral("shared.rlt"));
    QVERIFY(writeAll(results, header("gladeOwl2ResultsFile") + QByteArray("earlier students")));
    // Another reader holds the lock, on this very thread: only a wait that
    // runs the event loop lets it go. Long enough that the wait does not end
    // by itself; a wait that froze the event loop would run out, and the file
    // would stay.
    ResultsFileLock otherReader(results);
    QVERIFY(otherReader.Lock(0));
    const LockWait longWait(20000);

    OpenStartWindow w;
    HandOff handOff;
    fillToOverwrite(w.window, results);

    // During the wait for the lock (not the opening of the quiz before it),
    // while its progress window is up and the other reader still holds the
    // lock: this timer runs, and the start window paints what it is asked
    // to. Once it has, the other reader lets go.
    PaintCount painted;
    w->installEventFilter(&painted);
    int turnsWhileWaiting = 0;
    bool paintedWhileWaiting = false;
    bool fileKeptWhileWaiting = true;
    QTimer others;
    others.setInterval(5);
    connect(&others, &QTimer::timeout, this, [&] {
        const winFileProgress *window = visibleProgressWindow();
        if (!otherReader.IsLocked() || !window
            || window->lblCaption->text() != winFileProgress::kProgress_WaitingForReader())
            return;
        fileKeptWhileWaiting = fileKeptWhileWaiting && QFile::exists(results);
        if (turnsWhileWaiting++ == 0)
            painted.count = 0;
        paintedWhileWaiting = painted.count > 0;
        if (turnsWhileWaiting >= 3 && paintedWhileWaiting)
            otherReader.Unlock();
        else
            w->update();
    });
    others.start();
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    others.stop();

    QVERIFY(turnsWhileWaiting >= 3);
    QVERIFY(paintedWhileWaiting);
    QVERIFY(fileKeptWhileWaiting);
    // The wait ended with the lock, once the other reader let go: the file
    // went under it and the quiz started.
    QVERIFY(!otherReader.IsLocked());
    QVERIFY(!visibleProgressWindow());
    QVERIFY(!QFile::exists(results));
    QCOMPARE(handOff.calls.size(), 1);
    QVERIFY(w.messages.shown.isEmpty());
    QVERIFY(!handOff.calls.first().quiz->ResultsFileLocked());
}

void tst_StartQuiz::overwriteRemovesOnlyTheFileItLocked_data()
{
    // What the owner of the class folder does once the reader holds the
    // lock, before the file goes.
    QTest::addColumn<QString>("swap");
    QTest::addColumn<QString>("why"); // why the file stays; "%1": the results file
    QTest::newRow("the folder moved, a link to another class's in its place")
        << "folder" << "It could not be deleted: " + MacOSException::StandardMessage(QStringLiteral("open"), ENOTDIR);
    QTest::newRow("another class's results moved in at the name")
        << "file" << "It could not be deleted: %1 is no longer the file it was (it was replaced meanwhile)";
    QTest::newRow("notes written over it") << "text" << "What now carries its name is not a quiz or results file";
}

void tst_StartQuiz::overwriteRemovesOnlyTheFileItLocked()
{
    // Only the file that the reader locked goes, and only from the folder
    // that the lock holds, through it, and only while it is a quiz or
    // results file: another class's results, put at the path meanwhile,
    // stay, and so does a file that is no results file any more; the
    // student is told why before the quiz starts.
    QFETCH(QString, swap);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("class")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("other")));
    const QString results = dir.filePath(QStringLiteral("class/shared.rlt"));
    const QString moved = dir.filePath(swap == u"folder" ? QStringLiteral("class.moved/shared.rlt")
                                                           : QStringLiteral("class/shared.moved"));
    const QString others = dir.filePath(QStringLiteral("other/shared.rlt"));
    const QByteArray ours = header("gladeOwl2ResultsFile") + QByteArray("our class");
    const QByteArray theirs = header("gladeOwl2ResultsFile") + QByteArray("another class");
    QVERIFY(writeAll(results, ours));
    QVERIFY(writeAll(others, theirs));

    // Another reader holds the lock until the wait for it is under way; the
    // swap comes as the wait's window goes, with the lock taken.
    ResultsFileLock otherReader(results);
    QVERIFY(otherReader.Lock(0));
    const LockWait longWait(20000);
    QTimer letGo;
    letGo.setInterval(5);
    connect(&letGo, &QTimer::timeout, this, [&] {
        const winFileProgress *window = visibleProgressWindow();
        if (window && window->lblCaption->text() == winFileProgress::kProgress_WaitingForReader())
            otherReader.Unlock();
    });
    bool swapped = false;
    bool heldWhenSwapped = false;
    const auto swapUnderTheLock = [&] {
        ResultsFileLock probe(results);
        heldWhenSwapped = !otherReader.IsLocked() && !probe.Lock(0) && probe.Busy();
        if (swap == u"text") {
            swapped = writeAll(results, "notes\n");
        } else if (swap == u"folder") {
            swapped = ::rename(QFile::encodeName(dir.filePath(QStringLiteral("class"))).constData(),
                               QFile::encodeName(dir.filePath(QStringLiteral("class.moved"))).constData())
                    == 0
                && QFile::link(dir.filePath(QStringLiteral("other")), dir.filePath(QStringLiteral("class")));
        } else {
            swapped = ::rename(QFile::encodeName(results).constData(), QFile::encodeName(moved).constData()) == 0
                && ::rename(QFile::encodeName(others).constData(), QFile::encodeName(results).constData()) == 0;
        }
    };
    const HideWatch progressGoes([&](QObject *watched) {
        // The wait's window, not the one that opened the quiz before it.
        const auto *window = qobject_cast<winFileProgress *>(watched);
        if (!swapped && window && window->lblCaption->text() == winFileProgress::kProgress_WaitingForReader())
            swapUnderTheLock();
    });

    OpenStartWindow w;
    HandOff handOff;
    fillToOverwrite(w.window, results);
    letGo.start();
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    letGo.stop();

    QVERIFY(swapped);
    QVERIFY(heldWhenSwapped);
    QCOMPARE(handOff.calls.size(), 1);
    QCOMPARE(w.messages.shown,
             QStringList{message(winMainWindow::kMainWindow_ResultsNotOverwritten(),
                                 winMainWindow::kMainWindow_ResultsNotOverwrittenExplain().arg(
                                     results, why.replace(QStringLiteral("%1"), results) + u'.'))});
    if (swap == u"text") {
        QCOMPARE(readAll(results), QByteArray("notes\n"));
        return;
    }
    // Another class's results stay, wherever the path now leads.
    QCOMPARE(readAll(swap == u"folder" ? others : results), theirs);
    // The locked file, moved away from the path chosen, is not there to go.
    QCOMPARE(readAll(moved), ours);
}

void tst_StartQuiz::overwriteCheckNeverWaitsOnAFifo()
{
    // The look at the chosen file before Overwrite deletes it: a FIFO that
    // another user swaps in at the name, as often as it can, is never
    // waited on (no other process opens it), and never taken for a results
    // file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString chosen = dir.filePath(QStringLiteral("chosen.rlt"));
    const QString spare = dir.filePath(QStringLiteral("spare"));
    QVERIFY(writeAll(chosen, header("gladeOwl2ResultsFile")));
    QCOMPARE(::mkfifo(QFile::encodeName(spare).constData(), 0600), 0);

    std::atomic<bool> stop = false;
    std::atomic<int> looks = 0;
    std::atomic<int> fifosMet = 0;
    std::atomic<bool> finished = false;
    std::thread checker([&] {
        while (!stop) {
            if (!FileHeaders::FileStartsWithKnownHeader(chosen))
                ++fifosMet;
            ++looks;
        }
        finished = true;
    });
    // A look that has not come back a second after the swapping stopped
    // waits on the FIFO: a writer that comes and goes lets it go on.
    const auto letAWaitingLookGo = [&] {
        for (const QString &name : {chosen, spare}) {
            const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    };
    int swaps = 0;
    QElapsedTimer swapping;
    swapping.start();
    while (swaps < 200000 && fifosMet < 100 && swapping.elapsed() < 3000) {
        QCOMPARE(FilePlatform::Exchange(chosen, spare), 0);
        ++swaps;
    }
    stop = true;
    int waited = 0;
    while (!finished && waited < 100) {
        if (!QTest::qWaitFor([&finished] { return bool(finished); }, 1000)) {
            ++waited;
            letAWaitingLookGo();
        }
    }
    checker.join();
    qInfo("%d swaps, %d looks, %d met the FIFO", swaps, int(looks), int(fifosMet));
    QVERIFY2(fifosMet > 0, "the FIFO was never met");
    QCOMPARE(waited, 0);
}

void tst_StartQuiz::overwriteWaitEndsWithTheSession()
{
    // Overwrite waits for another reader's lock, long enough not to stop by
    // itself; the session ends during the wait. The wait ends at once, while
    // the other reader still holds the lock: nothing is deleted, no quiz
    // starts, and the application quits.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString results = dir.filePath(QStringLiteral("shared.rlt"));
    const QByteArray earlier = header("gladeOwl2ResultsFile") + QByteArray("earlier students");
    QVERIFY(writeAll(results, earlier));
    ResultsFileLock otherReader(results);
    QVERIFY(otherReader.Lock(0));
    const LockWait longWait(20000);

    SessionSignals session;
    QVERIFY(session.IsInstalled());
    OpenStartWindow w;
    HandOff handOff;
    fillToOverwrite(w.window, results);
    bool waitReached = false;
    QTimer whileWaiting;
    whileWaiting.setInterval(5);
    connect(&whileWaiting, &QTimer::timeout, this, [&] {
        const winFileProgress *window = visibleProgressWindow();
        if (waitReached || !window
            || window->lblCaption->text() != winFileProgress::kProgress_WaitingForReader())
            return;
        waitReached = true;
        session.EndSession(SIGTERM);
    });
    bool heldWhenBack = false;
    const int code = InsideEventLoop(
        [&] {
            whileWaiting.start();
            QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
            whileWaiting.stop();
            heldWhenBack = otherReader.IsLocked();
        },
        "Start Quiz");

    QCOMPARE(code, 0);
    QVERIFY(waitReached);
    QVERIFY(heldWhenBack);
    QCOMPARE(readAll(results), earlier);
    QVERIFY(handOff.calls.isEmpty());
    QVERIFY(!visibleProgressWindow());
}

void tst_StartQuiz::aFifoAtTheQuizNameIsRefusedAtOnce()
{
    // Another user planted a FIFO at the name of the quiz a student chose.
    // The student cannot open it for writing, and a read-only open would
    // wait for a writer for ever, the progress window up and no way out:
    // Start Quiz refuses it at once and says why. Only another user than
    // root sees the wait (root opens a FIFO for reading and writing without
    // one), so the student is "nobody", in a child process; a child still
    // waiting after 20 seconds waits for good.
    OtherUser::Ids student;
    READER_SKIP_WITHOUT_OTHER_USER(student);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString quiz = dir.filePath(QStringLiteral("unit 3.qiz"));
    QVERIFY(NotPlainFiles::Make(quiz, QStringLiteral("FIFO")));

    const QString why = QStringLiteral("it is a FIFO (named pipe), not a plain file");
    const QStringList args{quiz, dir.filePath(QStringLiteral("Ann.rlt")), why, QStringLiteral("open error first")};
    const ChildProcess::Outcome child = ChildProcess::Run(kStartQuiz, args, {.asUser = student}, 20000);
    QVERIFY2(child.Succeeded(), qPrintable(child.Describe()));
}

void tst_StartQuiz::aQuizTheStudentMayNotReadIsNamedWithWhy_data()
{
    QTest::addColumn<int>("folderMode"); // of the folder the quiz lies in
    QTest::addColumn<int>("quizMode");
    QTest::addColumn<bool>("openErrorFirst");
    // The file is there: the file layer's open-error message comes first.
    QTest::newRow("a quiz only its owner may read") << 0755 << 0600 << true;
    // The file cannot even be seen: only Start Quiz tells.
    QTest::newRow("in a folder the student may not enter") << 0700 << 0644 << false;
}

void tst_StartQuiz::aQuizTheStudentMayNotReadIsNamedWithWhy()
{
    // The quiz is another user's (root's): the student, "nobody", may not
    // read it. Start Quiz names the file and says why it cannot be opened.
    QFETCH(int, folderMode);
    QFETCH(int, quizMode);
    QFETCH(bool, openErrorFirst);
    OtherUser::Ids student;
    READER_SKIP_WITHOUT_OTHER_USER(student);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(QStringLiteral("quizzes"));
    QVERIFY(QDir().mkdir(folder));
    const QString quiz = folder + QStringLiteral("/unit 3.qiz");
    QVERIFY(QFile::copy(example("every-question-type.qiz"), quiz));
    QCOMPARE(::chmod(QFile::encodeName(quiz).constData(), mode_t(quizMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);

    const ChildProcess::Outcome child = ChildProcess::Run(
        kStartQuiz,
        {quiz, dir.filePath(QStringLiteral("Ann.rlt")), openFailed(EACCES),
         openErrorFirst ? QStringLiteral("open error first") : QStringLiteral("Start Quiz alone")},
        {.asUser = student}, 20000);
    QVERIFY2(child.Succeeded(), qPrintable(child.Describe()));
}

void tst_StartQuiz::startAutomationFillsAndLocks()
{
    OpenStartWindow w;
    HandOff handOff;
    Automation::QuizPath = example("every-question-type.qiz");
    Automation::ResultsPath = m_dir.filePath(QStringLiteral("Cy.rlt"));
    Automation::StudentName = QStringLiteral("Cy");
    Automation::StudentEmail = QStringLiteral("cy@example.org");
    Automation::LockPaths = true;
    w->StartAutomation();
    QCOMPARE(w->pSelectedQuiz, example("every-question-type.qiz"));
    // The file's name, shortened when the label is too narrow for it.
    const QString shown = w->lblQuiz->text();
    const QString fileName = QStringLiteral("every-question-type.qiz");
    QVERIFY2(shown == fileName || (shown.endsWith(QStringLiteral("...")) && fileName.startsWith(shown.chopped(3))),
             qPrintable(shown));
    QCOMPARE(w->pSelectedResultsFile, m_dir.filePath(QStringLiteral("Cy.rlt")));
    QCOMPARE(w->fldStudentName->Text(), QStringLiteral("Cy"));
    QCOMPARE(w->fldStudentEmail->Text(), QStringLiteral("cy@example.org"));
    QVERIFY(!w->btnSelectQuiz->isEnabled());
    QVERIFY(!w->btnSelectResults->isEnabled());
    QVERIFY(handOff.calls.isEmpty());
    QVERIFY(w->isVisible());

    // Settings that are not given leave the window alone.
    Automation::ResetToDefaults();
    w->fldStudentName->SetText(QStringLiteral("Di"));
    w->StartAutomation();
    QCOMPARE(w->fldStudentName->Text(), QStringLiteral("Di"));
    QCOMPARE(w->pSelectedQuiz, example("every-question-type.qiz"));
    QVERIFY(!w->btnSelectQuiz->isEnabled());
}

void tst_StartQuiz::autoStartPressesStartQuiz()
{
    OpenStartWindow w;
    HandOff handOff;
    Automation::QuizPath = example("every-question-type.qiz");
    Automation::StudentName = QStringLiteral("Cy");
    Automation::AutoStart = true;
    w->StartAutomation();
    QCOMPARE(handOff.calls.size(), 1);
    QCOMPARE(handOff.calls.first().student->Name, QStringLiteral("Cy"));
    QVERIFY(!w->isVisible());
    QCOMPARE(w.quits.requests, 0);
}

void tst_StartQuiz::autoStartWithAQuizThatDoesNotResolve()
{
    OpenStartWindow w;
    HandOff handOff;
    w->SetQuiz(example("every-question-type.qiz"));
    Automation::QuizPath = QStringLiteral("/no such folder/u3.qiz");
    Automation::StudentName = QStringLiteral("Cy");
    Automation::LockPaths = true;
    Automation::AutoStart = true;
    w->StartAutomation();
    // The path cleared the choice; the student may still choose a quiz.
    QVERIFY(w->pSelectedQuiz.isEmpty());
    QCOMPARE(w->lblQuiz->text(), QStringLiteral("None Selected"));
    QVERIFY(w->btnSelectQuiz->isEnabled());
    QVERIFY(!w->btnSelectResults->isEnabled());
    QVERIFY(handOff.calls.isEmpty());
    QVERIFY(w.messages.shown.isEmpty());
}

void tst_StartQuiz::automationResultsPathThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("results");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("why");
    const QString folder = QStringLiteral("its folder is missing or cannot be written to");
    QTest::newRow("its folder is missing") << "no such folder/Cy.rlt" << false << folder;
    QTest::newRow("its folder is a file") << "notes.txt/Cy.rlt" << false << folder;
    QTest::newRow("a folder stands at its path") << "a folder" << false
                                                 << "something that is not a file carries its name";
    // A student the folder refuses: permissions do not hold back the
    // superuser, so the case runs as another user.
    QTest::newRow("its folder cannot be written") << "read only/Cy.rlt" << false << folder;
    QTest::newRow("a folder that exists") << "Cy.rlt" << true << QString();
    // The names the reader makes from the results file's give way to fit;
    // a name the system takes is served whatever its length, one it does
    // not take is refused before the quiz.
    QTest::newRow("a name of 255 bytes") << ResultsFiles::NameOfBytes(255, false) << true << QString();
    QTest::newRow("a name of 255 bytes, ideographs") << ResultsFiles::NameOfBytes(255, true) << true << QString();
    QTest::newRow("a name of 256 bytes") << ResultsFiles::NameOfBytes(256, false) << false
                                         << "its name is 256 bytes long, more than the 255 bytes a file name may have";
    QTest::newRow("a name of 257 bytes, ideographs") << ResultsFiles::NameOfBytes(257, true) << false
                                                     << "its name is 257 bytes long, more than the 255 bytes a file "
                                                        "name may have";
    // A short path through a link to a folder of 4,096 bytes: the save would
    // open the path the link leads to ("%1").
    QTest::newRow("through a link to a folder of 4096 bytes")
        << "a link/Cy.rlt" << false
        << "its real path, \"%1\", is 4103 bytes long, more than the 4095 bytes a path may have";
}

void tst_StartQuiz::automationResultsPathThatCannotBeUsed()
{
    QFETCH(QString, results);
    QFETCH(bool, usable);
    QFETCH(QString, why);
    if (results.startsWith(QLatin1String("read only/")) && !ChildProcess::IsChild()) {
        OtherUser::Ids student;
        READER_SKIP_WITHOUT_OTHER_USER(student);
        const QString failed = ChildProcess::RunThisCase({.asUser = student});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        return;
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath(QStringLiteral("notes.txt")), "notes\n"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a folder")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("read only")));
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("read only"))).constData(), 0555), 0);
    const QString path = dir.filePath(results);
    std::optional<LongPaths::Folders> deep;
    if (results.startsWith(QLatin1String("a link/"))) {
        deep.emplace(dir.path(), 4096);
        QVERIFY2(deep->IsValid(), qPrintable(deep->ErrorText()));
        QVERIFY(QFile::link(deep->RelativePath(), dir.filePath(QStringLiteral("a link"))));
        why = why.arg(deep->Path() + u'/' + FilePlatform::NameOf(path));
    }

    OpenStartWindow w;
    HandOff handOff;
    Automation::QuizPath = example("every-question-type.qiz");
    Automation::ResultsPath = path;
    Automation::StudentName = QStringLiteral("Cy");
    Automation::LockPaths = true;
    Automation::AutoStart = true;
    w->StartAutomation();
    if (usable) {
        QCOMPARE(handOff.calls.size(), 1);
        QCOMPARE(handOff.calls.first().quiz->QuizResultsFile, path);
        QVERIFY(w.messages.shown.isEmpty());
        return;
    }
    // The window says so and nothing starts.
    QCOMPARE(w.messages.shown, QStringList{unusableResultsMessage(path, why)});
    QVERIFY(handOff.calls.isEmpty());
    QVERIFY(w->isVisible());
    QCOMPARE(w->pSelectedQuiz, example("every-question-type.qiz"));
    QVERIFY(w->pSelectedResultsFile.isEmpty());
    QCOMPARE(w->lblResults->text(), QStringLiteral("None Selected"));
    QCOMPARE(w->fldStudentName->Text(), QStringLiteral("Cy"));
    QVERIFY(!w->btnSelectResults->isEnabled());

    // Start Quiz pressed by hand starts nothing either.
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QCOMPARE(w.messages.shown, (QStringList{unusableResultsMessage(path, why), unusableResultsMessage(path, why)}));
    QVERIFY(handOff.calls.isEmpty());
    QVERIFY(w->isVisible());
}

void tst_StartQuiz::startQuizSaysWhyTheNamedResultsFileStopsIt_data()
{
    QTest::addColumn<bool>("lockPaths");
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<bool>("selectEnabled");
    QTest::addColumn<bool>("namedFileIsWhy"); // else "No Results File Selected"
    // Select disabled: only the automation file can name another.
    QTest::newRow("LockPaths") << true << false << false << true;
    QTest::newRow("LockPaths, AutoStart") << true << true << false << true;
    // AutoStart wants the file the automation file names.
    QTest::newRow("AutoStart") << false << true << true << true;
    // The student may choose another with Select.
    QTest::newRow("neither") << false << false << true << false;
}

void tst_StartQuiz::startQuizSaysWhyTheNamedResultsFileStopsIt()
{
    // The automation file names a results file that cannot be used: the
    // start window refuses it at once, in the reader's own message box.
    // Start Quiz, clicked by the student afterwards, says again why no quiz
    // starts, unless the student may choose another results file with
    // Select (and not one that is disabled).
    QFETCH(bool, lockPaths);
    QFETCH(bool, autoStart);
    QFETCH(bool, selectEnabled);
    QFETCH(bool, namedFileIsWhy);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString results = dir.filePath(QStringLiteral("no such folder/Cy.rlt"));
    const QString unusable =
        unusableResultsMessage(results, QStringLiteral("its folder is missing or cannot be written to"));

    OpenStartWindow w;
    HandOff handOff;
    General::InstallDialogHandlers();
    const DialogRescue rescue;
    QStringList shown;
    WhenModalShows<QMessageBox> answer(
        [&](QMessageBox *box) {
            shown << box->text() + QStringLiteral(" | ") + box->informativeText();
            clickButton(box, LangConstants::kGeneral_OK());
        },
        2);
    Automation::QuizPath = example("every-question-type.qiz");
    Automation::ResultsPath = results;
    Automation::StudentName = QStringLiteral("Cy");
    Automation::LockPaths = lockPaths;
    Automation::AutoStart = autoStart;
    w->StartAutomation();
    QVERIFY2(!rescue.Fired(), rescue.Report());
    QCOMPARE(shown, QStringList{unusable});
    QCOMPARE(w->btnSelectResults->isEnabled(), selectEnabled);

    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QVERIFY2(!rescue.Fired(), rescue.Report());
    QCOMPARE(answer.Answered(), 2);
    const QString noResults =
        message(winMainWindow::kMainWindow_NoResults(), winMainWindow::kMainWindow_NoResultsExplain());
    QCOMPARE(shown, (QStringList{unusable, namedFileIsWhy ? unusable : noResults}));
    QVERIFY(handOff.calls.isEmpty());
    QVERIFY(w->isVisible());
}

void tst_StartQuiz::startQuizLooksAgainAtTheNamedResultsFile_data()
{
    QTest::addColumn<bool>("lockPaths");
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<bool>("started"); // else "No Results File Selected"
    // Only the automation file names the results file.
    QTest::newRow("LockPaths") << true << false << true;
    QTest::newRow("LockPaths, AutoStart") << true << true << true;
    QTest::newRow("AutoStart") << false << true << true;
    // The student chooses one with Select.
    QTest::newRow("neither") << false << false << false;
}

void tst_StartQuiz::startQuizLooksAgainAtTheNamedResultsFile()
{
    // The automation file names a results file on a share not mounted yet:
    // its folder is missing, and the start window refuses it at once. The
    // share comes; Start Quiz, clicked by the student, looks at the named
    // file again and takes it as the automation file named it: the quiz
    // starts with it, and at its end the attempt is in it.
    QFETCH(bool, lockPaths);
    QFETCH(bool, autoStart);
    QFETCH(bool, started);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString share = dir.filePath(QStringLiteral("share"));
    const QString results = share + QStringLiteral("/Cy.rlt");
    const QString unusable =
        unusableResultsMessage(results, QStringLiteral("its folder is missing or cannot be written to"));
    const auto cleanUp = qScopeGuard([] { TestWindowFixture::closeEverything(); });

    OpenStartWindow w;
    HandOff handOff;
    General::InstallDialogHandlers();
    const DialogRescue rescue;
    AnswerWithReturn answer(3);
    Automation::QuizPath = example("every-question-type.qiz");
    Automation::ResultsPath = results;
    Automation::StudentName = QStringLiteral("Cy");
    Automation::LockPaths = lockPaths;
    Automation::AutoStart = autoStart;
    endInAWindowWithoutTheReview();
    w->StartAutomation();
    QVERIFY2(!rescue.Fired(), rescue.Report());
    QCOMPARE(answer.Shown(), QStringList{unusable});
    QVERIFY(handOff.calls.isEmpty());
    QVERIFY(w->pSelectedResultsFile.isEmpty());

    QVERIFY(QDir().mkdir(share));
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QVERIFY2(!rescue.Fired(), rescue.Report());
    if (!started) {
        const QString noResults =
            message(winMainWindow::kMainWindow_NoResults(), winMainWindow::kMainWindow_NoResultsExplain());
        QCOMPARE(answer.Shown(), (QStringList{unusable, noResults}));
        QVERIFY(handOff.calls.isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(w->pSelectedResultsFile.isEmpty());
        return;
    }
    QCOMPARE(answer.Shown(), QStringList{unusable});
    QCOMPARE(handOff.calls.size(), 1);
    QCOMPARE(handOff.calls.first().quiz->QuizResultsFile, results);
    QCOMPARE(handOff.calls.first().student->Name, QStringLiteral("Cy"));
    QVERIFY(!w->isVisible());

    QVERIFY(takeToTheEnd(handOff.calls.first()));
    QVERIFY2(!rescue.Fired(), rescue.Report());
    // Done's warning alone: the save had nothing to tell.
    QCOMPARE(answer.Answered(), 2);
    QVERIFY(answer.Shown().last().startsWith(kUnansweredWarning));
    QCOMPARE(ResultsFiles::savedStudents(results), QStringList{QStringLiteral("Cy")});
}

void tst_StartQuiz::laterStartWindowNeedsTheNamedResultsFile()
{
    // The start window shown after an automated quiz gets no file choices
    // from the automation; the results file it named is still required.
    OpenStartWindow w;
    HandOff handOff;
    Automation::ResultsPath = m_dir.filePath(QStringLiteral("Cy.rlt"));
    Automation::AutoStart = true;
    w->fldStudentName->SetText(QStringLiteral("Cy"));
    w->SetQuiz(example("every-question-type.qiz"));
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    const QString noResults =
        message(winMainWindow::kMainWindow_NoResults(), winMainWindow::kMainWindow_NoResultsExplain());
    QCOMPARE(w.messages.shown, QStringList{noResults});
    QVERIFY(handOff.calls.isEmpty());

    w->SetResultsFile(m_dir.filePath(QStringLiteral("Cy.rlt")));
    QTest::mouseClick(w->btnStartQuiz, Qt::LeftButton);
    QCOMPARE(handOff.calls.size(), 1);
}

void tst_StartQuiz::lockedQuizChoiceIgnoresDocuments()
{
    OpenStartWindow w;
    w->OpenDocument(QStringLiteral("/q/first.qiz"));
    QCOMPARE(w->pSelectedQuiz, QStringLiteral("/q/first.qiz"));
    Automation::QuizPath = example("every-question-type.qiz");
    Automation::LockPaths = true;
    w->StartAutomation();
    w->OpenDocument(QStringLiteral("/q/other.qiz"));
    QCOMPARE(w->pSelectedQuiz, example("every-question-type.qiz"));
}

READER_TEST_MAIN(tst_StartQuiz)
#include "tst_startquiz.moc"
