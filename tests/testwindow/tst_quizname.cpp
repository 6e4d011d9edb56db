// The quiz's name in the test window's header reads whole, while the quiz is
// taken and in the graded review, on a laptop's screen and on a smaller one:
// with the example quizzes as the examples tool writes them, and with names of
// 200 characters. Each case runs again in a child process whose one offscreen
// screen has the case's size.

#include "AttachmentFakes.h"
#include "ChildProcess.h"
#include "OffscreenScreens.h"
#include "QuizNameChecks.h"
#include "TestMain.h"
#include "TestWindowFixture.h"

#include "controls/CPPushButton.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/winTest.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tuple>

using namespace TestWindowFixture;

namespace {

// What keeps the header's name from reading whole, or the page from going on
// below the header; empty when nothing does.
QString problems(winTest *window)
{
    QuizInfoBlock *header = window->QuizInfoBlock1;
    QStringList found;
    const QString name = QuizNameChecks::Problems(*header);
    if (!name.isEmpty())
        found << name;
    QWidget *first = window->btnDone;
    if (!window->ResourceContainers.isEmpty())
        first = window->ResourceContainers.first();
    else if (!window->Containers.isEmpty())
        first = window->Containers.first();
    const qint32 headerBottom = window->PageTop(header) + header->height();
    if (window->PageTop(first) < headerBottom)
        found << QStringLiteral("the page goes on at %1, above the header's bottom at %2")
                     .arg(window->PageTop(first))
                     .arg(headerBottom);
    return found.join(QStringLiteral("; "));
}

// What a child said of a case that did not pass there, without the lines
// of what passed and the platform's warnings.
QString failures(const QString &described)
{
    QStringList kept;
    for (const QString &line : described.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("QWARN")) && !line.startsWith(QLatin1String("PASS")))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

} // namespace

class tst_QuizName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void nameReadsWholeDuringTheQuizAndInTheReview_data();
    void nameReadsWholeDuringTheQuizAndInTheReview();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<KioskCalls> m_kiosk;
    std::unique_ptr<FakeMovieEngines> m_movies;
};

void tst_QuizName::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<Dialogs>();
    m_shell = std::make_unique<Shell>();
    m_kiosk = std::make_unique<KioskCalls>();
    m_movies = std::make_unique<FakeMovieEngines>();
}

void tst_QuizName::cleanup()
{
    closeEverything();
    QVERIFY(!winTest::Existing());
    m_movies.reset();
    m_kiosk.reset();
    m_shell.reset();
    m_dialogs.reset();
    m_dir.reset();
}

void tst_QuizName::nameReadsWholeDuringTheQuizAndInTheReview_data()
{
    QTest::addColumn<QString>("example");
    // Empty: the example's own name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("screen");

    const std::tuple<const char *, const char *, QString> quizzes[] = {
        {"every question type", "every-question-type.qiz", QString()},
        {"a picture and a sound", "picture-and-sound.qiz", QString()},
        {"enciphered strings", "enciphered.qiz", QString()},
        {"200 characters of words, beside the word bank", "every-question-type.qiz", QuizNameChecks::kWords},
        {"200 characters, a long word", "picture-and-sound.qiz", QuizNameChecks::kLongWord},
    };
    for (const QSize screen : {QSize(1280, 800), QSize(1024, 600)}) {
        for (const auto &[row, example, name] : quizzes) {
            QTest::addRow("%s, %dx%d", row, screen.width(), screen.height())
                << QString::fromLatin1(example) << name << screen;
        }
    }
}

void tst_QuizName::nameReadsWholeDuringTheQuizAndInTheReview()
{
    QFETCH(QString, example);
    QFETCH(QString, name);
    QFETCH(QSize, screen);

    if (!ChildProcess::IsChild()) {
        QTemporaryDir screens;
        QVERIFY(screens.isValid());
        const QByteArray platform = OffscreenScreens::Platform(screens.path(), {{"screen", QRect(QPoint(), screen)}});
        QVERIFY(!platform.isEmpty());
        const QByteArray before = qgetenv("QT_QPA_PLATFORM");
        qputenv("QT_QPA_PLATFORM", platform);
        const QString failed = ChildProcess::RunThisCase();
        qputenv("QT_QPA_PLATFORM", before);
        QVERIFY2(failed.isEmpty(), qPrintable(failures(failed)));
        return;
    }

    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), screen);
    auto quiz = std::make_shared<Quiz>();
    quiz->QuizFile = QStringLiteral(READER_EXAMPLES_BUILD_DIR "/") + example;
    quiz->OpenQuiz(nullptr);
    if (!name.isEmpty()) {
        QCOMPARE(name.size(), 200);
        quiz->name = name;
    }
    // The examples take the whole screen.
    QVERIFY(quiz->hideDesktop);
    quiz->QuizResultsFile = m_dir->filePath(QStringLiteral("Results.rlt"));
    quiz->showStudentsResults = true;
    m_dialogs->answer = QStringLiteral("End Quiz Anyway");

    winTest *window = winTest::Instance();
    window->ShowFor(quiz, addStudent(quiz), false, nullptr);
    QVERIFY(waitBuilt(window));
    QCOMPARE(window->size(), screen);
    QCOMPARE(window->QuizInfoBlock1->lblQuizName->text(), quiz->name);
    QString found = problems(window);
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("during the quiz: ") + found));

    QTest::mouseClick(window->btnDone, Qt::LeftButton);
    QVERIFY(window->HasEndedQuiz);
    QVERIFY(window->QuizInfoBlock1->btnTopDone->isVisible());
    found = problems(window);
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("in the review: ") + found));
}

READER_TEST_MAIN(tst_QuizName)
#include "tst_quizname.moc"
