// Documents that a second start of the reader hands to the running one (a
// teacher double-clicks a quiz or an automation file) while a box is open
// there: a message, the question about an existing results file, the
// progress window, a box over a box. The box is the window in front with
// the keyboard (taken back from the file manager where the file was opened),
// and nothing changes under it: the start window keeps what it shows and the
// automation settings stay as they were. Once no box is open the documents
// are opened, in the order they came, and the start window comes to the
// front with them. Where no box is open they are opened at
// once, as always; what still waits when the session ends is never opened.
//
// Real boxes, answered with Return wherever the keyboard is, on the
// offscreen screen of a small laptop (1024 x 600). A hand-over reaches the
// application as the channel's queued signal does, in the event loop that
// runs then: a box's own while one is open.

#include "ApplicationTestMain.h"
#include "InsideEventLoop.h"
#include "ModalDialogs.h"
#include "ResultsFiles.h"
#include "StartWindowFixture.h"

#include "app/SessionSignals.h"
#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "files/winFileProgress.h"
#include "testwindow/winTest.h"

#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>

#include <csignal>
#include <optional>
#include <utility>

namespace {

using ResultsFiles::writeAll;

// What the start window shows of the student's choices.
QString choicesOf(const winMainWindow *window)
{
    if (!window)
        return QStringLiteral("(no start window)");
    return QStringLiteral("quiz \"%1\", results \"%2\", name \"%3\"")
        .arg(window->pSelectedQuiz, window->pSelectedResultsFile, window->fldStudentName->Text());
}

// Why the box is not the window in front with the keyboard; empty when it is.
QString whyTheBoxHasNotTheKeyboard(const QWidget *box)
{
    const auto name = [](const QWidget *w) {
        return w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1String(" \"")
                + w->window()->windowTitle() + u'"'
                 : QStringLiteral("none");
    };
    if (QApplication::activeModalWidget() != box)
        return QLatin1String("the modal window in front is ") + name(QApplication::activeModalWidget());
    if (QApplication::activeWindow() != box)
        return QLatin1String("the active window is ") + name(QApplication::activeWindow());
    // A progress window has nothing to take the focus.
    if (const QWidget *focus = QApplication::focusWidget(); focus && focus->window() != box)
        return QLatin1String("the focus is in ") + name(focus);
    return QString();
}

// Return, typed wherever the keyboard is, as a student would; where it does
// not close the box, the fault is noted and the box closed by hand.
void pressReturn(QDialog *box, const QString &which, QStringList &faults)
{
    if (QApplication::focusWidget() || QApplication::activeWindow())
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return);
    else
        faults << which + QLatin1String("no window has the keyboard");
    if (box->isVisible()) {
        faults << which + QLatin1String("Return did not close it");
        box->reject();
    }
}

// Hands documents over as the channel does: queued, to whichever event loop
// runs next.
class HandOvers
{
public:
    void Send(const QStringList &documents)
    {
        ++m_sent;
        QMetaObject::invokeMethod(
            App::Instance(),
            [this, documents] {
                App::Instance()->TakeHandedOverDocuments(documents);
                ++m_delivered;
            },
            Qt::QueuedConnection);
    }

    // Waits until each hand-over sent has reached the application.
    bool Delivered() const
    {
        return QTest::qWaitFor([this] { return m_delivered == m_sent; }, 5000);
    }

private:
    int m_sent = 0;
    int m_delivered = 0;
};

} // namespace

class tst_HandOver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theDocumentsWaitForTheBox_data();
    void theDocumentsWaitForTheBox();
    void whileAQuizRunsTheSettingsWaitForTheBox();
    void withoutABoxTheDocumentsOpenAtOnce_data();
    void withoutABoxTheDocumentsOpenAtOnce();
    void whatWaitsWhenTheSessionEndsIsNeverOpened();

