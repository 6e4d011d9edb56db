#include "InsideEventLoop.h"
#include "QuizFixture.h"

#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/LangConstants.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "controls/CPStaticTextSmall.h"
#include "files/LoadThread.h"
#include "files/winFileProgress.h"
#include "model/Quiz.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using namespace QuizFixture;

// The progress window runs one file operation on the file worker, shows its
// progress, and hands back its outcome to the caller.
class tst_FileProgress : public QObject
{
    Q_OBJECT

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // What the window looked like 20 ms into the modal wait, before the
    // worker starts.
    struct Glimpse
    {
        bool taken = false;
        bool visible = false;
        bool modal = false;
        bool running = false;
        QString caption;
    };
    void glimpseAtStart(winFileProgress &w, Glimpse *glimpse)
    {
        QTimer::singleShot(20, &w, [&w, glimpse] {
            glimpse->taken = true;
            glimpse->visible = w.isVisible();
            glimpse->modal = QApplication::activeModalWidget() == &w;
            glimpse->running = w.LoadThread1->isRunning() || w.LoadThread1->isFinished();
            glimpse->caption = w.lblCaption->text();
        });
    }

    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init();
    void cleanup();

    void everyCaptionFitsWhole_data();
    void everyCaptionFitsWhole();
    void operationRunsOnWorkerBehindModalWindow_data();
    void operationRunsOnWorkerBehindModalWindow();
    void savingFillsTheBar();
    void badHeaderIsRaisedAgainInCaller();
    void failuresReachTheCaller_data();
    void failuresReachTheCaller();
    void openErrorIsShownOverTheWindow();
    void mergeOfAnotherQuizAsksOnce_data();
    void mergeOfAnotherQuizAsksOnce();
    void questionDialogComesAboveTheWindow();
    void quittingDuringTheJobStillSaves_data();
    void quittingDuringTheJobStillSaves();
    void quittingWhileTheWorkerAsksStillAnswers();
    void theSessionsEndEndsTheWait_data();
    void theSessionsEndEndsTheWait();
    void aWaitAllowedPastTheSessionsEndGoesOnForItsBound_data();
    void aWaitAllowedPastTheSessionsEndGoesOnForItsBound();
    void theSessionsEndLeavesAnOpening_data();
    void theSessionsEndLeavesAnOpening();
};

void tst_FileProgress::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_FileProgress::cleanup()
{
    General::SetDialogRunner(nullptr);
    ReaderHooks::SetQuestionHandler(nullptr);
    ReaderHooks::SetMessageHandler(nullptr);
    ReaderHooks::SetSessionEnding(false);
    General::SetSystemVersion(0);
    m_dir.reset();
}

void tst_FileProgress::everyCaptionFitsWhole_data()
{
    QTest::addColumn<quint32>("systemVersion");
    QTest::addColumn<QString>("how"); // "open", "save", or a wait: "wait" with the caption, "wait bare" without
    QTest::addColumn<QString>("caption");

    // The label keeps the font it was given on Mac OS X (as the program
    // runs) and takes the preset's smaller one on an older system.
    const QList<std::pair<quint32, const char *>> systems{{0x1039, "Mac OS X"}, {0x0922, "older system"}};
    for (const auto &[version, system] : systems) {
        QTest::addRow("%s, opening", system) << version << "open" << winFileProgress::kProgress_Opening();
        QTest::addRow("%s, saving", system) << version << "save" << winFileProgress::kProgress_Saving();
        QTest::addRow("%s, waiting for another reader", system)
            << version << "wait" << winFileProgress::kProgress_WaitingForReader();
        QTest::addRow("%s, a wait without a caption", system)
            << version << "wait bare" << winFileProgress::kProgress_Saving();
    }
}

