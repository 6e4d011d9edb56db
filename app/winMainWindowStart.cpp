// Start Quiz and the automation settings of the start window.

#include "app/winMainWindow.h"

#include "app/Automation.h"
#include "app/QuizHandOff.h"
#include "app/ReaderGlobal.h"
#include "common/General.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "files/winFileProgress.h"
#include "model/Quiz.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <utility>

namespace {

// A path of the automation file as a file choice: one whose folder does not
// exist gives none.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.dir().exists())
        return QString();
    return info.absoluteFilePath();
}

} // namespace

void winMainWindow::btnStartQuiz_Action()
{
    // A Start Quiz that arrives while one runs (an automation file handed
    // over while the quiz opens) waits for nothing and starts nothing.
    if (m_startingQuiz)
        return;
    struct Running
    {
        bool &flag;
        explicit Running(bool &f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_startingQuiz);

    const QString name = fldStudentName->Text();
    if (name.isEmpty()) {
        General::MessageBox(kMainWindow_NoName(), kMainWindow_NoNameExplain(), true, this);
        return;
    }
    if (pSelectedQuiz.isEmpty()) {
        General::MessageBox(kMainWindow_NoQuiz(), kMainWindow_NoQuizExplain(), true, this);
        return;
    }
    if (pSelectedResultsFile.isEmpty() && !Automation::AutoStart) {
        General::MessageBox(kMainWindow_NoResults(), kMainWindow_NoResultsExplain(), true, this);
        return;
    }

    auto quiz = std::make_shared<Quiz>();
    quiz->QuizFile = pSelectedQuiz;
    quiz->QuizResultsFile = pSelectedResultsFile;
    try {
        winFileProgress progress(this);
        progress.ShowFor(quiz, 0, QString());
    } catch (...) {
        // Whatever went wrong, the student sees one message.
        General::MessageBox(kMainWindow_BadQuiz(), kMainWindow_BadQuizExplain(), true, this);
        return;
    }

    if (quiz->password.isEmpty())
        LoadQuizAutomatedSettings(*quiz);
    const studentRecordPtr student = quiz->AddStudent();
    student->Name = name;
    student->Email = fldStudentEmail->Text();
    if (student->Email == kMainWindow_EmailOptional())
        student->Email.clear();
    student->TimeTaken = QDateTime::currentDateTime();
    ReaderGlobal::pDefaultStudentName = name;

    // Without a test window to take the quiz the start window stays.
    if (!QuizHandOff::StartQuiz(quiz, student))
        return;
    amClosingMySelf = true;
    close();
}

void winMainWindow::StartAutomation()
{
    if (!Automation::QuizPath.isEmpty())
        SetQuiz(resolvedPath(Automation::QuizPath));
    if (!Automation::ResultsPath.isEmpty())
        SetResultsFile(resolvedPath(Automation::ResultsPath));
    if (!Automation::StudentName.isEmpty())
        fldStudentName->SetText(Automation::StudentName);
    if (!Automation::StudentEmail.isEmpty())
        fldStudentEmail->SetText(Automation::StudentEmail);
    if (Automation::LockPaths) {
        // The student may still choose a quiz when the file named none.
        btnSelectQuiz->setEnabled(pSelectedQuiz.isEmpty());
        btnSelectResults->setEnabled(false);
    }
    if (Automation::AutoStart && !pSelectedQuiz.isEmpty() && !fldStudentName->Text().isEmpty())
        btnStartQuiz->click();
}

void winMainWindow::LoadQuizAutomatedSettings(Quiz &q)
{
    Automation::ApplyQuizOverrides(q);
}