private:
    App *app() const { return App::Instance(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QuitRecorder *m_quits = nullptr;
};

void tst_HandOver::initTestCase()
{
    QVERIFY(app());
    QVERIFY(m_dir.isValid());
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1024, 600));
    // An automation file whose results file cannot be kept (its folder is
    // missing), a second one of that kind, the corrected one, and one for
    // the end of a quiz.
    const QList<std::pair<QString, QByteArray>> automationFiles = {
        {QStringLiteral("refused.INI"), "QuizPath = u3.qiz\nResultsPath = missing/Cy.rlt\nStudentName = Cy\n"},
        {QStringLiteral("refused again.INI"), "ResultsPath = gone/Cy.rlt\n"},
        {QStringLiteral("corrected.INI"), "QuizPath = u5.qiz\nResultsPath = Dee.rlt\nStudentName = Dee\n"},
        {QStringLiteral("end.INI"), "AutoTerminate = Y\n"},
    };
    for (const auto &[name, keys] : automationFiles)
        QVERIFY(writeAll(path(name), "[gladeOwlReaderAutomation]\n" + keys));
    // A results file there already, for the question.
    QVERIFY(writeAll(path(QStringLiteral("earlier.rlt")), "earlier students"));
}

void tst_HandOver::init()
{
    m_quits = new QuitRecorder;
    ReaderGlobal::pDefaultStudentName.clear();
    Automation::ResetToDefaults();
    // The real boxes, also after a test whose session ended.
    General::InstallDialogHandlers();
}

void tst_HandOver::cleanup()
{
    closeStartWindow();
    delete m_quits;
    m_quits = nullptr;
}

void tst_HandOver::theDocumentsWaitForTheBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("boxes"); // how many the student answers before the documents open
    QTest::newRow("the refusal box") << "refusal" << 1;
    // The reader's own documents come first: the second refusal shows before
    // any handed over opens.
    QTest::newRow("the refusal box, then another") << "refusal twice" << 2;
    QTest::newRow("the box that names an automation file it cannot read") << "unreadable" << 1;
    QTest::newRow("the existing-results question") << "question" << 1;
    QTest::newRow("the progress window") << "progress" << 1;
    // The hand-over comes while the second box is open over the first.
    QTest::newRow("a box over the refusal box") << "box over box" << 2;
}

