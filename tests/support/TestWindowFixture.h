#pragma once

#include "common/FormattedText.h"
#include "common/GeneralWidgets.h"
#include "model/Quiz.h"
#include "KioskRecorder.h"
#include "testwindow/TestWindowHooks.h"
#include "testwindow/winTest.h"
#include "testwindow/winTestProgress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <memory>

// What the test-window tests share: small quizzes, the answers to the
// dialogs the window asks, the application's hooks, and closing every window
// a test left open.
namespace TestWindowFixture {

// A quiz of fill-in-the-blank questions whose texts have lines lines each,
// so that the panels grow with them; shown in order, on the normal layout
// unless the test asks for the full screen.
inline QuizPtr makeQuiz(int questions, int lines = 1)
{
    auto quiz = std::make_shared<Quiz>();
    quiz->name = QStringLiteral("Rivers of Europe");
    quiz->author = QStringLiteral("Ms. Ortega");
    quiz->moreInfo = QStringLiteral("Answer every question.");
    quiz->giveRandomOrder = false;
    quiz->hideDesktop = false;
    for (int q = 1; q <= questions; ++q) {
        const questionRecordPtr question = quiz->AddQuestion();
        question->questionType = 2;
        QStringList text;
        for (int line = 1; line <= lines; ++line)
            text << QStringLiteral("Question %1, line %2: the river that runs through city %1 is ____.").arg(q).arg(line);
        question->question = text.join(QLatin1Char('\n'));
        question->StyledQuestion = std::make_shared<FormattedText>(question->question, FormattedText::PlainText);
        question->TACorrectAnswer = QStringLiteral("River %1").arg(q);
    }
    return quiz;
}

inline studentRecordPtr addStudent(const QuizPtr &quiz)
{
    studentRecordPtr student = quiz->AddStudent();
    student->Name = QStringLiteral("Ada Example");
    return student;
}

// Answers the dialogs with the button of the caption given (the first
// button when it is empty) and keeps what they said.
class Dialogs
{
public:
    Dialogs()
    {
        General::InstallDialogHandlers();
        General::SetDialogRunner([this](QMessageBox &box) {
            shown << (box.text() + QLatin1Char('|') + box.informativeText());
            details << box.detailedText();
            modalToWindow << (box.windowModality() == Qt::WindowModal);
            for (QAbstractButton *button : box.buttons()) {
                if (answer.isEmpty() || button->text() == answer) {
                    button->click();
                    return;
                }
            }
        });
    }
    ~Dialogs() { General::SetDialogRunner(nullptr); }

    QString answer;
    QStringList shown;
    // What each box shows on request.
    QStringList details;
    QList<bool> modalToWindow;
};

// The application's side of closing, recorded.
class Shell
{
public:
    Shell()
        : m_hooks({[this] { return executeOnComplete; }, [this] { return autoTerminate; },
                   [this] { ++startWindows; }, [this] { ++quits; }, [this] { return textResultsPath; }, {}})
    {
    }

    QString executeOnComplete;
    bool autoTerminate = false;
    int startWindows = 0;
    int quits = 0;
    QString textResultsPath;

private:
    TestWindowHooks::ScopedHooks m_hooks;
};

// The editor inside an answer field, which takes the keys typed into it.
inline QWidget *editorOf(QWidget *field)
{
    if (auto *line = field->findChild<QLineEdit *>())
        return line;
    return field->findChild<QPlainTextEdit *>();
}

// The lock-down, recorded: entering and leaving kiosk mode, in order, as the
// system calls that begin them show it.
class KioskCalls
{
public:
    QStringList Calls() const
    {
        QStringList calls;
        for (const QString &call : m_recorder.Calls()) {
            if (call == QLatin1String("SetSystemUIMode(3, 60)"))
                calls << QStringLiteral("EnterKioskMode");
            else if (call == QLatin1String("SetSystemUIMode(0, 0)"))
                calls << QStringLiteral("ExitKioskMode");
        }
        return calls;
    }
    KioskRecorder &Recorder() { return m_recorder; }

private:
    KioskRecorder m_recorder;
};

// Waits until the page is built; false when it was not within the time.
inline bool waitBuilt(winTest *window)
{
    if (window->PageBuilt())
        return true;
    QSignalSpy built(window, &winTest::BuildFinished);
    return built.wait(20000) || window->PageBuilt();
}

// Waits until the test window has closed and no test window is left; false
// when one is still there after the time.
inline bool testWindowGone()
{
    return QTest::qWaitFor(
        [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return !winTest::Existing()
                && std::none_of(windows.begin(), windows.end(),
                                [](QWidget *w) { return qobject_cast<winTest *>(w) != nullptr; });
        },
        5000);
}

// Closes a test window that a test left open, and the loading window, and
// lets both go.
inline void closeEverything()
{
    if (winTest *window = winTest::Existing()) {
        window->AmClosingMyself = true;
        window->close();
    }
    if (winTestProgress *loading = winTestProgress::Existing())
        loading->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace TestWindowFixture
