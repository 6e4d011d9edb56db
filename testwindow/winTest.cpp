/*
 * Builds and runs the window in which a student takes a quiz. Instance keeps one window in a
 * static QPointer, and a new window builds its controls, wires the word bank, installs the menu
 * bar and centres itself at a fixed size. ShowFor then stores the quiz and student and, inside
 * showingGuarded, sets up the word bank, the screen layout, the header and the question order
 * before the page building starts; anything it raises ends in failToShow, which closes the window
 * and queues a fresh start window. An application-wide event filter gives the keyboard back when a
 * window of ours hides, relays client resizes to the layout and turns wheel events into page
 * scrolling. PageTop and setPageTop convert between a control's page y and its place in the canvas
 * at the current scroll value.
 */
#include "testwindow/winTest.h"

#include "common/General.h"
#include "common/LangConstants.h"
#include "common/Localizable.h"
#include "common/RuntimeException.h"
#include "common/StaticRandom.h"
#include "common/TextMeasurer.h"
#include "controls/CPListboxSmall.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "controls/PictureResources.h"
#include "controls/WindowBase.h"
#include "questionview/BackdropCanvas.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/TestWindowHooks.h"
#include "testwindow/winTestProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <numeric>

// The %x in the unanswered-questions explanation stands for the count of unanswered questions.
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_TimeExpired, "Time Limit Expired")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_TimeExpiredExplain,
                        "The time limit for this assessment has expired. The assessment will now close.")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_UnansweredQuestions, "Unanswered Questions Warning")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_UnansweredQuestionsExplain,
                        "There are %x questions in this quiz that have not yet been answered.")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_UnansweredDone, "End Quiz Anyway")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_UnansweredGoBack, "Go Back")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_Stop, "Stop Taking Quiz")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_StopQuiz, "Stop Taking Quiz")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_StopQuizExplain,
                        "Are you sure you want to stop taking the quiz? Your results will not be saved.")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_StopQuizExplainRoomLink,
                        "Are you sure you want to stop taking the quiz? Your results will be saved, and you "
                        "can restart your quiz at a later time.")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_StopQuizContinue, "Continue Taking Quiz")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_StopQuizStop, "Stop Quiz")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_Wait,
                        "You must wait for other students to finish the quiz before you can see your results.")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_ErrorSaving, "Error Saving Results")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_ErrorSavingExplain,
                        "An error occurred while saving the results of this quiz. Check with your instructor "
                        "for directions to proceed.")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_AppendError, "Error Appending to Results File")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_AppendErrorExplain,
                        "An error occurred while appending to the existing results file. The results from "
                        "this quiz may not have been saved.")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_ErrorShowing, "Unable to Show Quiz")
READER_LOCALIZABLE_TEXT(winTest, kTestWindow_ErrorShowingExplain,
                        "An error occurred while the quiz was being prepared. Check with your instructor for "
                        "directions to proceed.")

namespace {

// 640 for the canvas plus 16 for the scroll bar to its right (CreateControls puts ScrollBar1 at x
// 640, 16 wide).
constexpr int kWidth = 656;
// The canvas height and the scroll bar's page step; the menu bar's height is added on top in the
// constructor.
constexpr int kHeight = 500;
// The strip the word bank takes from the page.
constexpr int kWordBankStrip = 180;

// The one slot shared by Instance, Existing and forgetInstance. A QPointer becomes null by itself
// when its window is deleted, so the slot never holds a dangling window.
QPointer<winTest> &openWindow()
{
    static QPointer<winTest> window;
    return window;
}

// Returns the control it was given, so it can wrap a new expression directly.
template <class Control>
Control *designed(Control *control, const char *name, const QRect &geometry, bool visible)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    control->setVisible(visible);
    return control;
}

