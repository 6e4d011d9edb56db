// A quiz that hides the desktop, taken in the real program on a real X
// server: once under a window manager (openbox), which grants full screen
// some time after the window asks for it, while the page is being built; and
// once without any window manager, as a lab's kiosk session often runs, where
// nobody grants it at all.
//
// The test process starts a virtual X server (Xvfb, 1280 x 800) and, for the
// first case, openbox on it, then runs itself again as a child process on
// the xcb platform with that display. The child is the reader: it opens an
// automation file that starts a long quiz full screen, and the student's part
// (looking at the first screen, Page Down, the wheel, End, Done and the real
// warning about unanswered questions) runs in it as a test of its own. Every
// process the test starts is killed when the test ends, and also when the
// test process dies. Where Xvfb, openbox or the xcb platform cannot start,
// the test says so and skips.

#include "ApplicationTestMain.h"
#include "ResultsFiles.h"
#include "../testwindow/TestWindowFixture.h"

#include "app/App.h"
#include "app/Automation.h"
#include "app/TestWindowPlug.h"
#include "controls/CPPushButton.h"
#include "model/Quiz.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/KioskSystem.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/winTest.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <csignal>
#include <functional>
#include <sys/prctl.h>

using namespace ResultsFiles;

namespace {

// The first argument that makes the test executable the reader on X.
constexpr char ChildFlag[] = "--reader-on-x11";
// Set for the child: the folder of the quiz and the automation file, and
// whether a window manager runs.
constexpr char DirVariable[] = "READER_X11_TEST_DIR";
constexpr char WindowManagerVariable[] = "READER_X11_WINDOW_MANAGER";
// The screen of the virtual X server.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 800;
// How long each part may take before the test gives up on it.
constexpr int StartMs = 20000;
constexpr int ChildMs = 60000;

// A process that dies with the test process, however that ends.
void dieWithTheTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

// --- The child: the reader on X

class tst_ReaderOnX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quizHidingTheDesktop();

private:
    // Where the page and the scroll bar disagree, or the panels do not lie
    // one under the other; empty when they agree.
    static QString disagreement(winTest *window);
    // Whether the X server shows the control as it is now.
    static bool screenShows(QWidget *control);
    void lookAtTheFirstScreen(winTest *window);
    void scroll(winTest *window);
    void endTheQuiz(winTest *window);

    bool m_windowManager = false;
    // Where the page and the bar disagreed while the window changed its size
    // or the page was built.
    QStringList m_disagreements;
    // The panels built when the window got the screen's size after the page
    // had been laid out for the size it had before; -1 while that has not
    // happened.
    int m_panelsWhenScreenTaken = -1;
};

namespace {

// Calls back at every resize of the test window's client area, after the
// window itself has handled it.
class ClientResizes : public QObject
{
public:
    explicit ClientResizes(std::function<void(winTest *)> resized)
        : m_resized(std::move(resized))
    {
        // Installed before the test window exists: it filters after the
        // window's own filter.
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        winTest *window = winTest::Existing();
        if (event->type() == QEvent::Resize && window && watched == window->centralWidget())
            m_resized(window);
        return false;
    }

private:
    std::function<void(winTest *)> m_resized;
};

} // namespace


QString tst_ReaderOnX11::disagreement(winTest *window)
{
    const int value = window->ScrollBar1->value();
    if (window->mLastScrollValue != value)
        return QStringLiteral("the page is drawn for %1, the bar shows %2").arg(window->mLastScrollValue).arg(value);
    // The header lies at the page's top: its y on the page column is minus
    // the scroll value.
    if (window->QuizInfoBlock1->y() != -value)
        return QStringLiteral("the header lies at %1 for the value %2").arg(window->QuizInfoBlock1->y()).arg(value);
    int below = window->QuizInfoBlock1->y() + window->QuizInfoBlock1->height() + 10;
    for (QuestionContainer *panel : std::as_const(window->Containers)) {
        if (panel->DestinationTop != -1)
            break;
        if (panel->y() != below)
            return QStringLiteral("panel %1 lies at %2, not %3 under the one above").arg(panel->mQuestionNumber)
                .arg(panel->y()).arg(below);
        below = panel->y() + panel->height();
    }
    return QString();
}