void tst_FileProgress::everyCaptionFitsWhole()
{
    // Whatever the window says, it says whole, in the font its label has
    // once it is shown: nothing is cut at the label's right edge.
    QFETCH(quint32, systemVersion);
    QFETCH(QString, how);
    QFETCH(QString, caption);
    General::SetSystemVersion(systemVersion);

    struct Seen
    {
        bool taken = false;
        bool visible = false;
        bool opened = false;
        QString text;
        int width = 0;
        QRect contents;
    } seen;
    winFileProgress w;
    const auto look = [&w, &seen] {
        if (seen.taken)
            return;
        seen.taken = true;
        seen.visible = w.lblCaption->isVisible();
        seen.opened = w.lblCaption->HasOpened();
        seen.text = w.lblCaption->text();
        seen.width = QFontMetrics(w.lblCaption->font()).horizontalAdvance(seen.text);
        seen.contents = w.lblCaption->contentsRect();
    };

    if (how.startsWith(QLatin1String("wait"))) {
        QVERIFY(!w.WaitUntil(
            [&] {
                look();
                return false;
            },
            0, 0, how == QLatin1String("wait") ? caption : QString()));
    } else {
        const QuizPtr quiz = makeQuiz(QStringLiteral("Botany"), 2);
        quiz->QuizFile = path(QStringLiteral("test.qiz"));
        quiz->QuizResultsFile = path(QStringLiteral("class.rlt"));
        if (how == QLatin1String("open"))
            quiz->SaveQuiz(nullptr);
        QTimer::singleShot(0, &w, look);
        QVERIFY(w.ShowFor(quiz, how == QLatin1String("open") ? LoadThread::OpenQuiz : LoadThread::SaveResults,
                          QString()));
    }

    QVERIFY(seen.taken);
    QVERIFY(seen.visible);
    QVERIFY(seen.opened);
    QCOMPARE(seen.text, caption);
    QVERIFY2(seen.width <= seen.contents.width(),
             qPrintable(QStringLiteral("\"%1\" is %2 pixels wide, the label %3")
                            .arg(seen.text)
                            .arg(seen.width)
                            .arg(seen.contents.width())));
    // The label stays where it was, above the bar and within the window.
    QCOMPARE(w.lblCaption->geometry().topLeft(), QPoint(19, 11));
    QCOMPARE(w.lblCaption->height(), 20);
    QVERIFY(w.rect().contains(w.lblCaption->geometry()));
}

void tst_FileProgress::operationRunsOnWorkerBehindModalWindow_data()
{
    QTest::addColumn<int>("runType");
    QTest::addColumn<QString>("caption");
    QTest::newRow("0 open quiz") << 0 << "Opening...";
    QTest::newRow("1 open results") << 1 << "Opening...";
    QTest::newRow("2 save quiz") << 2 << "Saving...";
    QTest::newRow("3 save results") << 3 << "Saving...";
    QTest::newRow("4 merge results") << 4 << "Opening...";
    QTest::newRow("5 nothing") << 5 << "Opening...";
}

void tst_FileProgress::operationRunsOnWorkerBehindModalWindow()
{
    QFETCH(int, runType);
    QFETCH(QString, caption);
    // A quiz file and a results file of the same quiz on disk.
    const QuizPtr source = makeQuiz(QStringLiteral("Botany"), 3);
    addStudent(*source, QStringLiteral("Ann"));
    addStudent(*source, QStringLiteral("Bo"));
    source->QuizFile = path(QStringLiteral("test.qiz"));
    source->QuizResultsFile = path(QStringLiteral("class.rlt"));
    source->SaveQuiz(nullptr);
    source->SaveResults(nullptr);

    QuizPtr quiz = std::make_shared<Quiz>();
    if (runType >= 2 && runType != 5) {
        quiz = makeQuiz(QStringLiteral("Botany"), 3);
        addStudent(*quiz, QStringLiteral("Cy"));
    }
    quiz->QuizFile = runType == 2 ? path(QStringLiteral("saved.qiz")) : path(QStringLiteral("test.qiz"));
    quiz->QuizResultsFile = runType == 3 ? path(QStringLiteral("saved.rlt")) : path(QStringLiteral("class.rlt"));
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);

    winFileProgress w;
    QCOMPARE(w.lblCaption->text(), QStringLiteral("Opening..."));
    std::optional<bool> finishedOnWorker;
    connect(w.LoadThread1, &LoadThread::Finished, w.LoadThread1, [&] {
        finishedOnWorker = QThread::currentThread() != qApp->thread();
    }, Qt::DirectConnection);
    Glimpse glimpse;
    glimpseAtStart(w, &glimpse);

    QVERIFY(w.ShowFor(quiz, runType, runType == 4 ? path(QStringLiteral("class.rlt")) : QString()));

    // Up and modal before the worker started; closed after.
    QVERIFY(glimpse.taken);
    QVERIFY(glimpse.visible);
    QVERIFY(glimpse.modal);
    QVERIFY(!glimpse.running);
    QCOMPARE(glimpse.caption, caption);
    QCOMPARE(w.lblCaption->text(), caption);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.result);
    QVERIFY(w.LoadThread1->isFinished());
    QCOMPARE(finishedOnWorker, std::optional<bool>(true));

    QStringList students;
    switch (runType) {
    case 0:
        QCOMPARE(quiz->name, QStringLiteral("Botany"));
        QCOMPARE(quiz->Questions.size(), 4);
        break;
    case 1:
        QCOMPARE(studentNames(*quiz), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo")}));
        break;
    case 2:
    case 3: {
        Quiz back;
        back.QuizFile = back.QuizResultsFile = runType == 2 ? quiz->QuizFile : quiz->QuizResultsFile;
        runType == 2 ? back.OpenQuiz(nullptr) : back.OpenResults(nullptr);
        QCOMPARE(back.Questions.size(), 4);
        QCOMPARE(studentNames(back), runType == 3 ? QStringList{QStringLiteral("Cy")} : QStringList());
        break;
    }
    case 4:
        QCOMPARE(studentNames(*quiz),
                 (QStringList{QStringLiteral("Cy"), QStringLiteral("Ann"), QStringLiteral("Bo")}));
        break;
    default:
        QCOMPARE(quiz->Questions.size(), 1);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
        break;
    }
}

