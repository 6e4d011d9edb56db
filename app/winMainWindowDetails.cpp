// The start window up to Start Quiz: opening and closing, the e-mail
// placeholder, the Select buttons with their dialogs, the chosen files and
// the window's texts.

#include "app/winMainWindow.h"

#include "app/FileDialogs.h"
#include "app/ReaderGlobal.h"
#include "app/WindowPlacement.h"
#include "common/FileTypes.h"
#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/Localizable.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"

#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>

// Each MAIN_WINDOW_TEXT line passes READER_LOCALIZABLE_TEXT the class, the name of one of the text
// accessors the header declares, and its English wording.
#define MAIN_WINDOW_TEXT(Name, English) READER_LOCALIZABLE_TEXT(winMainWindow, Name, English)

// In Qt captions "&" marks the mnemonic letter, so Select1 and Select2 put it on different letters
// for the two Select buttons; the texts holding %1 and %2 are filled with a single arg call so
// that a "%2" inside a path is not replaced.
MAIN_WINDOW_TEXT(kMainWindow_WhatIs, "What is gladeOwl Reader?")
MAIN_WINDOW_TEXT(kMainWindow_AboutString,
                 "gladeOwl Reader is a utility for taking quizzes created with gladeOwl. You can "
                 "use gladeOwl Reader to open standard gladeOwl quiz files, with the extension "
                 "\".qiz\". gladeOwl Reader will generate a results file with extension \".rlt\", "
                 "which can be opened with gladeOwl to view the results.")
MAIN_WINDOW_TEXT(kMainWindow_Quiz, "Quiz:")
MAIN_WINDOW_TEXT(kMainWindow_Results, "Results:")
MAIN_WINDOW_TEXT(kMainWindow_Student, "Name:")
MAIN_WINDOW_TEXT(kMainWindow_NoneSelected, "None Selected")
MAIN_WINDOW_TEXT(kMainWindow_Select1, "&Select...")
MAIN_WINDOW_TEXT(kMainWindow_Select2, "Se&lect...")
MAIN_WINDOW_TEXT(kMainWindow_StartQuiz, "Start &Quiz")
MAIN_WINDOW_TEXT(kMainWindow_SelectQuiz, "Select a quiz to take.")
MAIN_WINDOW_TEXT(kMainWindow_SelectResults, "Select a location to save the results from this quiz.")
MAIN_WINDOW_TEXT(kMainWindow_NoName, "No Name Specified")
MAIN_WINDOW_TEXT(kMainWindow_NoNameExplain,
                 "You have not specified a student name. You must enter your name in the "
                 "\"Student\" field to start the quiz.")
MAIN_WINDOW_TEXT(kMainWindow_NoQuiz, "No Quiz Selected")
MAIN_WINDOW_TEXT(kMainWindow_NoQuizExplain,
                 "You have not selected a quiz to take. Please select a gladeOwl quiz by clicking "
                 "the \"Select\" button in the Quiz field.")
MAIN_WINDOW_TEXT(kMainWindow_NoResults, "No Results File Selected")
MAIN_WINDOW_TEXT(kMainWindow_NoResultsExplain,
                 "You have not specified a location to save the results of this quiz. Click the "
                 "\"Select\" button in the Results field and specify a location to save the "
                 "results.")
MAIN_WINDOW_TEXT(kMainWindow_BadQuiz, "Unable to Open Quiz")
MAIN_WINDOW_TEXT(kMainWindow_BadQuizExplain,
                 "The quiz you selected could not be opened. Make sure it is a valid gladeOwl quiz "
                 "and is accessible, then try again. You may want to try copying it to your "
                 "documents folder.")
MAIN_WINDOW_TEXT(kMainWindow_Email, "Email:")
MAIN_WINDOW_TEXT(kMainWindow_EmailOptional, "(optional)")
MAIN_WINDOW_TEXT(kMainWindow_ExistingResultsFile, "Results File Already Exists")
MAIN_WINDOW_TEXT(kMainWindow_ExistingResultsFileExplain,
                 "The results file you specified already exists. Do you want to append your "
                 "results to this file, overwrite it, or cancel?")
MAIN_WINDOW_TEXT(kMainWindow_ExistingResultsFileAppend, "Append")
MAIN_WINDOW_TEXT(kMainWindow_ExistingResultsFileOverwrite, "Overwrite")
MAIN_WINDOW_TEXT(kMainWindow_ExistingResultsFileExplainNoPrompt,
                 "The results file you specified already exists. You must choose a different "
                 "location to save your results file.")