CPPushButton *designedButton(QWidget *parent, const char *name, const QRect &geometry, const QString &caption)
{
    // Buttons start hidden; the layouts decide when they show.
    auto *button = designed(new CPPushButton(parent), name, geometry, false);
    // "&" in a caption is shown, not taken as a shortcut.
    button->setText(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
    button->setFont(ReaderFont(QStringLiteral("System"), 0));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A corner of the page's shadow: its picture as its backdrop.
BackdropCanvas *shadowCorner(QWidget *parent, const char *name, const QRect &geometry, const QImage &picture)
{
    auto *piece = designed(new BackdropCanvas(parent), name, geometry, false);
    piece->SetBackdrop(picture);
    return piece;
}

// An edge of the page's shadow: its picture stretched over the whole piece.
BackdropCanvas *shadowEdge(QWidget *parent, const char *name, const QRect &geometry, const QImage &picture)
{
    auto *piece = designed(new BackdropCanvas(parent), name, geometry, false);
    // The picture is captured by value, so the connection owns its copy. The lambda is tied to the
    // piece, so it goes when the piece does; every paint stretches the picture to the piece's
    // current size.
    QObject::connect(piece, &BackdropCanvas::Paint, piece, [piece, picture](QPainter *g) {
        g->setRenderHint(QPainter::SmoothPixmapTransform);
        g->drawImage(QRect(QPoint(), piece->size()), picture, picture.rect());
    });
    return piece;
}

} // namespace

// Because of WA_DeleteOnClose, a closed window is deleted and the pointer turns null, so the next
// call builds and shows a new window.
winTest *winTest::Instance()
{
    QPointer<winTest> &window = openWindow();
    if (!window) {
        window = new winTest;
        window->show();
    }
    return window;
}

winTest *winTest::Existing()
{
    return openWindow();
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimise or
// maximise buttons.
winTest::winTest(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("winTest"));
    // Closing deletes the window, and the destructor then clears the instance slot.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LangConstants::kGeneral_gladeOwl());

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("winTestClient"));
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    // Order matters: connectWordBank needs lstWordBank from CreateControls, and menuBarHeight
    // below needs the bar installMenuBar puts in.
    CreateControls();
    connectWordBank();
    installMenuBar();

    // A fixed size on the main screen, the menu bar above the page; the
    // layouts change it.
    resize(kWidth, kHeight);
    // For example, with a 24-pixel bar the window is 656 by 524; on a free area of 1920 by 1040 at
    // the origin it lands at x 632, y 258.
    const int height = kHeight + menuBarHeight();
    setFixedSize(kWidth, height);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        setGeometry(free.x() + (free.width() - kWidth) / 2, free.y() + (free.height() - height) / 2, kWidth,
                    height);
    }

    // Every wheel event over the page scrolls it.
    qApp->installEventFilter(this);
    // The connection is tied to this window, so it ends when the window is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { followFocus(now); });
}

winTest::~winTest()
{
    forgetInstance();
}

void winTest::forgetInstance()
{
    // Only clears the slot if it still names this window, so a newer window that already took it
    // keeps it.
    if (openWindow() == this)
        openWindow() = nullptr;
}

