#pragma once

#include "controls/EditMenuRegistry.h"
#include "model/Quiz.h"
#include "questionview/QuestionHost.h"
#include "testwindow/TestPageLayout.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <exception>
#include <functional>

class BackdropCanvas;
class CPListboxSmall;
class CPPushButton;
class CPStaticTextBig;
class QAction;
class QPainter;
class QScrollBar;
class QTimer;
class QuestionContainer;
class QuizInfoBlock;
class SelectAllField;

// The window in which a student takes a quiz: one long page of question
// panels under the quiz header, in a canvas that one scroll bar moves, with
// an optional word bank on the right; full screen and locked down when the
// quiz hides the desktop.
//
// Coordinates: the page canvas Canvas1 holds the header, the panels on the
// page and the Done and Stop buttons. Positions are kept as window
// coordinates (of the window's client area) as the page arithmetic gives
// them; a page y is the window y a thing has at the scroll value 0. The
// page building places every panel by its page y whatever the scroll value,
// so scrolling while it runs is harmless. A question panel whose page top
// lies beyond 30000 is parked off the page (a direct child of the window at
// 10000, 10) with its page y in DestinationTop, and attached by scrolling
// when it comes near enough.
//
// One test window exists at a time; Instance makes it and it destroys itself
// when it closes, so every quiz starts from a new window. It refuses every
// request to close but its own (CloseQuiz, or the end of the session), and
// it is never destroyed while it waits in one of its dialogs or in the save.
class winTest : public QMainWindow, public QuestionHost, public EnablesMenuItems
{
    Q_OBJECT

public:
    ~winTest() override;

    // The open test window; when none is open, a new one, which shows itself
    // at once.
    static winTest *Instance();
    // The open test window, or nullptr; never creates one.
    static winTest *Existing();

    // Starts a quiz: the word bank, the screen layout (full screen and
    // locked when the quiz hides the desktop and this is not a preview), the
    // header, the question order and the loading window; then the panels are
    // built, one per turn of the event loop. Returns while they are built.
    // When the quiz cannot be shown, the student is told, the window closes
    // (leaving kiosk mode) and a fresh start window appears.
    void ShowFor(const QuizPtr &quiz, const studentRecordPtr &student, bool isPreview,
                 const StudentEntryPtr &entry);

    // Stopping and closing.
    // Saves the answers and the time used (not in a preview) and closes
    // without writing any file.
    void StopQuiz();
    // Hides the window, launches the automation's file for the end of a
    // quiz, quits or shows a fresh start window, and closes the window.
    void CloseQuiz();
    // The waiting text in place of the panels (show false) or the panels
    // again (true), when the quiz shows the student's results in full.
    void SetDoShowResults(bool show);
    // Presses Done as a click would.
    void EndPreview();
    // The session ends (log-out, shut-down): a running quiz ends as the
    // time-out ends it but without any message, its attempt saved; a quiz
    // whose results are on screen, a preview or a page still being built
    // simply closes. The window then closes without a fresh start window or
    // the file to launch, and ended runs: the application quits next. A
    // dialog of the window that is open is closed first, and the end runs
    // once it has returned. Runs once.
    void EndSession(std::function<void()> ended);

    // Ending a quiz (testwindow/winTestEnding.cpp).
    // Saves the answers, merges and saves the results file, writes the text
    // results line, then shows the score and the graded review or closes.
    // Runs once per quiz.
    virtual void EndQuiz();

    // Scrolling and page keys.
    // Applies a page key (a Qt key code); true when it was used.
    bool HandleKey(int key, bool fromEssayField) override;
    // Scrolls by wheel steps of 20 pixels; negative towards the top.
    void Scroll(int steps);

    // The two screen layouts; ShowFor applies one of them once, and from then
    // on the page follows the size the window really has: a window manager
    // may make the window full screen only while the page is built, and
    // where none runs the window takes the screen itself.
    void ZoomFullScreen();
    void ZoomScreenHeight();

    // What the question panels call.
    void SetLastSelectedField(TextField *field) override;
    void UpdateWordBank(const QString &oldText, const QString &newText) override;
    QWidget *BrowserParent() override;
    void ReleaseKeyboard() override;
    void RetakeKeyboard() override;

    // The menu bar (TestMenuBar): its Quiz items, found by name in the
    // window's bar.
    QAction *QuizDone() const;
    QAction *QuizCancel() const;
    // Binds the Quiz items to their handlers.
    void AddMenuHandlers();
    // The window's part when the menus are brought up to date: Done follows
    // btnDone's enabled state; Cancel needs btnStop enabled and shown.
    void EnableMenuItems() override;
    void Event_EnableMenuItems();
    // Done and Cancel push their buttons when that is allowed at that moment;
    // each reports the item handled.
    bool _QuizDone_Action();
    bool _QuizCancel_Action();