void tst_HandOver::theDocumentsWaitForTheBox()
{
    QFETCH(QString, box);
    QFETCH(int, boxes);
    const DialogRescue rescue;
    HandOvers handOvers;
    winMainWindow *window = nullptr;
    QString choicesUnderTheBox;
    QString resultsPathUnderTheBox;
    QStringList faults;
    int handedOverAt = 0;
    int seen = 0;
    bool progressDone = false;

    // Each box as it shows: the first one gets the two hand-overs; under
    // every one the start window and the settings stay as they are.
    std::function<void(QDialog *)> answer = [&](QDialog *dialog) {
        ++seen;
        const QString which = QStringLiteral("box %1 of %2: ").arg(seen).arg(boxes);
        window = winMainWindow::Existing();
        if (seen == 1 && box == QLatin1String("box over box")) {
            // The student's box opens another box, answered as it shows.
            const WhenModalShows<QMessageBox> inner([&](QMessageBox *over) { answer(over); });
            General::MessageBox(QStringLiteral("One more thing"), QString(), true, nullptr);
            // Back at the first box: it takes the keyboard again, and the
            // documents still wait.
            if (!QTest::qWaitFor([dialog] { return whyTheBoxHasNotTheKeyboard(dialog).isEmpty(); }, 5000))
                faults << which + QLatin1String("back at it: ") + whyTheBoxHasNotTheKeyboard(dialog);
        } else {
            if (handedOverAt == 0) {
                handedOverAt = seen;
                choicesUnderTheBox = choicesOf(window);
                resultsPathUnderTheBox = Automation::ResultsPath;
                // The teacher's file manager, where the file was opened, has
                // the keyboard.
                QWidget elsewhere;
                elsewhere.setWindowTitle(QStringLiteral("Files"));
                elsewhere.show();
                elsewhere.activateWindow();
                if (!QTest::qWaitFor([&elsewhere] { return QApplication::activeWindow() == &elsewhere; }, 5000))
                    faults << which + QLatin1String("the file manager never had the keyboard");
                // The corrected automation file, then a quiz.
                handOvers.Send({path(QStringLiteral("corrected.INI"))});
                handOvers.Send({path(QStringLiteral("u4.qiz"))});
                if (!handOvers.Delivered())
                    faults << which + QLatin1String("the hand-overs never reached the application");
            }
            // Whatever the window system does with a hand-over has been done.
            QTest::qWait(50);
        }
        if (const QString why = whyTheBoxHasNotTheKeyboard(dialog); !why.isEmpty())
            faults << which + why;
        // The documents handed over wait; what the reader opened itself is
        // there.
        if (box == QLatin1String("refusal twice") && seen == 2) {
            if (Automation::ResultsPath != path(QStringLiteral("gone/Cy.rlt")))
                faults << which + QLatin1String("the settings are ") + Automation::ResultsPath;
        } else {
            if (choicesOf(window) != choicesUnderTheBox)
                faults << which + QLatin1String("the start window changed to ") + choicesOf(window);
            if (Automation::ResultsPath != resultsPathUnderTheBox)
                faults << which + QLatin1String("the settings changed to ") + Automation::ResultsPath;
        }
        if (box == QLatin1String("progress")) {
            progressDone = true;
            return;
        }
        // Return, wherever the keyboard is.
        pressReturn(dialog, which, faults);
    };
    // The progress window shows before the question too: it is answered
    // only where it is the box.
    std::optional<WhenModalShows<QMessageBox>> boxStudent;
    std::optional<WhenModalShows<winFileProgress>> progressStudent;
    if (box == QLatin1String("progress"))
        progressStudent.emplace([&](winFileProgress *dialog) { answer(dialog); });
    else
        boxStudent.emplace([&](QMessageBox *dialog) { answer(dialog); },
                           box == QLatin1String("refusal twice") ? 2 : 1);

    if (box == QLatin1String("refusal")) {
        app()->Launch({path(QStringLiteral("refused.INI"))});
    } else if (box == QLatin1String("refusal twice")) {
        app()->Launch({path(QStringLiteral("refused.INI")), path(QStringLiteral("refused again.INI"))});
    } else if (box == QLatin1String("unreadable")) {
        app()->Launch({path(QStringLiteral("nowhere/lab.INI"))});
    } else if (box == QLatin1String("question")) {
        app()->Launch({});
        window = winMainWindow::Existing();
        QVERIFY(window);
        window->fldStudentName->SetText(QStringLiteral("Ann"));
        window->SetQuiz(QStringLiteral(READER_EXAMPLES_SOURCE_DIR "/every-question-type.qiz"));
        window->SetResultsFile(path(QStringLiteral("earlier.rlt")));
        Automation::ExistingResultsFileBehavior = winMainWindow::AskUser;
        // Return cancels: no quiz starts.
        QTest::mouseClick(window->btnStartQuiz, Qt::LeftButton);
        QVERIFY(!winTest::Existing());
    } else if (box == QLatin1String("progress")) {
        app()->Launch({});
        window = winMainWindow::Existing();
        QVERIFY(window);
        winFileProgress progress(window);
        QVERIFY(progress.WaitUntil([&] { return progressDone; }, 20000, 0, winFileProgress::kProgress_Opening()));
    } else {
        app()->Launch({path(QStringLiteral("refused.INI"))});
    }
    QVERIFY2(!rescue.Fired(), rescue.Report());
    QCOMPARE(seen, boxes);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // The moment that matters was reached: the documents were handed over,
    // and came, while a box was open.
    QVERIFY(handedOverAt > 0);

    // Then the start window has the new files, in the order they came (the
    // quiz handed over last is the one chosen), and comes to the front.
    window = winMainWindow::Existing();
    QVERIFY(window);
    const QString expected = QStringLiteral("quiz \"%1\", results \"%2\", name \"Dee\"")
                                 .arg(path(QStringLiteral("u4.qiz")), path(QStringLiteral("Dee.rlt")));
    QTRY_COMPARE(choicesOf(window), expected);
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(Automation::ResultsPath, path(QStringLiteral("Dee.rlt")));
}