bool tst_ReaderOnX11::screenShows(QWidget *control)
{
    const QPoint at = control->mapToGlobal(QPoint());
    const QImage shown = control->screen()
                             ->grabWindow(0, at.x(), at.y(), control->width(), control->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return shown == control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void tst_ReaderOnX11::quizHidingTheDesktop()
{
    const QDir dir(qEnvironmentVariable(DirVariable));
    m_windowManager = qEnvironmentVariableIntValue(WindowManagerVariable) != 0;
    QVERIFY(dir.exists());
    TestWindowPlug::Install();

    // Whenever the window changes its size, and at every look while the
    // page is built, the page and the bar agree.
    ClientResizes resizes([this](winTest *window) {
        // ShowFor has laid the page out (its top is 40 down) for the size the
        // window had before.
        if (m_panelsWhenScreenTaken < 0 && window->mLastTop > 0
            && window->size() == window->screen()->geometry().size())
            m_panelsWhenScreenTaken = int(window->Containers.size());
        if (const QString why = disagreement(window); !why.isEmpty())
            m_disagreements << QStringLiteral("after a resize: ") + why;
    });
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [this] {
        winTest *window = winTest::Existing();
        if (!window || window->Containers.isEmpty() || window->PageBuilt())
            return;
        if (const QString why = disagreement(window); !why.isEmpty())
            m_disagreements << QStringLiteral("while building: ") + why;
    });
    watch.start(1);

    // The student, once the page is built and the window covers the screen.
    QTimer student;
    bool started = false;
    connect(&student, &QTimer::timeout, this, [&] {
        winTest *window = winTest::Existing();
        if (started || !window || !window->PageBuilt() || !window->isVisible()
            || !window->windowHandle()->windowStates().testFlag(Qt::WindowFullScreen)
            || window->geometry() != window->screen()->geometry())
            return;
        started = true;
        student.stop();
        watch.stop();
        lookAtTheFirstScreen(window);
        if (!QTest::currentTestFailed())
            scroll(window);
        if (!QTest::currentTestFailed())
            endTheQuiz(window);
        else
            QCoreApplication::exit(98);
    });
    student.start(10);

    // A quiz that never ends fails the test instead of hanging it.
    QTimer tooLong;
    tooLong.setSingleShot(true);
    connect(&tooLong, &QTimer::timeout, this, [] {
        // What the student saw, for the log.
        if (winTest *window = winTest::Existing()) {
            qWarning() << "test window:" << window->geometry() << window->windowHandle()->windowStates()
                       << "built:" << window->PageBuilt() << "screen:" << window->screen()->geometry();
        } else {
            qWarning() << "no test window; windows:" << QApplication::topLevelWidgets();
        }
        QCoreApplication::exit(99);
    });
    tooLong.start(ChildMs / 2);

    const QString ini = dir.filePath(QStringLiteral("lab.INI"));
    QMetaObject::invokeMethod(App::Instance(), [ini] { App::Instance()->Launch({ini}); }, Qt::QueuedConnection);
    const int status = App::exec();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(started, "the window never covered the screen with its page built");
    QCOMPARE(status, 0);
    QVERIFY2(m_disagreements.isEmpty(), qPrintable(m_disagreements.join(QLatin1Char('\n'))));
    // The moment that matters was reached: the window got the screen after
    // the page had been laid out.
    QVERIFY2(m_panelsWhenScreenTaken >= 0, "the window had the screen's size before the page was laid out");
    qInfo("%s: the window got the screen with %d panels built", m_windowManager ? "window manager" : "no window manager",
          m_panelsWhenScreenTaken);

    // Nobody is left locked in: the lock-down is over and the results saved.
    QCOMPARE(KioskSystem::SystemUIMode(), 0u);
    QVERIFY(!KioskSystem::DisplaysCaptured());
    QCOMPARE(KioskSystem::KeyboardHolder(), nullptr);
    QCOMPARE(studentNames(readResults(dir.filePath(QStringLiteral("Results.rlt")))),
             QStringList{QStringLiteral("Kim Example")});
}

void tst_ReaderOnX11::lookAtTheFirstScreen(winTest *window)
{
    const QRect screen = window->screen()->geometry();
    QCOMPARE(screen.size(), QSize(ScreenWidth, ScreenHeight));
    // The window covers the screen, and the page column is laid out for it.
    QCOMPARE(window->geometry(), screen);
    const QRect page(window->Canvas1->mapTo(window, QPoint()), window->Canvas1->size());
    QVERIFY(window->rect().contains(page));
    QCOMPARE(page.top(), 40);
    QCOMPARE(window->rect().bottom() - page.bottom(), 24);
    const QRect bar(window->ScrollBar1->mapTo(window, QPoint()), window->ScrollBar1->size());
    QVERIFY(window->rect().contains(bar));
    QCOMPARE(bar.height(), page.height());

    // The quiz opens at its top: the header first, the first panel under it,
    // the bar at 0.
    QCOMPARE(window->ScrollBar1->value(), 0);
    QCOMPARE(window->QuizInfoBlock1->y(), 0);
    QuestionContainer *first = window->Containers.first();
    QCOMPARE(first->mQuestionNumber, 1);
    QCOMPARE(first->parentWidget(), window->Canvas1);
    QCOMPARE(first->y(), window->QuizInfoBlock1->height() + 10);
    QVERIFY(first->y() < window->Canvas1->height());
    QCOMPARE(disagreement(window), QString());
    // The screen shows it so: the bar's thumb at the top, the page's top.
    QTRY_VERIFY(screenShows(window->ScrollBar1));
    QTRY_VERIFY(screenShows(window->Canvas1));
    // The page is longer than the view, so that there is something to scroll.
    QVERIFY(window->ScrollBar1->maximum() > 2 * window->ScrollBar1->pageStep());
}

void tst_ReaderOnX11::scroll(winTest *window)
{
    QuestionContainer *first = window->Containers.first();
    const int firstTop = first->y();

    QTest::keyClick(window, Qt::Key_PageDown);
    const int page = window->ScrollBar1->pageStep();
    QCOMPARE(window->ScrollBar1->value(), page);
    QCOMPARE(first->y(), firstTop - page);
    QCOMPARE(disagreement(window), QString());
    QTRY_VERIFY(screenShows(window->ScrollBar1));
    QTRY_VERIFY(screenShows(window->Canvas1));

    // A notch of the wheel down over a panel: three steps of 20 further.
    QWidget *over = window->Containers.at(1);
    const QPoint at = over->rect().center();
    QWheelEvent notch(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &notch);
    QCOMPARE(window->ScrollBar1->value(), page + 60);
    QCOMPARE(first->y(), firstTop - page - 60);
    QCOMPARE(disagreement(window), QString());

    // Home puts both back at the top.
    QTest::keyClick(window, Qt::Key_Home);
    QCOMPARE(window->ScrollBar1->value(), 0);
    QCOMPARE(first->y(), firstTop);
    QCOMPARE(disagreement(window), QString());
}

void tst_ReaderOnX11::endTheQuiz(winTest *window)
{
    // At the end of the page Done and Stop lie inside the view, inside the
    // window, on the screen.
    QTest::keyClick(window, Qt::Key_End);
    QCOMPARE(window->ScrollBar1->value(), window->ScrollBar1->maximum());
    QCOMPARE(disagreement(window), QString());
    const QRect view(window->Canvas1->mapToGlobal(QPoint()), window->Canvas1->size());
    for (QWidget *button : {static_cast<QWidget *>(window->btnDone), static_cast<QWidget *>(window->btnStop)}) {
        QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
        const QRect shown(button->mapToGlobal(QPoint()), button->size());
        QVERIFY2(view.contains(shown), qPrintable(button->objectName()));
        QVERIFY2(window->screen()->geometry().contains(shown), qPrintable(button->objectName()));
    }

    // Done warns about the unanswered questions in the real dialog, which
    // the student answers.
    QTimer answer;
    int answered = 0;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QLatin1String("End Quiz Anyway")) {
                ++answered;
                answer.stop();
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
    });
    answer.start(10);
    QTest::mouseClick(window->btnDone, Qt::LeftButton);
    QCOMPARE(answered, 1);
}

