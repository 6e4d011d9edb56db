// The test window's page: building the panels, restacking them when one
// changes its height, scrolling, the wheel and the page keys.

#include "testwindow/winTest.h"

#include "common/RuntimeException.h"
#include "controls/CPPushButton.h"
#include "questionview/MovieContainer.h"
#include "questionview/QuestionContainer.h"
#include "questionview/ResourceContainer.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/TestWindowHooks.h"
#include "testwindow/winTestProgress.h"

#include <QApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

using namespace TestPageLayout;

// --- Building the page

void winTest::startBuild()
{
    m_buildResource = 0;
    m_buildQuestion = 0;
    m_buildParked = false;
    m_building = true;
    TestLoadThread1->start();
}

void winTest::TestLoadThread1_Run()
{
    if (!m_building) {
        TestLoadThread1->stop();
        return;
    }
    try {
        if (m_buildResource < TheQuiz->Resources.size())
            buildResourcePanel(TheQuiz->Resources.at(m_buildResource++));
        else if (m_buildQuestion < mQuestions.size())
            buildQuestionPanel(m_buildQuestion++);
        else
            finishBuild();
    } catch (...) {
        failBuild(std::current_exception());
    }
}

void winTest::failBuild(const std::exception_ptr &error)
{
    // The window closes first, so that nothing stays locked behind a dialog.
    if (TestWindowHooks::CanReportUnhandled()) {
        // The application's serious-error dialog tells the student and
        // offers the report.
        failToShow(QString(), false);
        TestWindowHooks::ReportUnhandled(error);
        return;
    }
    failToShow(ExceptionMessage(error));
}

void winTest::buildResourcePanel(const resourcePtr &r)
{
    // Attachment panels are never parked, however far down they reach.
    QWidget *panel = nullptr;
    if (r && r->type == resource::SoundMovie) {
        auto *movie = new MovieContainer(Canvas1);
        panel = movie;
        movie->setGeometry(mPageLeft - Canvas1->x(), 0, Canvas1->width(), movie->height());
        setPageTop(movie, mLastTop);
        movie->Initialize(r);
        connect(movie, &MovieContainer::HeightChanged, this,
                [this, movie](int oldHeight, int newHeight) { restack(movie, oldHeight, newHeight); });
    } else {
        auto *attachment = new ResourceContainer(Canvas1);
        panel = attachment;
        attachment->setGeometry(mPageLeft - Canvas1->x(), 0, Canvas1->width(), attachment->height());
        setPageTop(attachment, mLastTop);
        attachment->SetHost(this);
        attachment->Initialize(r, TheQuiz->hideDesktop);
    }
    ResourceContainers.append(panel);
    panel->show();
    // No gap: every panel carries its own bottom margin.
    mLastTop = Advance(mLastTop, panel->height());
}

void winTest::buildQuestionPanel(int i)
{
    if (ParksQuestion(mLastTop))
        m_buildParked = true;
    auto *panel = new QuestionContainer(m_buildParked ? centralWidget() : Canvas1);
    if (m_buildParked) {
        panel->DestinationTop = mLastTop;
        panel->setGeometry(ParkedLeft, ParkedTop, Canvas1->width(), panel->height());
    } else {
        panel->setGeometry(mPageLeft - Canvas1->x(), 0, Canvas1->width(), panel->height());
        setPageTop(panel, mLastTop);
    }
    panel->SetHost(this);
    // The number shown is the panel's place on the page.
    panel->Initialize(i + 1, mQuestions.at(i), TheStudent);
    connect(panel, &QuestionContainer::HeightChanged, this,
            [this, panel](int oldHeight, int newHeight) { restack(panel, oldHeight, newHeight); });
    Containers.append(panel);
    panel->show();
    // Parked or not, the page y keeps counting.
    mLastTop = Advance(mLastTop, panel->height());
}

void winTest::finishBuild()
{
    m_building = false;
    TestLoadThread1->stop();

    const qint32 y = Advance(mLastTop, ButtonGap);
    const bool parked = ParksButtons(mLastTop, btnDone->height());
    if (parked)
        btnDone->move(ParkedLeft - Canvas1->x(), btnDone->y());
    else
        setPageTop(btnDone, y);
    btnDone->show();
    if (!TheQuiz->requireToFinish) {
        if (parked)
            btnStop->move(ParkedLeft - Canvas1->x(), btnStop->y());
        else
            btnStop->move(btnStop->x(), btnDone->y());
        btnStop->show();
    }
    mLastTop = PageEnd(mLastTop, btnDone->height());
    ScrollBar1->setMaximum(ScrollMaximum(mLastTop, ScrollBar1->height(), fullScreenLayout()));
    // Until the student picks a field, the scroll bar holds the window's
    // focus. The focus a window manager gives the window when it makes it
    // active then stays where the quiz opens, at the top of the page, instead
    // of going to the first button in the focus order, at the page's end.
    if (QWidget *chosen = focusWidget(); !chosen || !Canvas1->isAncestorOf(chosen))
        ScrollBar1->setFocus(Qt::OtherFocusReason);

    btnDone->setEnabled(true);
    btnStop->setEnabled(true);
    m_built = true;

    if (winTestProgress *loading = winTestProgress::Existing())
        loading->CloseWindow();
    // The quiz opens with the keyboard: where no window manager runs,
    // nothing else gives it to the window.
    takeTheKeyboard();
    update();
    QuizInfoBlock1->StartTimer();
    emit BuildFinished();
}