void tst_HandOver::whileAQuizRunsTheSettingsWaitForTheBox()
{
    // A quiz runs: its start window has closed itself. A box is open (the
    // quiz's own, such as Done's warning) when an automation file comes; its
    // settings, which the end of the quiz reads, change once the box has
    // closed, and no start window opens.
    app()->Event_Open();
    winMainWindow *start = winMainWindow::Existing();
    QVERIFY(start);
    start->amClosingMySelf = true;
    start->close();
    QCOMPARE(winMainWindow::Existing(), nullptr);

    const DialogRescue rescue;
    HandOvers handOvers;
    QString fault = QStringLiteral("the box never showed");
    bool delivered = false;
    WhenModalShows<QMessageBox> student([&](QMessageBox *box) {
        handOvers.Send({path(QStringLiteral("end.INI"))});
        delivered = handOvers.Delivered();
        QTest::qWait(50);
        fault = whyTheBoxHasNotTheKeyboard(box);
        if (Automation::AutoTerminate)
            fault += QLatin1String(" the settings changed under the box");
        QStringList faults;
        pressReturn(box, QString(), faults);
        fault += faults.join(u' ');
    });
    General::MessageBox(QStringLiteral("You have not answered every question."), QString(), true, nullptr);
    QVERIFY2(!rescue.Fired(), rescue.Report());
    QCOMPARE(student.Answered(), 1);
    QVERIFY(delivered);
    QCOMPARE(fault, QString());
    QTRY_VERIFY(Automation::AutoTerminate);
    QCOMPARE(winMainWindow::Existing(), nullptr);
    QCOMPARE(m_quits->requests, 0);
}

void tst_HandOver::withoutABoxTheDocumentsOpenAtOnce_data()
{
    QTest::addColumn<bool>("startWindow");
    QTest::newRow("the start window waits") << true;
    QTest::newRow("a quiz runs: no start window") << false;
}

void tst_HandOver::withoutABoxTheDocumentsOpenAtOnce()
{
    QFETCH(bool, startWindow);
    app()->Event_Open();
    winMainWindow *window = winMainWindow::Existing();
    QVERIFY(window);
    if (!startWindow) {
        window->amClosingMySelf = true;
        window->close();
        window = nullptr;
    }
    // Another window of ours has the keyboard.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);

    bool delivered = false;
    QMetaObject::invokeMethod(
        app(),
        [&] {
            app()->TakeHandedOverDocuments({path(QStringLiteral("corrected.INI")), path(QStringLiteral("u4.qiz"))});
            delivered = true;
        },
        Qt::QueuedConnection);
    QTRY_VERIFY(delivered);
    // Opened as the hand-over came, before anything else runs.
    QCOMPARE(Automation::ResultsPath, path(QStringLiteral("Dee.rlt")));
    QCOMPARE(winMainWindow::Existing(), window);
    if (window) {
        QCOMPARE(choicesOf(window), QStringLiteral("quiz \"%1\", results \"%2\", name \"Dee\"")
                                        .arg(path(QStringLiteral("u4.qiz")), path(QStringLiteral("Dee.rlt"))));
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }
}

void tst_HandOver::whatWaitsWhenTheSessionEndsIsNeverOpened()
{
    // The session ends while the refusal box is open and documents wait: the
    // box closes, the reader quits, and none of them is opened.
    QString choicesUnderTheBox;
    winMainWindow *window = nullptr;
    {
        SessionSignals session;
        QVERIFY(session.IsInstalled());
        HandOvers handOvers;
        bool delivered = false;
        WhenModalShows<QMessageBox> student([&](QMessageBox *) {
            choicesUnderTheBox = choicesOf(winMainWindow::Existing());
            handOvers.Send({path(QStringLiteral("corrected.INI"))});
            delivered = handOvers.Delivered();
            session.EndSession(SIGTERM);
        });
        const int code =
            InsideEventLoop([this] { app()->Launch({path(QStringLiteral("refused.INI"))}); }, "Launch");
        QCOMPARE(code, 0);
        QCOMPARE(student.Answered(), 1);
        QVERIFY(delivered);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Whatever was still to come while the session ends has come.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        window = winMainWindow::Existing();
        QVERIFY(window);
        QCOMPARE(choicesOf(window), choicesUnderTheBox);
        QCOMPARE(Automation::ResultsPath, path(QStringLiteral("missing/Cy.rlt")));
        QCOMPARE(m_quits->requests, 0);
    }

    // Not kept for later either: the next hand-over brings the start window
    // to the front and opens nothing that waited.
    bool delivered = false;
    QMetaObject::invokeMethod(
        app(),
        [&] {
            app()->TakeHandedOverDocuments({});
            delivered = true;
        },
        Qt::QueuedConnection);
    QTRY_VERIFY(delivered);
    QCOMPARE(choicesOf(window), choicesUnderTheBox);
    QCOMPARE(Automation::ResultsPath, path(QStringLiteral("missing/Cy.rlt")));
}

READER_APPLICATION_TEST_MAIN_ON_A_SMALL_SCREEN(tst_HandOver)

#include "tst_handover.moc"