// --- The test process: the X server, the window manager and the child

class tst_EndToEndX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void kioskQuizOnX11_data();
    void kioskQuizOnX11();

private:
    // Starts Xvfb on a free display; the display's name, or empty with the
    // reason in why.
    QString startXServer(QString *why);
    bool startWindowManager(const QString &display, QString *why);

    QTemporaryDir m_dir;
    QProcess m_xserver;
    QProcess m_windowManager;
    QProcess m_reader;
};

void tst_EndToEndX11::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A quiz long enough to scroll through; the automation file makes it
    // hide the desktop.
    const QuizPtr quiz = TestWindowFixture::makeQuiz(30, 3);
    quiz->QuizFile = m_dir.filePath(QStringLiteral("rivers.qiz"));
    quiz->SaveQuiz(nullptr);
    QVERIFY(QFile::exists(quiz->QuizFile));
    QVERIFY(writeAll(m_dir.filePath(QStringLiteral("lab.INI")),
                     "[gladeOwlReaderAutomation]\n"
                     "QuizPath = rivers.qiz\n"
                     "ResultsPath = Results.rlt\n"
                     "StudentName = Kim Example\n"
                     "AutoStart = Y\n"
                     "ExistingResultsFileBehavior = 1\n"
                     "AutoTerminate = Y\n"
                     "ShowResults = N\n"
                     "HideDesktop = Y\n"));
}

