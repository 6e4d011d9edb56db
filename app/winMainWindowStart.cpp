// Start Quiz and the automation settings of the start window.

#include "app/winMainWindow.h"

#include "app/Automation.h"
#include "app/QuizHandOff.h"
#include "app/ReaderGlobal.h"
#include "common/FileOpenException.h"
#include "common/General.h"
#include "common/LangConstants.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "files/FileHeaders.h"
#include "files/FilePlatform.h"
#include "files/ResultsFileLock.h"
#include "files/SafeSave.h"
#include "files/winFileProgress.h"
#include "model/Quiz.h"
#include "testwindow/QuizLog.h"
#include "testwindow/ResultsSaving.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

#include <exception>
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

// Why no results file can be kept at path, or an empty text: a file name
// or path longer than the system takes (the names the reader makes from a
// results file's give way to fit, the results file's own cannot). The save
// opens the real file, its links resolved, through its folder's real path:
// a short path that leads through a link to a long one is measured by where
// it leads.
QString unusableName(const QString &path)
{
    const qsizetype name = QFile::encodeName(FilePlatform::NameOf(path)).size();
    if (name > FilePlatform::kLongestName)
        return QStringLiteral("its name is %1 bytes long, more than the %2 bytes a file name may have")
            .arg(name)
            .arg(FilePlatform::kLongestName);
    const qsizetype whole = QFile::encodeName(path).size();
    if (whole >= PATH_MAX)
        return QStringLiteral("its path is %1 bytes long, more than the %2 bytes a path may have")
            .arg(whole)
            .arg(PATH_MAX - 1);
    // A path that cannot be resolved is not refused here: the save says why
    // it fails. The real file's name is the name given or one the system
    // made, and so fits.
    QString real;
    try {
        real = SafeSave::RealTarget(path);
    } catch (const RuntimeException &) {
        return QString();
    }
    const qsizetype realWhole = QFile::encodeName(real).size();
    // All at once, so that a "%2" in the path stays as it is.
    if (realWhole >= PATH_MAX)
        return QStringLiteral("its real path, \"%1\", is %2 bytes long, more than the %3 bytes a path may have")
            .arg(QDir::toNativeSeparators(real), QString::number(realWhole), QString::number(PATH_MAX - 1));
    return QString();
}

// Why no results file can be kept at path, or an empty text where it can:
// an absolute path of a name the system takes, in a folder the reader may
// write into (the save puts its new file beside the results file), and
// nothing but a regular file there already.
QString unusableResultsPath(const QString &path)
{
    const QString folderProblem = QStringLiteral("its folder is missing or cannot be written to");
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute())
        return folderProblem;
    if (const QString why = unusableName(path); !why.isEmpty())
        return why;
    if (info.exists() && !info.isFile())
        return QStringLiteral("something that is not a file carries its name");
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && folder.isWritable() ? QString() : folderProblem;
}

// Whether two paths name one file: the same canonical path, or the same file
// on the same device (a hard link). Paths of files that do not exist name one
// file only when they are the same clean absolute path.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    const QString canonicalFirst = first.canonicalFilePath();
    const QString canonicalSecond = second.canonicalFilePath();
    if (canonicalFirst.isEmpty() || canonicalSecond.isEmpty())
        return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
    if (canonicalFirst == canonicalSecond)
        return true;
    struct stat statFirst {};
    struct stat statSecond {};
    return ::stat(QFile::encodeName(canonicalFirst).constData(), &statFirst) == 0
        && ::stat(QFile::encodeName(canonicalSecond).constData(), &statSecond) == 0
        && statFirst.st_dev == statSecond.st_dev && statFirst.st_ino == statSecond.st_ino;
}