void winTest::CreateControls()
{
    QWidget *client = centralWidget();

    // Page and header start 640 wide; makeWordBank narrows them when there is a word bank.
    Canvas1 = designed(new QWidget(client), "Canvas1", {0, 0, 640, 500}, true);
    QPalette white = Canvas1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Canvas1->setPalette(white);
    Canvas1->setAutoFillBackground(true);
    Canvas1->setFocusPolicy(Qt::NoFocus);

    QuizInfoBlock1 = new QuizInfoBlock(Canvas1);
    QuizInfoBlock1->setObjectName(QStringLiteral("QuizInfoBlock1"));
    QuizInfoBlock1->setGeometry(0, 0, 640, 122);

    btnDone = designedButton(Canvas1, "btnDone", {20, 460, 80, 20}, LangConstants::kGeneral_Done());
    btnStop = designedButton(Canvas1, "btnStop", {112, 460, 136, 20}, kTestWindow_Stop());
    // Done and Stop work only once every panel is built.
    btnDone->setEnabled(false);
    btnStop->setEnabled(false);
    connect(btnStop, &QPushButton::clicked, this, &winTest::btnStop_Action);

    lblWait = designed(new CPStaticTextBig(Canvas1), "lblWait", {16, 237, 608, 20}, false);
    lblWait->setText(kTestWindow_Wait());
    lblWait->setFont(ReaderFont(QStringLiteral("System"), 0, true));
    lblWait->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblWait->setWordWrap(false);
    QPalette black = lblWait->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    lblWait->setPalette(black);

    btnWaitDone = designedButton(Canvas1, "btnWaitDone", {21, 460, 90, 20}, LangConstants::kGeneral_Done());

    canLeft = shadowEdge(client, "canLeft", {-50, 54, 10, 100}, ShadowLeft());
    canRight = shadowEdge(client, "canRight", {675, 72, 10, 100}, ShadowRight());
    canBottomRight = shadowCorner(client, "canBottomRight", {664, 512, 21, 17}, ShadowBottomRight());
    canBottomLeft = shadowCorner(client, "canBottomLeft", {-13, 512, 18, 17}, ShadowBottomLeft());
    canTopLeft = shadowCorner(client, "canTopLeft", {-37, -29, 18, 14}, ShadowTopLeft());
    canTopRight = shadowCorner(client, "canTopRight", {645, -37, 21, 14}, ShadowTopRight());

    ScrollBar1 = designed(new QScrollBar(Qt::Vertical, client), "ScrollBar1", {640, 0, 16, 500}, true);
    // Starting range; the page building changes it. A single step of 20 matches one wheel step,
    // and the page step of 500 matches the canvas height.
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setValue(0);
    ScrollBar1->setSingleStep(20);
    ScrollBar1->setPageStep(500);
    ScrollBar1->setTracking(true);
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &winTest::ScrollBar1_ValueChanged);

    canTop = shadowEdge(client, "canTop", {185, -45, 63, 10}, ShadowTop());
    canBottom = shadowEdge(client, "canBottom", {251, 512, 63, 13}, ShadowBottom());

    // A zero-interval timer fires once per turn of the event loop on the GUI thread, so the page
    // is built one panel per turn and the window stays responsive.
    TestLoadThread1 = new QTimer(this);
    TestLoadThread1->setObjectName(QStringLiteral("TestLoadThread1"));
    TestLoadThread1->setInterval(0);
    connect(TestLoadThread1, &QTimer::timeout, this, &winTest::TestLoadThread1_Run);

    // x 697 lies past the 656-pixel window, so the list is off-window until makeWordBank moves it
    // into place and shows it.
    lstWordBank = designed(new CPListboxSmall(client), "lstWordBank", {697, 14, 150, 466}, false);
    lstWordBank->setEnabled(false);
    lstWordBank->SetColumnCount(1);
    lstWordBank->SetDefaultRowHeight(18);
    lstWordBank->setFont(ReaderFont(QStringLiteral("System"), 11));
    lstWordBank->setFocusPolicy(Qt::StrongFocus);

    // Runs last, once every control it may connect exists.
    wireEnding();
}

// --- Starting a quiz

void winTest::ShowFor(const QuizPtr &quiz, const studentRecordPtr &student, bool isPreview,
                      const StudentEntryPtr &entry)
{
    // One quiz per window: a second call during or after building, or after a failure, is ignored.
    if (m_building || m_built || m_failed)
        return;
    TheQuiz = quiz;
    TheStudent = student;
    TheStudentEntry = entry;
    IsPreview = isPreview;
    // The lambda runs at once, inside showingGuarded, so capturing by reference is enough.
    showingGuarded([&] {
        if (!quiz)
            throw NilObjectException(QStringLiteral("winTest.ShowFor: quiz is nil."));
        makeWordBank(quiz->ReturnWordBank());
        if (quiz->hideDesktop && !isPreview)
            ZoomFullScreen();
        else
            ZoomScreenHeight();
        // A shown list means makeWordBank narrowed the header, which then uses its linear display.
        if (!lstWordBank->isHidden())
            QuizInfoBlock1->DisplayLinear();
        QuizInfoBlock1->Initialize(quiz, student);
        // The running page y starts below the header. For example, with mLastTop 0 and a 122-pixel
        // header, the first panel goes at 122 plus HeaderGap.
        mLastTop = TestPageLayout::Advance(mLastTop, qint64(QuizInfoBlock1->height()) + TestPageLayout::HeaderGap);
        orderQuestions();
        winTestProgress::Instance()->ShowAndDraw();
        startBuild();
    });
}