MAIN_WINDOW_TEXT(kMainWindow_ResultsNotOverwritten, "Results File Not Overwritten")
MAIN_WINDOW_TEXT(kMainWindow_ResultsNotOverwrittenBusyExplain,
                 "Another reader was saving into the results file \"%1\", so it was not overwritten. The "
                 "results already in it were kept, and your results from this quiz will be added to them.")
MAIN_WINDOW_TEXT(kMainWindow_ResultsNotOverwrittenExplain,
                 "The results file \"%1\" could not be overwritten. %2 The results already in it were kept. "
                 "Your results from this quiz cannot be added to them: when the quiz ends, they will be saved "
                 "in a new results file beside it (where its folder takes none, in a folder of your own), and "
                 "you will be told where.")
MAIN_WINDOW_TEXT(kMainWindow_ResultsIsQuiz, "The results file cannot be the quiz file.")
MAIN_WINDOW_TEXT(kMainWindow_ResultsIsQuizExplain, "Choose another results file.")
MAIN_WINDOW_TEXT(kMainWindow_UnusableResultsPath, "Results File Cannot Be Used")
MAIN_WINDOW_TEXT(kMainWindow_UnusableResultsPathExplain,
                 "The automation file names the results file \"%1\", but no results can be saved "
                 "there: %2. No quiz starts until the automation file names a results file that can "
                 "be saved.")
MAIN_WINDOW_TEXT(kMainWindow_UnusableResultsFileExplain,
                 "No results can be saved in the results file \"%1\": %2. Choose another results "
                 "file.")
MAIN_WINDOW_TEXT(kMainWindow_UnreadableAutomationFile, "Automation File Not Used")
MAIN_WINDOW_TEXT(kMainWindow_UnreadableAutomationFileExplain,
                 "The automation file \"%1\" could not be read: %2. None of its settings were used.")

// --- Opening and closing

void winMainWindow::Event_Open()
{
    // The window fits its widest row label (CurrentLanguage is never 0).
    if (General::CurrentLanguage() != 0) {
        // The four row labels share one column, so the widest of their ideal widths sets how much
        // room the column needs.
        const int widest = std::max({General::IdealWidth(elaStudentName), General::IdealWidth(elaQuiz),
                                     General::IdealWidth(elaResults), General::IdealWidth(elaStudentName1)});
        // The content grows or shrinks by the difference between that widest need and the labels'
        // current width: content 400, label 80 and widest 110 give 430; a widest of 70 gives 390.
        setContentWidth(centralWidget()->width() + widest - elaStudentName->width());
        // Centring comes after the resize, because the new width moves the centre.
        WindowPlacement::CentreOnMainScreen(this);
    }
    // The name remembered by the last Start Quiz is offered again; with everything selected,
    // typing replaces it.
    fldStudentName->SetText(ReaderGlobal::pDefaultStudentName);
    fldStudentName->SelectAll();
}

// --- The e-mail placeholder

void winMainWindow::showEmailPlaceholder(bool placeholder)
{
    // Only the placeholder case sets the text; with false the text stays as it is, so
    // fldStudentEmail_GotFocus clears it first.
    QLineEdit *editor = fldStudentEmail->lineEdit();
    if (placeholder)
        fldStudentEmail->SetText(kMainWindow_EmailOptional());
    // Grey italic marks the placeholder and black upright marks an entry; the palette and font are
    // copied, changed and set back as a whole.
    QPalette p = editor->palette();
    p.setColor(QPalette::Text, placeholder ? PlaceholderColor() : EntryColor());
    editor->setPalette(p);
    QFont font = editor->font();
    font.setItalic(placeholder);
    editor->setFont(font);
}

// Text equal to the placeholder wording counts as the placeholder, whether showEmailPlaceholder
// set it or the student typed it; Start Quiz likewise records an empty e-mail for it.
void winMainWindow::fldStudentEmail_GotFocus()
{
    if (fldStudentEmail->Text() == kMainWindow_EmailOptional()) {
        fldStudentEmail->SetText(QString());
        showEmailPlaceholder(false);
    }
}

// An empty field gets the placeholder back when focus leaves; any entry keeps the entry look.
void winMainWindow::fldStudentEmail_LostFocus()
{
    if (fldStudentEmail->Text().isEmpty())
        showEmailPlaceholder(true);
}