void tst_EndToEndX11::cleanup()
{
    // Nothing the test started outlives it.
    stop(m_reader);
    stop(m_windowManager);
    stop(m_xserver);
    QFile::remove(m_dir.filePath(QStringLiteral("Results.rlt")));
    QFile::remove(m_dir.filePath(QStringLiteral("wm-ready")));
}

QString tst_EndToEndX11::startXServer(QString *why)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        *why = QStringLiteral("Xvfb is not installed (scripts/install-deps installs it)");
        return QString();
    }
    dieWithTheTest(m_xserver);
    // The server writes its display number to standard output once clients
    // can connect.
    m_xserver.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(ScreenWidth).arg(ScreenHeight),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QByteArray number;
    QDeadlineTimer deadline(StartMs);
    while (!number.contains('\n') && m_xserver.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        m_xserver.waitForReadyRead(100);
        number += m_xserver.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        *why = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_xserver.readAllStandardError());
        return QString();
    }
    return QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

bool tst_EndToEndX11::startWindowManager(const QString &display, QString *why)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        *why = QStringLiteral("openbox is not installed (scripts/install-deps installs it)");
        return false;
    }
    // Openbox runs its start-up command once it manages the screen.
    const QString ready = m_dir.filePath(QStringLiteral("wm-ready"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    m_windowManager.setProcessEnvironment(environment);
    dieWithTheTest(m_windowManager);
    m_windowManager.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                    QStringLiteral("touch ") + ready});
    const bool started = QTest::qWaitFor(
        [&] { return QFile::exists(ready) || m_windowManager.state() == QProcess::NotRunning; }, StartMs);
    if (!started || !QFile::exists(ready)) {
        *why = QStringLiteral("openbox did not start: ")
            + QString::fromLocal8Bit(m_windowManager.readAllStandardError());
        return false;
    }
    return true;
}

void tst_EndToEndX11::kioskQuizOnX11_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("under a window manager") << true;
    QTest::newRow("without a window manager") << false;
}

void tst_EndToEndX11::kioskQuizOnX11()
{
    QFETCH(bool, windowManager);
    QString why;
    const QString display = startXServer(&why);
    if (display.isEmpty())
        QSKIP(qPrintable(why));
    if (windowManager && !startWindowManager(display, &why))
        QSKIP(qPrintable(why));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QLatin1String(DirVariable), m_dir.path());
    environment.insert(QLatin1String(WindowManagerVariable), windowManager ? QStringLiteral("1") : QStringLiteral("0"));
    m_reader.setProcessEnvironment(environment);
    m_reader.setProcessChannelMode(QProcess::MergedChannels);
    dieWithTheTest(m_reader);
    m_reader.start(QCoreApplication::applicationFilePath(), {QLatin1String(ChildFlag)});
    const bool finished = m_reader.waitForFinished(ChildMs);
    const QString output = QString::fromLocal8Bit(m_reader.readAll());
    if (output.contains(QLatin1String("could not connect to display"))
        || output.contains(QLatin1String("no Qt platform plugin could be initialized")))
        QSKIP(qPrintable(QStringLiteral("the xcb platform cannot start on %1:\n%2").arg(display, output)));
    // What the reader's own test found, for the log.
    qInfo().noquote() << output.trimmed();
    QVERIFY2(finished, "the reader did not finish in time");
    QCOMPARE(m_reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_reader.exitCode(), 0);
}

int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    if (argc > 1 && qstrcmp(argv[1], ChildFlag) == 0) {
        // The reader on X: the rest of the arguments are its test's.
        argv[1] = argv[0];
        return RunWithApplication<tst_ReaderOnX11>(argc - 1, argv + 1, "xcb");
    }
    QCoreApplication app(argc, argv);
    tst_EndToEndX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endtoendx11.moc"