    // Whether every panel has been built (Done and Stop are enabled only
    // from then on).
    bool PageBuilt() const { return m_built; }
    // The page y of a control on the page or of a parked panel.
    qint32 PageTop(const QWidget *control) const;

    static QString kTestWindow_TimeExpired();
    static QString kTestWindow_TimeExpiredExplain();
    static QString kTestWindow_UnansweredQuestions();
    static QString kTestWindow_UnansweredQuestionsExplain();
    static QString kTestWindow_UnansweredDone();
    static QString kTestWindow_UnansweredGoBack();
    static QString kTestWindow_Stop();
    static QString kTestWindow_StopQuiz();
    static QString kTestWindow_StopQuizExplain();
    static QString kTestWindow_StopQuizExplainRoomLink();
    static QString kTestWindow_StopQuizContinue();
    static QString kTestWindow_StopQuizStop();
    static QString kTestWindow_Wait();
    static QString kTestWindow_ErrorSaving();
    static QString kTestWindow_ErrorSavingExplain();
    static QString kTestWindow_AppendError();
    static QString kTestWindow_AppendErrorExplain();
    static QString kTestWindow_RecoveredExplain();
    static QString kTestWindow_ErrorShowing();
    static QString kTestWindow_ErrorShowingExplain();

    // The question panels in page order; element i shows number i + 1.
    QList<QuestionContainer *> Containers;
    QuizPtr TheQuiz;
    studentRecordPtr TheStudent;
    // The scroll value the page is drawn for.
    qint32 mLastScrollValue = 0;
    // True from the start of the end of the quiz on; never reset.
    bool HasEndedQuiz = false;
    // The questions in display order; element i is shown as number i + 1.
    QList<questionRecordPtr> mQuestions;
    // The page column's left, set by the full-screen layout.
    qint32 mPageLeft = 0;
    // The running page y: where the next panel goes; the page's bottom once
    // built.
    qint32 mLastTop = 0;
    // The word-bank row being pressed; -1 for none.
    qint32 mWordBankDownRow = -1;
    // The answer field a word-bank word goes into; nullptr for none.
    TextField *mLastSelectedField = nullptr;
    StudentEntryPtr TheStudentEntry;
    // Set by CloseQuiz just before the window closes itself; until then
    // every request to close is refused.
    bool AmClosingMyself = false;
    // One attachment panel per attachment of the quiz itself, in page order.
    QList<QWidget *> ResourceContainers;
    bool IsPreview = false;

    // The controls, in the order of creation.
    QWidget *Canvas1 = nullptr;
    QuizInfoBlock *QuizInfoBlock1 = nullptr;
    CPPushButton *btnDone = nullptr;
    CPPushButton *btnStop = nullptr;
    CPStaticTextBig *lblWait = nullptr;
    CPPushButton *btnWaitDone = nullptr;
    BackdropCanvas *canLeft = nullptr;
    BackdropCanvas *canRight = nullptr;
    BackdropCanvas *canBottomRight = nullptr;
    BackdropCanvas *canBottomLeft = nullptr;
    BackdropCanvas *canTopLeft = nullptr;
    BackdropCanvas *canTopRight = nullptr;
    QScrollBar *ScrollBar1 = nullptr;
    BackdropCanvas *canTop = nullptr;
    BackdropCanvas *canBottom = nullptr;
    // Builds the page, one panel per tick.
    QTimer *TestLoadThread1 = nullptr;
    CPListboxSmall *lstWordBank = nullptr;

signals:
    // Every panel is built, the loading window closed and the count-down
    // started.
    void BuildFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit winTest(QWidget *parent = nullptr);

    // The menu bar: made from TestMenuBar, its items also the window's own
    // so that their shortcuts work while the bar is hidden (full screen);
    // the Quiz items follow the buttons.
    void installMenuBar();
    // The height the menu bar takes above the page; 0 while it is hidden.
    int menuBarHeight() const;
    // Whether Cancel may push btnStop now.
    bool stopAllowed() const;
    // Sets the two Quiz items from the buttons.
    void updateQuizItems();

    // The word bank's handlers.
    void connectWordBank();
    bool lstWordBank_CellTextPaint(QPainter *g, int row, int column, int x, int y);
    bool lstWordBank_CellBackgroundPaint(QPainter *g, int row, int column);
    void lstWordBank_CellMouseMove(int row, int column, int x, int y);
    bool lstWordBank_CellMouseDown(int row, int column, int x, int y);
    void lstWordBank_CellMouseDrag(int row, int column, int x, int y);
    void lstWordBank_CellMouseUp(int row, int column, int x, int y);
    void lstWordBank_Change();
    bool lstWordBank_KeyDown(const QString &key);
    // Row and column lie in the list, the list is enabled and the quiz makes
    // the words clickable.
    bool wordBankClickingOn(int row, int column) const;
    // The width of the cell's text in the list's font.
    double wordWidth(int row, int column) const;
    // The point (x, y) of the cell lies on its word.
    bool overWord(int row, int column, int x, int y) const;
    // Some question panel's answer field holds the word, letter case ignored.
    bool answerHolds(const QString &word) const;

