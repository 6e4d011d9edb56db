// Start Quiz and the automation settings in the start window: the checks in
// their order with their messages, the opening of the quiz, the student's
// attempt handed to the test window, and what an automation file fills in,
// locks and starts.

#include "StartWindowFixture.h"

#include "app/QuizHandOff.h"
#include "common/FileTypes.h"
#include "common/General.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

    void startAutomationFillsAndLocks();
    void autoStartPressesStartQuiz();
    void autoStartWithAQuizThatDoesNotResolve();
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
    const QString badQuiz = message(winMainWindow::kMainWindow_BadQuiz(), winMainWindow::kMainWindow_BadQuizExplain());
    const QString missing = QStringLiteral("/nowhere/u3.qiz");
    QTest::newRow("nothing at all: the name first") << "" << "" << "" << false << noName;
    QTest::newRow("no name, files chosen") << "" << missing << "/r.rlt" << false << noName;
    QTest::newRow("a blank is a name; no quiz") << " " << "" << "/r.rlt" << false << noQuiz;
    QTest::newRow("no results file") << "Ann" << missing << "" << false << noResults;
    QTest::newRow("AutoStart needs no results file") << "Ann" << missing << "" << true << badQuiz;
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
    QTest::newRow("removed after it was chosen") << QByteArray() << false;
    QTest::newRow("not a quiz") << QByteArray("gladeOwl Reader Prefs\n") << true;
    QTest::newRow("a quiz header and then nonsense") << QByteArray("gladeOwl2FileFormat\xff\xff\xff\xff") << true;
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
    // The message alone, without the exception's own text.
    QCOMPARE(w.messages.shown.size(), 1);
    QCOMPARE(w.messages.shown.last(),
             message(winMainWindow::kMainWindow_BadQuiz(), winMainWindow::kMainWindow_BadQuizExplain()));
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

QTEST_MAIN(tst_StartQuiz)
#include "tst_startquiz.moc"
