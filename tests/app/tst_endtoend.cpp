// One quiz from end to end, with the real application object and its event
// loop: an automation file starts the example quiz, the student answers one
// question, presses Done and ends the quiz anyway, and the application quits
// by itself with exit status 0. The results file and the text results file
// are then read back.

#include "ApplicationTestMain.h"
#include "../testwindow/ResultsFiles.h"

#include "app/App.h"
#include "app/Automation.h"
#include "app/TestWindowPlug.h"
#include "common/GeneralWidgets.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "model/Quiz.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/winTest.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

using namespace ResultsFiles;

class tst_EndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void twoAttemptsIntoOneResultsFile();
    void aResultsFileOfAnotherQuizIsLeftAlone();

private:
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
    // Every message and question the reader shows, answered as a student
    // who ends the quiz anyway.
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
    const QString ini = m_dir.filePath(QStringLiteral("lab.INI"));
    const QByteArray text = "[gladeOwlReaderAutomation]\n"
                            "QuizPath = every-question-type.qiz\n"
                            "ResultsPath = Results.rlt\n"
                            "StudentName = " + student.toUtf8() + "\n"
                            "AutoStart = Y\n"
                            "ExistingResultsFileBehavior = 1\n"
                            "TextResultsPath = line.txt\n"
                            "AutoTerminate = Y\n"
                            "ShowResults = N\n"
                            "HideDesktop = N\n";
    return writeAll(ini, text) ? ini : QString();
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
        for (QuestionContainer *panel : std::as_const(window->Containers)) {
            if (panel->mQuestion->questionType != questionRecord::FillInTheBlank)
                continue;
            m_answered = panel->mQuestion->index;
            QTest::keyClicks(panel->fldAnswer->findChild<QLineEdit *>(), QStringLiteral("Danube"));
            break;
        }
        QTest::mouseClick(window->btnDone, Qt::LeftButton);
    });
    student.start(20);
    // A quiz that never ends fails the test instead of hanging it.
    QTimer tooLong;
    tooLong.setSingleShot(true);
    connect(&tooLong, &QTimer::timeout, this, [] { QCoreApplication::exit(99); });
    tooLong.start(30000);

    QMetaObject::invokeMethod(App::Instance(), [ini] { App::Instance()->Launch({ini}); }, Qt::QueuedConnection);
    return App::exec();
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

READER_APPLICATION_TEST_MAIN(tst_EndToEnd)

#include "tst_endtoend.moc"