void winTest::showingGuarded(const std::function<void()> &work)
{
    // RuntimeException is tried first so its own message is used; any other std::exception gives
    // its what() text. Other exception types pass through.
    try {
        work();
    } catch (const RuntimeException &e) {
        failToShow(e.Message());
    } catch (const std::exception &e) {
        failToShow(QString::fromLocal8Bit(e.what()));
    }
}

void winTest::makeWordBank(const QStringList &words)
{
    // With no words the layout is untouched and the list stays hidden.
    if (words.isEmpty())
        return;
    // Everything gives up 180 pixels. Canvas and header go from 640 to 460, the scroll bar moves
    // from x 640 to 460, and the list goes to 460 + 16 + 10 = 486, ending at 636 inside the
    // window.
    QuizInfoBlock1->resize(QuizInfoBlock1->width() - kWordBankStrip, QuizInfoBlock1->height());
    // The wait text gets 40 pixels of height and wraps, since it is now 428 pixels wide.
    lblWait->resize(lblWait->width() - kWordBankStrip, lblWait->height() + 20);
    lblWait->setWordWrap(true);
    Canvas1->resize(Canvas1->width() - kWordBankStrip, Canvas1->height());
    ScrollBar1->move(ScrollBar1->x() - kWordBankStrip, ScrollBar1->y());
    lstWordBank->move(ScrollBar1->x() + ScrollBar1->width() + 10, lstWordBank->y());
    lstWordBank->show();
    for (const QString &word : words)
        lstWordBank->AddRow(word);
}

void winTest::orderQuestions()
{
    mQuestions.clear();
    // The quiz's list is read from element 1 on; element 0 never becomes a panel.
    for (qsizetype i = 1; i < TheQuiz->Questions.size(); ++i)
        mQuestions.append(TheQuiz->Questions.at(i));
    if (TheQuiz->giveRandomOrder) {
        // Shuffles a list of indexes, then reads the questions out of a snapshot, since mQuestions
        // is overwritten in place. For example, order [2, 0, 1] gives [q2, q0, q1].
        QList<qint32> order(mQuestions.size());
        std::iota(order.begin(), order.end(), 0);
        StaticRandom::Shuffle(order);
        const QList<questionRecordPtr> inOrder = mQuestions;
        for (qsizetype i = 0; i < order.size(); ++i)
            mQuestions[i] = inOrder.at(order.at(i));
    }
}

void winTest::failToShow(const QString &detail, bool tell)
{
    // Runs once; a later failure during the same close is ignored.
    if (m_failed)
        return;
    m_failed = true;
    m_building = false;
    // Stops the building and the header's timer before any dialog shows, so neither runs again
    // during the message's event loop.
    TestLoadThread1->stop();
    QuizInfoBlock1->StopTimer();
    if (winTestProgress *loading = winTestProgress::Existing())
        loading->CloseWindow();

    QString explanation = kTestWindow_ErrorShowingExplain();
    if (!detail.isEmpty())
        explanation += QStringLiteral("\n\n") + detail;
    // The message box runs its own event loop, during which the window may be deleted; self shows
    // whether it still exists.
    QPointer<winTest> self(this);
    if (tell)
        General::MessageBox(kTestWindow_ErrorShowing(), explanation, false, nullptr);
    if (!self)
        return;

    // As CloseQuiz closes, without the automation's launch and never
    // quitting: the student gets a start window back. It is shown once the
    // current event is done, when the start window whose Start Quiz called
    // ShowFor has closed itself.
    hide();
    QMetaObject::invokeMethod(qApp, [] { TestWindowHooks::ShowStartWindow(); }, Qt::QueuedConnection);
    if (!self || m_closed)
        return;
    // Lets closeEvent accept this close; every other request to close is refused.
    AmClosingMyself = true;
    close();
}

// --- What the question panels call

QWidget *winTest::BrowserParent()
{
    return this;
}

// The lock-down follows the focus: the quiz window holds the keyboard while
// it has the focus, and a window of ours that takes the focus (the
// in-program browser) gets the keys. Nothing is left to do here.
void winTest::ReleaseKeyboard()
{
}

// Empty for the same reason as ReleaseKeyboard.
void winTest::RetakeKeyboard()
{
}

// --- Window events