// The explanation of "Unable to Open Quiz", and after it, where the quiz file
// could not be opened at all, the file and why (the exception's own message
// is not shown).
QString badQuizExplanation(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FileOpenException &e) {
        return winMainWindow::kMainWindow_BadQuizExplain() + QStringLiteral("\n\n") + e.FileAndReason();
    } catch (...) {
    }
    return winMainWindow::kMainWindow_BadQuizExplain();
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
    // AutoStart lets a quiz run without a results file only when the
    // automation names none: a quiz never runs without the file it was told
    // to use. Where the student may not choose another (AutoStart wants that
    // one, or LockPaths disabled Select), the file this window was refused
    // is looked at again: one usable by now (a share mounted late) is taken
    // as the automation file named it; one still unusable stops the quiz,
    // and the student is told why, not to click Select.
    if (pSelectedResultsFile.isEmpty() && !(Automation::AutoStart && Automation::ResultsPath.isEmpty())) {
        const bool onlyTheNamedFile =
            !Automation::ResultsPath.isEmpty() && (Automation::AutoStart || !btnSelectResults->isEnabled());
        const QString named = onlyTheNamedFile ? resolvedPath(Automation::ResultsPath) : QString();
        const QString why = onlyTheNamedFile ? unusableResultsPath(named) : QString();
        if (!why.isEmpty()) {
            showUnusableResultsPath(why);
            return;
        }
        if (!onlyTheNamedFile || !m_namedResultsFileRefused) {
            General::MessageBox(kMainWindow_NoResults(), kMainWindow_NoResultsExplain(), true, this);
            return;
        }
        SetResultsFile(named);
    }
    // A results file the system cannot name is refused now, not after the
    // quiz.
    if (const QString why = unusableName(pSelectedResultsFile); !why.isEmpty()) {
        General::MessageBox(kMainWindow_UnusableResultsPath(),
                            kMainWindow_UnusableResultsFileExplain().arg(
                                QDir::toNativeSeparators(pSelectedResultsFile), why),
                            true, this);
        return;
    }
    // Results written over the quiz would destroy it.
    if (!pSelectedResultsFile.isEmpty() && sameFile(pSelectedResultsFile, pSelectedQuiz)) {
        General::MessageBox(kMainWindow_ResultsIsQuiz(), kMainWindow_ResultsIsQuizExplain(), true, this);
        return;
    }

    auto quiz = std::make_shared<Quiz>();
    quiz->QuizFile = pSelectedQuiz;
    quiz->QuizResultsFile = pSelectedResultsFile;
    try {
        winFileProgress progress(this);
        progress.ShowFor(quiz, 0, QString());
    } catch (...) {
        // The end of the session stopped the opening: nothing to tell.
        if (ReaderHooks::SessionEnding())
            return;
        // Whatever went wrong, the student sees one message.
        General::MessageBox(kMainWindow_BadQuiz(), badQuizExplanation(std::current_exception()), true, this);
        return;
    }

    // Once the session ends (it may end during the question about an
    // existing results file, or the wait for its lock) no quiz starts.
    if (!settleExistingResultsFile(*quiz) || ReaderHooks::SessionEnding())
        return;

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

bool winMainWindow::settleExistingResultsFile(Quiz &quiz)
{
    const QString resultsFile = quiz.QuizResultsFile;
    if (resultsFile.isEmpty() || !QFileInfo::exists(resultsFile))
        return true;
    qint32 behavior = Automation::ExistingResultsFileBehavior;
    if (behavior == RefuseExisting)
        General::MessageBox(kMainWindow_ExistingResultsFile(), kMainWindow_ExistingResultsFileExplainNoPrompt(),
                            false, nullptr);
    if (behavior == AskUser)
        behavior = AskExistingResultsFile();
    switch (behavior) {
    case OverwriteResults:
        // Only a quiz or results file is deleted; anything else the student
        // chose stays, and the quiz does not start.
        if (!FileHeaders::FileStartsWithKnownHeader(resultsFile)) {
            General::MessageBox(kMainWindow_ExistingResultsFile(),
                                kMainWindow_ExistingResultsFileExplainNoPrompt(), false, nullptr);
            return false;
        }
        deleteResultsFile(quiz);
        return true;
    case RefuseExisting:
        return false;
    default:
        // Append, and any other value: the file is merged when the quiz ends.
        return true;
    }
}

void winMainWindow::deleteResultsFile(Quiz &quiz)
{
    // Under the results file's lock, as every save into it runs: another
    // reader's save ends before the file goes, waited for behind the
    // progress window with the event loop running. A lock that stays taken
    // or cannot be made, or a failed deletion, leaves the file as it is;
    // the student is told so, and what the end of the quiz will do with the
    // attempt, before the quiz starts.
    bool locked = false;
    QString why; // why the file stays, as a sentence
    try {
        // Nothing of the student's is at stake yet: the end of the session
        // ends this wait at once.
        locked = winFileProgress::LockResultsFile(quiz, ResultsSaving::LockWaitMs(), this, 0,
                                                  winFileProgress::kProgress_WaitingForReader());
    } catch (const RuntimeException &e) {
        why = e.Message();
    }
    // Once the session ends no quiz starts, nothing goes for it, and there
    // is nothing to tell.
    if (ReaderHooks::SessionEnding()) {
        quiz.UnlockResultsFile();
        return;
    }
    const bool busy = !locked && quiz.ResultsFileLockBusy();
    if (!locked && why.isEmpty())
        why = quiz.ResultsFileLockError();
    // The file the lock resolved, seen again to be a quiz or results file,
    // goes through the folder the lock holds: what was put at its name or
    // its folder's path meanwhile stays. A file gone meanwhile kept no
    // results: nothing to tell.
    if (const ResultsFileLock *lock = quiz.ResultsLock(); locked && lock && lock->Target().exists) {
        struct stat st;
        QString failed;
        const FilePlatform::Descriptor file(SafeSave::OpenTarget(lock->Target(), O_RDONLY, &st, &failed));
        if (!file.valid())
            why = QStringLiteral("It could not be deleted: %1").arg(failed);
        else if (!FileHeaders::StartsWithKnownHeader(file.get()))
            why = QStringLiteral("What now carries its name is not a quiz or results file.");
        else if (!SafeSave::RemoveTarget(lock->Target(), &failed))
            why = QStringLiteral("It could not be deleted: %1").arg(failed);
    }
    // The save at the end takes the lock again; no message waits with it
    // held.
    quiz.UnlockResultsFile();
    if (!busy && why.isEmpty())
        return;
    if (!why.endsWith(QLatin1Char('.')))
        why += QLatin1Char('.');
    const QString shown = QDir::toNativeSeparators(quiz.QuizResultsFile);
    // Another reader that was only busy is done by the end of the quiz, and
    // the attempt is merged. What else kept the file there (no lock can be
    // made, the file cannot go, or what carries its name is no results
    // file) stops the save at the end just as well: the attempt then stays
    // in the recovered file the end of a quiz writes first.
    if (busy)
        qCInfo(lcQuiz, "Overwrite did not happen: the results file %s is kept, and the attempt will be added to its "
                       "results. %s",
               qPrintable(shown), qPrintable(why));
    else
        qCInfo(lcQuiz, "Overwrite did not happen: the results file %s is kept; the attempt cannot be added to its "
                       "results and will be saved in a new results file beside it (where its folder takes none, in "
                       "a folder of the user's own). %s",
               qPrintable(shown), qPrintable(why));
    // Both at once, so that a "%2" in the path stays as it is.
    General::MessageBox(kMainWindow_ResultsNotOverwritten(),
                        busy ? kMainWindow_ResultsNotOverwrittenBusyExplain().arg(shown)
                             : kMainWindow_ResultsNotOverwrittenExplain().arg(shown, why),
                        true, this);
}