void tst_FileProgress::savingFillsTheBar()
{
    const QuizPtr quiz = makeQuiz(QStringLiteral("Botany"), 5);
    for (int s = 1; s <= 3; ++s)
        addStudent(*quiz, QStringLiteral("Student %1").arg(s));
    quiz->QuizResultsFile = path(QStringLiteral("class.rlt"));

    winFileProgress w;
    QCOMPARE(w.ProgressBar1->maximum(), 0);
    QCOMPARE(w.ProgressBar1->value(), 0);
    QList<int> values;
    bool onUiThread = true;
    connect(w.ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
        values << value;
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
    });

    w.ShowFor(quiz, 3, QString());

    QCOMPARE(w.ProgressBar1->maximum(), 8); // 5 questions and 3 students
    QCOMPARE(w.ProgressBar1->value(), 8);
    QVERIFY(onUiThread);
    // One step per question and student, in order.
    QVERIFY2(values.size() >= 8, qPrintable(QStringLiteral("%1 steps").arg(values.size())));
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(QFile::exists(quiz->QuizResultsFile));
}

void tst_FileProgress::badHeaderIsRaisedAgainInCaller()
{
    const QString file = path(QStringLiteral("test.qiz"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const QByteArray header("gladeOwl3FileFormat");
        out.write(char(header.size()) + header + QByteArray(40, '\x01'));
    }
    const QuizPtr quiz = std::make_shared<Quiz>();
    quiz->QuizFile = file;

    winFileProgress w;
    Glimpse glimpse;
    glimpseAtStart(w, &glimpse);
    try {
        w.ShowFor(quiz, 0, QString());
        QFAIL("no exception");
    } catch (const UnsupportedFormatException &e) {
        QCOMPARE(e.Message(), QStringLiteral("Quiz.OpenQuiz: Unsupported format."));
        QVERIFY(!w.isVisible());
        // The very exception the worker raised, with the worker's stack.
        QVERIFY(w.result);
        try {
            std::rethrow_exception(w.result);
        } catch (const UnsupportedFormatException &kept) {
            QCOMPARE(&kept, &e);
        }
        QVERIFY(!e.Stack().isEmpty());
    }
    QCOMPARE(glimpse.caption, QStringLiteral("Opening..."));
    QVERIFY(glimpse.visible);
    QCOMPARE(quiz->Questions.size(), 1);
}

void tst_FileProgress::failuresReachTheCaller_data()
{
    QTest::addColumn<bool>("haveQuiz");
    QTest::addColumn<int>("runType");
    QTest::addColumn<QString>("message"); // "" when nothing is raised
    QTest::addColumn<QString>("caption");

    QTest::newRow("save without results file") << true << 3 << "Quiz.SaveResults: QuizResultsFile is nil."
                                               << "Saving...";
    QTest::newRow("save without quiz file") << true << 2 << "Quiz.SaveQuiz: QuizFile is nil." << "Saving...";
    QTest::newRow("open a missing quiz file") << true << 0 << "Quiz.OpenQuiz: f is nil." << "Opening...";
    for (int runType = 0; runType <= 4; ++runType)
        QTest::addRow("no quiz, run type %d", runType) << false << runType << "LoadThread.Run: mQuiz is nil."
                                                       << (runType == 2 || runType == 3 ? "Saving..." : "Opening...");
    QTest::newRow("no quiz, run type 5") << false << 5 << "" << "Opening...";
    QTest::newRow("no quiz, run type -1") << false << -1 << "" << "Opening...";
}

void tst_FileProgress::failuresReachTheCaller()
{
    QFETCH(bool, haveQuiz);
    QFETCH(int, runType);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QuizPtr quiz;
    if (haveQuiz) {
        quiz = makeQuiz(QStringLiteral("Botany"), 2);
        quiz->QuizFile = runType == 0 ? path(QStringLiteral("missing.qiz")) : QString();
    }

    winFileProgress w;
    try {
        QVERIFY(w.ShowFor(quiz, runType, QString()));
        QVERIFY2(message.isEmpty(), "no exception");
    } catch (const NilObjectException &e) {
        QCOMPARE(e.Message(), message);
    }
    QCOMPARE(w.lblCaption->text(), caption);
    QVERIFY(!w.isVisible());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void tst_FileProgress::openErrorIsShownOverTheWindow()
{
    // A quiz file that exists but cannot be opened: a folder.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("test.qiz")));
    const QuizPtr quiz = std::make_shared<Quiz>();
    quiz->QuizFile = path(QStringLiteral("test.qiz"));
    winFileProgress w;

    QStringList shown;
    bool onUiThread = false;
    bool overProgressWindow = false;
    ReaderHooks::SetMessageHandler([&](const QString &message, const QString &, QObject *) {
        shown << message;
        onUiThread = QThread::currentThread() == qApp->thread();
        overProgressWindow = QApplication::activeModalWidget() == &w;
    });
    try {
        w.ShowFor(quiz, 0, QString());
        QFAIL("no exception");
    } catch (const NilObjectException &e) {
        QCOMPARE(e.Message(), QStringLiteral("Quiz.OpenQuiz: f is nil."));
    }
    QCOMPARE(shown, QStringList{LangConstants::kDialogs_OpenError()});
    QVERIFY(onUiThread);
    QVERIFY(overProgressWindow);
    QVERIFY(!w.isVisible());
}

void tst_FileProgress::mergeOfAnotherQuizAsksOnce_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Continue") << true;
    QTest::newRow("Cancel") << false;
}

void tst_FileProgress::mergeOfAnotherQuizAsksOnce()
{
    QFETCH(bool, answer);
    // Another quiz: its name, author and every question differ.
    const QuizPtr other = makeQuiz(QStringLiteral("Zoology"), 3);
    other->author = QStringLiteral("Mr. Lund");
    addStudent(*other, QStringLiteral("Dee"));
    addStudent(*other, QStringLiteral("Eve"));
    other->QuizResultsFile = path(QStringLiteral("zoology.rlt"));
    other->SaveResults(nullptr);

    const QuizPtr quiz = makeQuiz(QStringLiteral("Botany"), 3);
    addStudent(*quiz, QStringLiteral("Cy"));
    winFileProgress w;

    int asked = 0;
    bool askedOnUiThread = false;
    bool overProgressWindow = false;
    bool stayedUp = false;
    QString question;
    ReaderHooks::SetQuestionHandler([&](const QString &message, const QString &, const QString &action,
                                        const QString &cancel, QObject *) {
        ++asked;
        askedOnUiThread = QThread::currentThread() == qApp->thread();
        overProgressWindow = QApplication::activeModalWidget() == &w;
        question = message + QLatin1Char('|') + action + QLatin1Char('|') + cancel;
        // The user cannot close the window while the job waits.
        w.close();
        w.reject();
        QTest::keyClick(&w, Qt::Key_Escape);
        stayedUp = w.isVisible();
        return answer;
    });

    QCOMPARE(w.ShowFor(quiz, 4, other->QuizResultsFile), answer);

    QCOMPARE(asked, 1);
    QVERIFY(askedOnUiThread);
    QVERIFY(overProgressWindow);
    QVERIFY(stayedUp);
    QCOMPARE(question, LangConstants::kDialogs_NotFromSameQuiz() + QLatin1Char('|')
                           + LangConstants::kGeneral_Continue() + QLatin1Char('|') + LangConstants::kGeneral_Cancel());
    QVERIFY(!w.isVisible());
    if (answer) {
        QCOMPARE(studentNames(*quiz), (QStringList{QStringLiteral("Cy"), QStringLiteral("Dee"), QStringLiteral("Eve")}));
    } else {
        QCOMPARE(studentNames(*quiz), QStringList{QStringLiteral("Cy")});
    }
    // The loaded quiz keeps its own settings and questions.
    QCOMPARE(quiz->name, QStringLiteral("Botany"));
    QVERIFY(quiz->Questions[1]->question.startsWith(QStringLiteral("Botany")));
}

void tst_FileProgress::questionDialogComesAboveTheWindow()
{
    const QuizPtr other = makeQuiz(QStringLiteral("Zoology"), 2);
    addStudent(*other, QStringLiteral("Dee"));
    other->QuizResultsFile = path(QStringLiteral("zoology.rlt"));
    other->SaveResults(nullptr);
    const QuizPtr quiz = makeQuiz(QStringLiteral("Botany"), 2);
    winFileProgress w;

    // The application's own question dialog, answered with its default
    // button (Continue).
    General::InstallDialogHandlers();
    int shown = 0;
    bool onTop = false;
    bool windowUp = false;
    General::SetDialogRunner([&](QMessageBox &box) {
        ++shown;
        box.show();
        onTop = QApplication::activeModalWidget() == &box;
        windowUp = w.isVisible();
        box.defaultButton()->click();
    });
    QVERIFY(w.ShowFor(quiz, 4, other->QuizResultsFile));
    QCOMPARE(shown, 1);
    QVERIFY(onTop);
    QVERIFY(windowUp);
    QCOMPARE(studentNames(*quiz), QStringList{QStringLiteral("Dee")});
}

void tst_FileProgress::quittingDuringTheJobStillSaves_data()
{
    QTest::addColumn<bool>("workerStarted");
    QTest::addColumn<bool>("sessionEnds");
    QTest::newRow("before the worker starts") << false << false;
    QTest::newRow("while the worker saves") << true << false;
    // Nothing waits once the session ends, but a save runs to its end.
    QTest::newRow("the session ends before the worker starts") << false << true;
    QTest::newRow("the session ends while the worker saves") << true << true;
}

namespace {

// Runs work from inside the application's event loop, as the end of a quiz
// saves; the loop's exit code.
int insideEventLoop(const std::function<void()> &work)
{
    return InsideEventLoop(work, "winFileProgress::ShowFor");
}

// Tells the application to quit 10 ms from now, before the worker starts;
// with sessionEnds, as the end of the session does.
void quitSoon(winFileProgress &w, bool *startedBeforeQuit, bool sessionEnds = false)
{
    QTimer::singleShot(10, qApp, [&w, startedBeforeQuit, sessionEnds] {
        *startedBeforeQuit = w.LoadThread1->isRunning() || w.LoadThread1->isFinished();
        if (sessionEnds)
            ReaderHooks::SetSessionEnding(true);
        QCoreApplication::exit(0);
    });
}

} // namespace

void tst_FileProgress::quittingDuringTheJobStillSaves()
{
    QFETCH(bool, workerStarted);
    QFETCH(bool, sessionEnds);
    const QuizPtr quiz = makeQuiz(QStringLiteral("Botany"), 3);
    addStudent(*quiz, QStringLiteral("Ann"));
    addStudent(*quiz, QStringLiteral("Bo"));
    quiz->QuizResultsFile = path(QStringLiteral("class.rlt"));

    // The application is told to quit while the results are saved.
    int calls = 0;
    bool saved = false;
    bool startedBeforeQuit = false;
    const int code = insideEventLoop([&] {
        winFileProgress w;
        if (workerStarted) {
            connect(w.LoadThread1, &QThread::started, w.LoadThread1, [sessionEnds] {
                if (sessionEnds)
                    ReaderHooks::SetSessionEnding(true);
                QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            }, Qt::DirectConnection);
        } else {
            quitSoon(w, &startedBeforeQuit, sessionEnds);
        }
        saved = w.ShowFor(quiz, LoadThread::SaveResults, QString());
        ++calls;
        QVERIFY(!w.isVisible());
        QVERIFY(w.LoadThread1->isFinished());
    });

    QCOMPARE(code, 0);
    QCOMPARE(calls, 1);
    QVERIFY(saved);
    QVERIFY(!startedBeforeQuit);
    // The results file holds the students.
    Quiz back;
    back.QuizResultsFile = quiz->QuizResultsFile;
    back.OpenResults(nullptr);
    QCOMPARE(studentNames(back), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo")}));
}

void tst_FileProgress::quittingWhileTheWorkerAsksStillAnswers()
{
    // A merge of another quiz's results asks the user; the application has
    // been told to quit by then, and the question is still answered on this
    // thread.
    const QuizPtr other = makeQuiz(QStringLiteral("Zoology"), 3);
    addStudent(*other, QStringLiteral("Dee"));
    other->QuizResultsFile = path(QStringLiteral("zoology.rlt"));
    other->SaveResults(nullptr);
    const QuizPtr quiz = makeQuiz(QStringLiteral("Botany"), 3);
    addStudent(*quiz, QStringLiteral("Cy"));

    int asked = 0;
    bool askedOnUiThread = false;
    ReaderHooks::SetQuestionHandler([&](const QString &, const QString &, const QString &, const QString &,
                                        QObject *) {
        ++asked;
        askedOnUiThread = QThread::currentThread() == qApp->thread();
        return true;
    });
    int calls = 0;
    bool merged = false;
    bool startedBeforeQuit = false;
    const int code = insideEventLoop([&] {
        winFileProgress w;
        quitSoon(w, &startedBeforeQuit);
        merged = w.ShowFor(quiz, LoadThread::AppendFile, other->QuizResultsFile);
        ++calls;
    });
    QCOMPARE(code, 0);
    QCOMPARE(calls, 1);
    QVERIFY(!startedBeforeQuit);
    QCOMPARE(asked, 1);
    QVERIFY(askedOnUiThread);
    QVERIFY(merged);
    QCOMPARE(studentNames(*quiz), (QStringList{QStringLiteral("Cy"), QStringLiteral("Dee")}));
}

void tst_FileProgress::theSessionsEndEndsTheWait_data()
{
    QTest::addColumn<bool>("endedBefore");
    QTest::newRow("the session ended before the wait") << true;
    QTest::newRow("the session ends during the wait") << false;
}

void tst_FileProgress::theSessionsEndEndsTheWait()
{
    // A wait for another reader's lock, long enough not to end by itself:
    // the end of the session ends it at once, after one last look, and a
    // wait that begins after the end only looks once, without a window.
    QFETCH(bool, endedBefore);
    if (endedBefore)
        ReaderHooks::SetSessionEnding(true);
    winFileProgress w;
    int looks = 0;
    int looksAfterTheEnd = 0;
    bool shown = false;
    const bool ready = w.WaitUntil(
        [&] {
            ++looks;
            shown = shown || w.isVisible();
            if (ReaderHooks::SessionEnding())
                ++looksAfterTheEnd;
            else if (looks == 3)
                ReaderHooks::SetSessionEnding(true);
            return false;
        },
        20000);
    QVERIFY(!ready);
    QCOMPARE(looksAfterTheEnd, 1);
    QCOMPARE(looks, endedBefore ? 1 : 4);
    QCOMPARE(shown, !endedBefore);
    QVERIFY(!w.isVisible());
}

void tst_FileProgress::aWaitAllowedPastTheSessionsEndGoesOnForItsBound_data()
{
    QTest::addColumn<bool>("endedBefore");
    QTest::addColumn<bool>("readyInTime"); // the lock comes free within the bound
    QTest::newRow("ended before, free in time") << true << true;
    QTest::newRow("ended before, never free") << true << false;
    QTest::newRow("ends during, free in time") << false << true;
    QTest::newRow("ends during, never free") << false << false;
}

void tst_FileProgress::aWaitAllowedPastTheSessionsEndGoesOnForItsBound()
{
    // The wait at the end of a quiz, whose attempt is on disk already, may
    // go on past the end of the session, for its bound and no longer: its
    // own time (a minute) does not keep the session waiting.
    QFETCH(bool, endedBefore);
    QFETCH(bool, readyInTime);
    if (endedBefore)
        ReaderHooks::SetSessionEnding(true);
    winFileProgress w;
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, &w, [&] {
        rescued = true;
        ReaderHooks::SetSessionEnding(true);
        w.hide();
    });
    rescue.start(20000);
    int looks = 0;
    int looksAfterTheEnd = 0;
    bool shownAfterTheEnd = false;
    const bool ready = w.WaitUntil(
        [&] {
            ++looks;
            if (!ReaderHooks::SessionEnding()) {
                if (looks == 3)
                    ReaderHooks::SetSessionEnding(true);
                return false;
            }
            ++looksAfterTheEnd;
            shownAfterTheEnd = shownAfterTheEnd || w.isVisible();
            return readyInTime && looksAfterTheEnd == 5;
        },
        60000, 300);
    QVERIFY2(!rescued, "the wait went on past its bound");
    QCOMPARE(ready, readyInTime);
    // It went on looking, its window up, after the end.
    QVERIFY(shownAfterTheEnd);
    if (readyInTime)
        QCOMPARE(looksAfterTheEnd, 5);
    else
        QVERIFY(looksAfterTheEnd > 5);
    QVERIFY(!w.isVisible());
}

void tst_FileProgress::theSessionsEndLeavesAnOpening_data()
{
    QTest::addColumn<bool>("whileReading");
    // The session's end reaches the wait itself, as when a test window ends
    // its quiz first.
    QTest::newRow("before the worker starts") << false;
    // As the end of the session without a test window: the application is
    // told to quit too.
    QTest::newRow("while the worker reads, and the application quits") << true;
}

void tst_FileProgress::theSessionsEndLeavesAnOpening()
{
    // A quiz file that reads for minutes (a quiz header, then gigabytes of
    // packets that change nothing, in a sparse file that takes no disk):
    // once the session ends nothing waits for it. ShowFor raises at once,
    // and a worker under way is left to run on its own; it goes when it
    // ends. After ten seconds the file is cut short, so that a ShowFor that
    // waits for the worker comes back all the same, and fails.
    QFETCH(bool, whileReading);
    const QString file = path(QStringLiteral("endless.qiz"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const QByteArray header("gladeOwl2FileFormat");
        QVERIFY(out.write(char(header.size()) + header) == header.size() + 1);
        QVERIFY(out.resize(qint64(64) << 30));
    }
    const QuizPtr quiz = std::make_shared<Quiz>();
    quiz->QuizFile = file;
    const auto endTheReading = [&file] { QFile::resize(file, 0); };

    std::atomic<bool> back = false;
    std::thread cutShort([&] {
        for (int waited = 0; !back && waited < 10000; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!back)
            endTheReading();
    });
    QPointer<LoadThread> worker;
    std::atomic<bool> started = false;
    QString raised;
    bool runningWhenBack = false;
    bool leftByTheWindow = false;
    bool windowHidden = false;
    const int code = insideEventLoop([&] {
        winFileProgress w;
        worker = w.LoadThread1;
        connect(w.LoadThread1, &QThread::started, w.LoadThread1, [&started, whileReading] {
            started = true;
            if (!whileReading)
                return;
            ReaderHooks::SetSessionEnding(true);
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }, Qt::DirectConnection);
        if (!whileReading)
            ReaderHooks::SetSessionEnding(true);
        try {
            w.ShowFor(quiz, LoadThread::OpenQuiz, QString());
        } catch (const RuntimeException &e) {
            raised = e.Message();
        }
        back = true;
        runningWhenBack = worker && worker->isRunning();
        leftByTheWindow = !w.LoadThread1;
        windowHidden = !w.isVisible();
        QCoreApplication::exit(0);
    });
    back = true;
    cutShort.join();

    QCOMPARE(code, 0);
    QCOMPARE(raised, QStringLiteral("winFileProgress.ShowFor: the session ended before the file was opened."));
    QVERIFY(windowHidden);
    QCOMPARE(bool(started), whileReading);
    QCOMPARE(runningWhenBack, whileReading);
    QCOMPARE(leftByTheWindow, whileReading);
    if (!whileReading) {
        // Never started, nothing read; gone with its window.
        QVERIFY(worker.isNull());
        QCOMPARE(quiz->Questions.size(), 1);
        return;
    }
    // The worker left reading goes once its file ends.
    QVERIFY(!worker.isNull());
    endTheReading();
    QTRY_VERIFY_WITH_TIMEOUT(worker.isNull(), 20000);
}

QTEST_MAIN(tst_FileProgress)
#include "tst_fileprogress.moc"