void winTest::keyPressEvent(QKeyEvent *event)
{
    // Page keys the window uses stop here; any other key goes on to QMainWindow.
    if (Event_KeyDown(event->key())) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool winTest::Event_KeyDown(int key)
{
    // False marks the key as coming from the window itself, not from an essay field.
    return HandleKey(key, false);
}

// Installed on the application, so it sees the events of every object, not only this window's.
bool winTest::eventFilter(QObject *watched, QEvent *event)
{
    // A dialog over the window, or another window of ours that had the
    // keyboard, has gone: the keyboard comes back here once it has. Where no
    // window manager runs, nothing else gives it back.
    if (event->type() == QEvent::Hide && watched != this && watched->isWidgetType()) {
        const auto *gone = static_cast<QWidget *>(watched);
        if (gone->isWindow() && (gone->isModal() || gone == QApplication::activeWindow()))
            takeTheKeyboard();
    }
    // The page follows the size the window really has: a window manager
    // may grant full screen late, or not at all.
    if (event->type() == QEvent::Resize && watched == centralWidget())
        layOutForClient();
    // Non-wheel events go on unchanged, including the hide and resize events handled above.
    if (event->type() != QEvent::Wheel)
        return QMainWindow::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // The word bank scrolls its own list; the rest of the window is the page.
    if (!widget || widget->window() != this || widget == lstWordBank || lstWordBank->isAncestorOf(widget))
        return QMainWindow::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    // Converts to window coordinates, whichever widget got the wheel.
    const QPoint at = mapFromGlobal(wheel->globalPosition().toPoint());
    // m_wheel turns the raw angle delta into whole scroll steps.
    const int steps = m_wheel.Add(wheel->angleDelta().y());
    // Always true, so a wheel event over the page is consumed here and never scrolls the widget
    // under it.
    return Event_MouseWheel(at.x(), at.y(), 0, steps);
}

void winTest::takeTheKeyboard()
{
    // Nothing to take while hidden, once closed, or while CloseQuiz is closing the window.
    if (!isVisible() || m_closed || m_closeQuizRun)
        return;
    QWidget *front = QApplication::activeModalWidget();
    // The window itself, or a modal widget no longer shown, counts as no dialog.
    if (front && (front == this || !front->isVisible()))
        front = nullptr;
    // Another window of ours that took the keyboard meanwhile keeps it.
    const QWidget *active = QApplication::activeWindow();
    if (!front && active && active != this && active->isVisible())
        return;
    WindowBase::ShowActive(front ? front : this);
}

// Returns true even when the delta adds up to no step yet, so the event is still consumed.
bool winTest::Event_MouseWheel(int, int, int, int deltaY)
{
    if (deltaY != 0)
        Scroll(deltaY);
    return true;
}

qint32 winTest::PageTop(const QWidget *control) const
{
    // DestinationTop -1 means the panel is attached; otherwise it is parked and this holds its
    // page y.
    if (const auto *panel = qobject_cast<const QuestionContainer *>(control); panel && panel->DestinationTop != -1)
        return panel->DestinationTop;
    // Window y plus the scroll value gives the page y. For example, a control at canvas y 500 with
    // the canvas at 0 and scroll 400 is at page y 900.
    if (control->parentWidget() == Canvas1)
        return TestPageLayout::Advance(control->y() + Canvas1->y(), mLastScrollValue);
    // Controls outside the canvas do not scroll; their y is returned as it is.
    return control->y();
}

void winTest::setPageTop(QWidget *control, qint32 pageTop)
{
    // The window y at the current scroll value, in the canvas's own terms.
    const qint64 windowTop = qint64(pageTop) - mLastScrollValue;
    // The inverse of PageTop: page y 900 at scroll 400 gives window y 500, which is canvas y 500
    // when the canvas sits at 0.
    control->move(control->x(), TestPageLayout::Advance(0, windowTop - Canvas1->y()));
}

int winTest::windowLeft(const QWidget *control) const
{
    return control->parentWidget() == Canvas1 ? control->x() + Canvas1->x() : control->x();
}

bool winTest::fullScreenLayout() const
{
    // The same condition ShowFor uses to choose full screen; false while there is no quiz.
    return TheQuiz && TheQuiz->hideDesktop && !IsPreview;
}