qint32 winMainWindow::AskExistingResultsFile()
{
    QMessageBox dialog(this);
    dialog.setObjectName(QStringLiteral("ExistingResultsFileQuestion"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setIcon(QMessageBox::Warning);
    dialog.setTextFormat(Qt::PlainText);
    dialog.setText(kMainWindow_ExistingResultsFile());
    dialog.setInformativeText(kMainWindow_ExistingResultsFileExplain());
    QPushButton *append = dialog.addButton(kMainWindow_ExistingResultsFileAppend(), QMessageBox::AcceptRole);
    QPushButton *overwrite =
        dialog.addButton(kMainWindow_ExistingResultsFileOverwrite(), QMessageBox::DestructiveRole);
    QPushButton *cancel = dialog.addButton(LangConstants::kGeneral_Cancel(), QMessageBox::RejectRole);
    // Neither Append nor Overwrite is the default button: Return cancels.
    append->setAutoDefault(false);
    overwrite->setAutoDefault(false);
    dialog.setDefaultButton(cancel);
    dialog.setEscapeButton(cancel);
    dialog.exec();
    const QAbstractButton *pressed = dialog.clickedButton();
    if (pressed == append)
        return AppendResults;
    if (pressed == overwrite)
        return OverwriteResults;
    if (pressed == cancel)
        return RefuseExisting;
    return AskUser;
}

void winMainWindow::StartAutomation()
{
    if (!Automation::QuizPath.isEmpty())
        SetQuiz(resolvedPath(Automation::QuizPath));
    // A results file that cannot be kept where the automation says is no
    // choice at all.
    QString resultsUnusable;
    if (!Automation::ResultsPath.isEmpty()) {
        const QString results = resolvedPath(Automation::ResultsPath);
        resultsUnusable = unusableResultsPath(results);
        SetResultsFile(resultsUnusable.isEmpty() ? results : QString());
        m_namedResultsFileRefused = !resultsUnusable.isEmpty();
    }
    if (!Automation::StudentName.isEmpty())
        fldStudentName->SetText(Automation::StudentName);
    if (!Automation::StudentEmail.isEmpty())
        fldStudentEmail->SetText(Automation::StudentEmail);
    if (Automation::LockPaths) {
        // The student may still choose a quiz when the file named none.
        btnSelectQuiz->setEnabled(pSelectedQuiz.isEmpty());
        btnSelectResults->setEnabled(false);
    }
    if (!resultsUnusable.isEmpty()) {
        // Nothing starts: the attempt would have nowhere to go.
        showUnusableResultsPath(resultsUnusable);
        return;
    }
    if (Automation::AutoStart && !pSelectedQuiz.isEmpty() && !fldStudentName->Text().isEmpty())
        btnStartQuiz->click();
}

void winMainWindow::showUnusableResultsPath(const QString &why)
{
    // Both at once, so that a "%2" in the path stays as it is.
    const QString explanation =
        kMainWindow_UnusableResultsPathExplain().arg(QDir::toNativeSeparators(Automation::ResultsPath), why);
    General::MessageBox(kMainWindow_UnusableResultsPath(), explanation, true, this);
}

void winMainWindow::ShowUnreadableAutomationFile(const QString &path, const QString &why, winMainWindow *window)
{
    // Both at once, so that a "%2" in the path stays as it is.
    const QString explanation = kMainWindow_UnreadableAutomationFileExplain().arg(QDir::toNativeSeparators(path), why);
    General::MessageBox(kMainWindow_UnreadableAutomationFile(), explanation, true, window);
}

void winMainWindow::LoadQuizAutomatedSettings(Quiz &q)
{
    Automation::ApplyQuizOverrides(q);
}