// --- Choosing the files

void winMainWindow::btnSelectQuiz_Action()
{
    // An Open dialog limited to the quiz file type, parented to this window.
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Open;
    request.parent = this;
    request.prompt = kMainWindow_SelectQuiz();
    request.nameFilter = FileTypes::Quiz()->Filter();
    // Cancelling gives the empty path and clears an earlier choice.
    SetQuiz(FileDialogs::Run(request));
}

// A Save dialog, so the chosen results file need not exist yet; "rlt" is added when the name typed
// has no suffix.
void winMainWindow::btnSelectResults_Action()
{
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Save;
    request.parent = this;
    request.prompt = kMainWindow_SelectResults();
    request.nameFilter = FileTypes::ResultsFile()->Filter();
    request.defaultSuffix = QStringLiteral("rlt");
    // The suggested name is built from the student's name and the quiz's name: "Ann" with quiz
    // "/x/Unit 3.QIZ" gives "Ann Unit 3 Results.rlt", and no name and no quiz give "Student
    // Results.rlt".
    QString name = fldStudentName->Text();
    if (name.isEmpty())
        name = QStringLiteral("Student");
    if (!pSelectedQuiz.isEmpty()) {
        QString quizName = QFileInfo(pSelectedQuiz).fileName();
        // The removal ignores case and takes out every ".qiz" in the name, not only a trailing
        // one.
        quizName.remove(QStringLiteral(".qiz"), Qt::CaseInsensitive);
        name += QLatin1Char(' ') + quizName;
    }
    request.suggestedName = name + QStringLiteral(" Results.rlt");
    // As with the quiz, cancelling gives the empty path and clears an earlier results choice.
    SetResultsFile(FileDialogs::Run(request));
}

// The path is stored and shown without any check; Start Quiz does the checking.
void winMainWindow::SetQuiz(const QString &f)
{
    pSelectedQuiz = f;
    showFileName(lblQuiz, f);
}

// Like SetQuiz, the path is stored and shown unchecked; Start Quiz looks at its name, its length
// and whether it is the quiz file.
void winMainWindow::SetResultsFile(const QString &f)
{
    pSelectedResultsFile = f;
    showFileName(lblResults, f);
}

// The enabled state of the quiz's Select button serves as the lock: StartAutomation disables it
// under LockPaths when the automation named a quiz.
void winMainWindow::OpenDocument(const QString &f)
{
    if (btnSelectQuiz->isEnabled())
        SetQuiz(f);
}

void winMainWindow::showFileName(QLabel *label, const QString &path)
{
    // An empty path shows "None Selected" instead of a blank label.
    if (path.isEmpty()) {
        label->setText(kMainWindow_NoneSelected());
        return;
    }
    const QFont font = label->font();
    // Only the file name is shown, cut to the label's width; a font sized in points reports a
    // pixel size of -1, so 0 is passed.
    const int size = font.pixelSize() > 0 ? font.pixelSize() : 0;
    label->setText(General::TrunctuateString(QFileInfo(path).fileName(), label->width(),
                                             font.family(), size));
}

// --- Fitting the buttons to their captions

void winMainWindow::fitButton(CPPushButton *button, QLabel *label)
{
    // When CurrentLanguage is 0 the buttons keep their laid-out geometry.
    if (General::CurrentLanguage() == 0)
        return;
    // d is the gap between ideal and current width. A button 80 wide at x 300 with an ideal width
    // of 95 gives d 15: it moves to x 285 and becomes 95 wide, its right edge staying at 380,
    // while the label narrows by 15; a negative d widens the label instead.
    const int d = General::IdealWidth(button, QString()) - button->width();
    button->setGeometry(button->x() - d, button->y(), button->width() + d, button->height());
    if (label)
        label->resize(label->width() - d, label->height());
}

void winMainWindow::btnSelectQuiz_Open()
{
    // The quiz's name label gives up or takes the width the Select button's caption changes.
    fitButton(btnSelectQuiz, lblQuiz);
}

void winMainWindow::btnSelectResults_Open()
{
    // The same fitting for the results row, with lblResults absorbing the difference.
    fitButton(btnSelectResults, lblResults);
}

void winMainWindow::btnStartQuiz_Open()
{
    // Start Quiz has no label to its left, so only its own left edge moves.
    fitButton(btnStartQuiz, nullptr);
}