    void CreateControls();
    // From now on the accessor makes a new window, even before this one is
    // gone.
    void forgetInstance();
    void btnStop_Action();
    void ScrollBar1_ValueChanged(int value);
    // One pass of the page building: the next panel, or the end of the page.
    void TestLoadThread1_Run();
    bool Event_KeyDown(int key);
    bool Event_CancelClose();
    void Event_Close();
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);

    void makeWordBank(const QStringList &words);
    void orderQuestions();
    void startBuild();
    void buildResourcePanel(const resourcePtr &r);
    void buildQuestionPanel(int i);
    void finishBuild();
    // The window takes the keyboard, when it shows and no other window of
    // ours has it; a dialog that still waits over it takes it instead.
    void takeTheKeyboard();
    // Attaches the parked panels near enough and places parked buttons.
    void attachParked();
    // Scrolls a control that got the keyboard focus into view, attaching it
    // first when it lies off the page.
    void followFocus(QWidget *now);
    // A panel's height changed: everything below it moves with it.
    void restack(QWidget *panel, int oldHeight, int newHeight);
    void applyFullScreenGeometry(const TestPageLayout::FullScreenGeometry &g);
    // Lays the page out, in the layout ShowFor took, for the size the
    // window's client area has now; called again whenever that size changes.
    void layOutForClient();
    void layOutFullScreen(const QSize &client);
    void layOutScreenHeight(int height);
    // Runs a step of showing the quiz; what it raises ends in failToShow.
    void showingGuarded(const std::function<void()> &work);
    // The quiz cannot be shown: tells the student (unless tell is false:
    // another dialog does), closes the window and brings back the start
    // window.
    void failToShow(const QString &detail, bool tell = true);
    // A step of the page building raised: the window closes and the
    // application's handling of unhandled exceptions, when there is one,
    // reports it.
    void failBuild(const std::exception_ptr &error);
    void setPageTop(QWidget *control, qint32 pageTop);
    int windowLeft(const QWidget *control) const;
    bool fullScreenLayout() const;

    // Ending a quiz.
    void wireEnding();
    void btnDone_Action();
    void QuizInfoBlock1_TimeExpired();
    void QuizInfoBlock1_DoneButton();
    void btnWaitDone_Action();
    // The first part of the end: the answers into the student's record, the
    // merge and save, the text results line. False when the ending goes no
    // further here (it ran before, the window is closing, or a preview
    // closed).
    bool saveAttempt();
    // The last part: the results display, or the window closes.
    void showEnding();
    // The time is over: the attempt is saved, then "Time Limit Expired"
    // waits for the student, then the results or the close.
    void timeOut();
    // After a wait: runs the end that arrived meanwhile (the session's or
    // the time-out's) and reports whether it did.
    bool takeInterruption();
    // The session's end of the window, once nothing of it waits.
    void endForSession();
    void writeTextResults();
    void showResults();

    // Counts the window as waiting for the life of the object: in one of its
    // dialogs or in the save. While it waits the window is not destroyed
    // (the dialog lives on the stack of the code that waits for it, and a
    // dialog of the window is its child), and an end that cannot wait closes
    // the dialog and runs once the wait has returned.
    class Wait
    {
    public:
        explicit Wait(winTest *window);
        ~Wait();
        Wait(const Wait &) = delete;
        Wait &operator=(const Wait &) = delete;

    private:
        QPointer<winTest> m_window;
    };

    // The screen layout ShowFor took; none before it.
    enum class ScreenLayout { None, ScreenHeight, FullScreen };
    ScreenLayout m_layout = ScreenLayout::None;
    int m_buildResource = 0;
    int m_buildQuestion = 0;
    bool m_buildParked = false;
    bool m_building = false;
    bool m_built = false;
    bool m_failed = false;
    bool m_followingFocus = false;
    bool m_closed = false;
    bool m_endQuizRun = false;
    bool m_closeQuizRun = false;
    // The waits under way (Wait), and whether the window closed meanwhile
    // and goes once the last has returned.
    int m_waits = 0;
    bool m_deleteAfterWaits = false;
    // The time ran out while the window waited.
    bool m_timeOutWaiting = false;
    // The session is ending; what runs once the window has closed for it.
    bool m_sessionEnding = false;
    std::function<void()> m_sessionEnded;
    TestPageLayout::WheelSteps m_wheel;
    // The field mLastSelectedField names, while it exists.
    QPointer<SelectAllField> m_wordBankField;
};