void winTest::restack(QWidget *panel, int oldHeight, int newHeight)
{
    const int d = newHeight - oldHeight;
    if (d == 0)
        return;
    const auto shift = [d](QWidget *control) {
        auto *question = qobject_cast<QuestionContainer *>(control);
        if (question && question->DestinationTop != -1)
            question->DestinationTop = Advance(question->DestinationTop, d);
        else
            control->move(control->x(), Advance(control->y(), d));
    };
    bool below = false;
    for (QWidget *control : std::as_const(ResourceContainers)) {
        if (below)
            shift(control);
        else if (control == panel)
            below = true;
    }
    for (QWidget *control : std::as_const(Containers)) {
        if (below)
            shift(control);
        else if (control == panel)
            below = true;
    }
    if (!below)
        return;
    mLastTop = Advance(mLastTop, d);
    if (!m_built)
        return;
    if (windowLeft(btnDone) != ParkedLeft)
        shift(btnDone);
    if (windowLeft(btnStop) != ParkedLeft)
        shift(btnStop);
    ScrollBar1->setMaximum(ScrollMaximum(mLastTop, ScrollBar1->height(), fullScreenLayout()));
    attachParked();
}

// --- Scrolling

void winTest::ScrollBar1_ValueChanged(int value)
{
    const int delta = mLastScrollValue - value;
    // A larger value moves the page, and everything on it, up.
    Canvas1->scroll(0, delta);
    mLastScrollValue = value;
    attachParked();
}

void winTest::attachParked()
{
    // From the last panel back to the first one on the page: every panel
    // before that is on the page too.
    for (qsizetype i = Containers.size() - 1; i >= 0; --i) {
        QuestionContainer *panel = Containers.at(i);
        if (panel->DestinationTop == -1)
            break;
        if (!Attaches(panel->DestinationTop, mLastScrollValue, panel->height()))
            continue;
        const qint32 pageTop = panel->DestinationTop;
        panel->setParent(Canvas1);
        panel->move(mPageLeft - Canvas1->x(), 0);
        setPageTop(panel, pageTop);
        panel->DestinationTop = -1;
        panel->show();
    }

    // Parked buttons go under the last panel once it is on the page (under
    // the last attachment, or the header, when the quiz has no questions).
    if (windowLeft(btnDone) != ParkedLeft)
        return;
    QWidget *last = nullptr;
    if (!Containers.isEmpty())
        last = Containers.last();
    else if (!ResourceContainers.isEmpty())
        last = ResourceContainers.last();
    else
        last = QuizInfoBlock1;
    if (last->parentWidget() != Canvas1)
        return;
    const qint32 y = Advance(last->y() + Canvas1->y(), qint64(last->height()) + ButtonGap);
    if (!PlacesButtons(y, btnDone->height()))
        return;
    btnDone->move(mPageLeft + DoneLeft - Canvas1->x(), y - Canvas1->y());
    if (!btnStop->isHidden())
        btnStop->move(btnDone->x() + btnDone->width() + StopGap, btnDone->y());
}

void winTest::followFocus(QWidget *now)
{
    if (!now || now->window() != this || !m_built || m_followingFocus)
        return;
    const QScopedValueRollback<bool> following(m_followingFocus, true);
    const QPointer<QWidget> focused(now);
    // Tabbing can reach what lies off the page: scroll to where it belongs,
    // which attaches it. Moving it onto the page takes the focus away, so it
    // is given back.
    for (QWidget *w = now; w && w != this; w = w->parentWidget()) {
        auto *panel = qobject_cast<QuestionContainer *>(w);
        if (panel && panel->DestinationTop != -1) {
            ScrollBar1->setValue(Advance(panel->DestinationTop, -qint64(Canvas1->y()) - ButtonGap));
            break;
        }
    }
    if ((now == btnDone || now == btnStop) && windowLeft(btnDone) == ParkedLeft)
        ScrollBar1->setValue(ScrollBar1->maximum());
    if (!focused || !Canvas1->isAncestorOf(focused))
        return;
    if (QApplication::focusWidget() != focused)
        focused->setFocus(Qt::OtherFocusReason);
    // Then just far enough that the control is in view.
    const QRect shown(focused->mapTo(Canvas1, QPoint()), focused->size());
    const int view = Canvas1->height();
    if (shown.top() < 0)
        ScrollBar1->setValue(ScrollBar1->value() + shown.top() - ButtonGap);
    else if (shown.top() + shown.height() > view)
        ScrollBar1->setValue(ScrollBar1->value() + std::min(shown.top(), shown.top() + shown.height() - view + ButtonGap));
}

void winTest::Scroll(int steps)
{
    ScrollBar1->setValue(WheelValue(ScrollBar1->value(), steps, ScrollBar1->minimum(), ScrollBar1->maximum()));
}

bool winTest::HandleKey(int key, bool fromEssayField)
{
    const KeyOutcome outcome = PageKey(key, fromEssayField, ScrollBar1->value(), ScrollBar1->maximum(),
                                       ScrollBar1->pageStep(), ScrollBar1->singleStep());
    if (outcome.value != ScrollBar1->value())
        ScrollBar1->setValue(outcome.value);
    return outcome.handled;
}
