#pragma once

#include "controls/EdgeLocks.h"
#include "controls/EditMenuRegistry.h"
#include "controls/WindowBase.h"

#include <QPointer>
#include <QString>

#include <functional>

class CPEditFieldBig;
class CPPushButton;
class CPStaticTextBig;
class CPStaticTextSmall;
class QAction;
class QFrame;
class QLabel;
class Quiz;

// The start window: the student types a name and, optionally, an e-mail
// address, chooses a quiz file and a results file, and presses Start Quiz;
// an automation file can fill it in and press Start Quiz by itself. Closing
// it by hand quits the program; Start Quiz closes it without quitting once
// the test window holds the quiz. At most one exists at a time.
//
// The test window shows a fresh one when a quiz closes:
//
//     winMainWindow::Instance()->show();
class winMainWindow : public WindowBase, public EnablesMenuItems
{
    Q_OBJECT

public:
    // The open start window; a new one (not yet shown) when none is open.
    static winMainWindow *Instance();
    // The open start window, or nullptr.
    static winMainWindow *Existing();
    // The open start window, or a new one, shown in front and activated, so
    // that it takes the keyboard: where no window manager runs, nothing
    // else gives a window the focus.
    static winMainWindow *ShowActive();

    ~winMainWindow() override;

    // True once the window closes itself to start a quiz, so that closing
    // does not quit the program.
    bool amClosingMySelf = false;
    // The chosen quiz and results files, absolute paths; empty for none.
    // Neither has to exist when it is chosen.
    QString pSelectedQuiz;
    QString pSelectedResultsFile;

    // The controls, in creation (tab) order.
    QLabel *StaticText1 = nullptr;
    CPStaticTextSmall *StaticText5 = nullptr;
    CPStaticTextBig *elaStudentName = nullptr;
    CPEditFieldBig *fldStudentName = nullptr;
    CPStaticTextBig *elaStudentName1 = nullptr;
    CPEditFieldBig *fldStudentEmail = nullptr;
    CPStaticTextBig *elaQuiz = nullptr;
    CPStaticTextBig *lblQuiz = nullptr;
    CPPushButton *btnSelectQuiz = nullptr;
    CPStaticTextBig *elaResults = nullptr;
    CPStaticTextBig *lblResults = nullptr;
    CPPushButton *btnSelectResults = nullptr;
    QFrame *Separator2 = nullptr;
    CPPushButton *btnStartQuiz = nullptr;
    QFrame *Separator1 = nullptr;

    // The items of the window's menu bar by name.
    QAction *AppleAbout() const;
    QAction *FileClose() const;
    QAction *FileQuit() const;
    QAction *EditSelectAll() const;

    // Chooses the quiz file (an empty path clears the choice) and shows its
    // name in lblQuiz, shortened with "..." when it does not fit.
    void SetQuiz(const QString &f);
    // Fills the window from the automation settings: quiz and results files,
    // name and e-mail; locks the file choices under LockPaths; presses Start
    // Quiz under AutoStart when a quiz is chosen and a name entered. A
    // results file the automation names where none can be kept (its folder
    // is missing or cannot be written, a folder stands at its path, its
    // name, its path or the real path its links lead to is longer than the
    // system takes) is not chosen: the window says so and nothing starts;
    // where the student may not choose another, Start Quiz looks at it
    // again.
    void StartAutomation();
    // Tells that the automation file at path could not be read at all, and
    // why (the reason in words), over window when it is given: none of its
    // settings were used.
    static void ShowUnreadableAutomationFile(const QString &path, const QString &why, winMainWindow *window);
    // Chooses the results file, as SetQuiz does the quiz.
    void SetResultsFile(const QString &f);
    // A document the user opened with the reader: it becomes the chosen quiz,
    // unless the automation locked the quiz choice (its Select button is
    // disabled).
    void OpenDocument(const QString &f);

    // Enables the About and Close items while the window is in front.
    void EnableMenuItems() override;

    // What the About item shows: the About window (winAbout), brought to the
    // front. A test may replace it.
    using AboutShower = std::function<void(QWidget *from)>;
    static AboutShower &AboutWindow();

    // The window's texts.
    static QString kMainWindow_WhatIs();
    static QString kMainWindow_AboutString();
    static QString kMainWindow_Quiz();
    static QString kMainWindow_Results();
    static QString kMainWindow_Student();
    static QString kMainWindow_NoneSelected();
    static QString kMainWindow_Select1();
    static QString kMainWindow_Select2();
    static QString kMainWindow_StartQuiz();
    static QString kMainWindow_SelectQuiz();
    static QString kMainWindow_SelectResults();
    static QString kMainWindow_NoName();
    static QString kMainWindow_NoNameExplain();
    static QString kMainWindow_NoQuiz();
    static QString kMainWindow_NoQuizExplain();
    static QString kMainWindow_NoResults();
    static QString kMainWindow_NoResultsExplain();
    static QString kMainWindow_BadQuiz();
    static QString kMainWindow_BadQuizExplain();
    static QString kMainWindow_Email();
    static QString kMainWindow_EmailOptional();
    static QString kMainWindow_ExistingResultsFile();
    static QString kMainWindow_ExistingResultsFileExplain();
    static QString kMainWindow_ExistingResultsFileAppend();
    static QString kMainWindow_ExistingResultsFileOverwrite();
    static QString kMainWindow_ExistingResultsFileExplainNoPrompt();
    static QString kMainWindow_ResultsNotOverwritten();
    static QString kMainWindow_ResultsNotOverwrittenBusyExplain();
    static QString kMainWindow_ResultsNotOverwrittenExplain();
    static QString kMainWindow_ResultsIsQuiz();
    static QString kMainWindow_ResultsIsQuizExplain();
    static QString kMainWindow_UnusableResultsPath();
    static QString kMainWindow_UnusableResultsPathExplain();
    static QString kMainWindow_UnusableResultsFileExplain();
    static QString kMainWindow_UnreadableAutomationFile();
    static QString kMainWindow_UnreadableAutomationFileExplain();

    // What Start Quiz does with a results file that exists
    // (Automation::ExistingResultsFileBehavior).
    enum ExistingResultsFileBehavior : qint32 {
        AskUser = 0,
        AppendResults = 1,
        OverwriteResults = 2,
        RefuseExisting = 3,
    };

    // The link colours of the "What is" text.
    static QColor LinkColor() { return QColor(0, 0, 255); }
    static QColor PressedLinkColor() { return QColor(0, 150, 0); }

    // The colours of the e-mail field: its placeholder and its text.
    static QColor PlaceholderColor() { return QColor(0x7f, 0x7f, 0x7f); }
    static QColor EntryColor() { return QColor(0, 0, 0); }

public slots:
    // Start Quiz: checks the name, the quiz and the results file (under
    // AutoStart only the one the automation names is required; where the
    // automation named one that this window refused and the student may
    // not choose another, it is looked at again: usable now, it is chosen;
    // else the message says why), and that the results file is
    // not the quiz file (each failure shows its message and stops), opens
    // the quiz behind the progress window ("Unable to Open Quiz" when it
    // cannot), settles a results file that exists, applies the
    // automation overrides to a quiz without a password, adds the student's
    // attempt, remembers the name and hands quiz and attempt to the test
    // window; then the window closes without quitting.
    void btnStartQuiz_Action();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    winMainWindow();

    // Construction.
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void AddMenuHandlers();

    // The "What is" text acts as a link that shows what the reader is.
    void StaticText5_MouseExit();
    void StaticText5_MouseUp(int x, int y);
    void StaticText5_MouseEnter();
    void StaticText5_MouseDrag(int x, int y);
    bool StaticText5_MouseDown(int x, int y);

    void fldStudentEmail_GotFocus();
    void fldStudentEmail_LostFocus();
    void btnSelectQuiz_Action();
    void btnSelectQuiz_Open();
    void btnSelectResults_Action();
    void btnSelectResults_Open();
    void btnStartQuiz_Open();
    void Separator1_Open();

    void Event_Open();
    void Event_Close();
    bool _FileClose_Action();
    bool _AppleAbout_Action();

    // Applies the automation overrides to an opened quiz.
    void LoadQuizAutomatedSettings(Quiz &q);

    // Settles the quiz's results file when it exists, by the automation's
    // behaviour: asks, lets it be merged at the end, deletes it now (only a
    // quiz or results file) or refuses it. False: Start Quiz stops.
    bool settleExistingResultsFile(Quiz &quiz);
    // Deletes the quiz's results file under its lock; the lock is released
    // again. Where it stays, the student is told, and the log says, that its
    // results were kept and what the end of the quiz will do with the
    // attempt: where another reader kept it busy, add it to them; where no
    // lock can be made or the file cannot be deleted, save it apart, in a
    // new results file beside it (where its folder takes none, in a folder
    // of the student's own). The quiz starts either way.
    void deleteResultsFile(Quiz &quiz);
    // "Results File Cannot Be Used", naming the automation's results path.
    void showUnusableResultsPath(const QString &why);
    // "Results File Already Exists" with Append, Overwrite and Cancel: the
    // behaviour chosen (AppendResults, OverwriteResults, RefuseExisting), or
    // AskUser when no button was pressed.
    qint32 AskExistingResultsFile();

    // The button made as wide as its caption needs, its right edge kept; the
    // label to its left (may be nullptr) gives up or takes the difference.
    static void fitButton(CPPushButton *button, QLabel *label);
    // The window's content width set by code; the controls follow their locks.
    void setContentWidth(int width);
    // The placeholder look of the e-mail field, or the look of an entry.
    void showEmailPlaceholder(bool placeholder);
    void showFileName(QLabel *label, const QString &path);

    // The controls locked to the left and right edges of the content.
    EdgeLocks m_edgeLocks{centralWidget()};
    bool m_startingQuiz = false;
    // Whether this window's StartAutomation refused the results file the
    // automation named: Start Quiz looks at it again.
    bool m_namedResultsFileRefused = false;
    bool m_linkPressed = false;
};
