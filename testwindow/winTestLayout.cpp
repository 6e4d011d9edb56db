// The test window's two screen layouts: full screen and locked, with the
// page centred in its shadow, or the window stretched to the screen's height.

#include "testwindow/winTest.h"

#include "common/RuntimeException.h"
#include "controls/CPListboxSmall.h"
#include "controls/CPPushButton.h"
#include "testwindow/Kiosk.h"
#include "questionview/BackdropCanvas.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>

using namespace TestPageLayout;

namespace {

QScreen *mainScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw NilObjectException(QStringLiteral("winTest: no screen."));
    return screen;
}

} // namespace

void winTest::ZoomFullScreen()
{
    Kiosk::EmptyClipboard();
    // Without a window: the test window is lifted with its window group.
    Kiosk::EnterKioskMode(nullptr);

    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The lock-down hides the menu bar; its shortcuts stay.
    menuBar()->hide();
    m_layout = ScreenLayout::FullScreen;
    // The page starts 40 down, whatever size the window gets.
    mLastTop = FullScreenTop;
    // A window manager carries the request out, maybe only while the page is
    // being built; where none runs, the window takes the screen itself.
    // Either way the page follows the size the window really gets.
    if (!Kiosk::RequestFullScreen(this))
        setGeometry(mainScreen()->geometry());
    layOutForClient();
}

void winTest::layOutForClient()
{
    const QSize client = centralWidget()->size();
    switch (m_layout) {
    case ScreenLayout::None:
        return;
    case ScreenLayout::FullScreen:
        layOutFullScreen(client);
        break;
    case ScreenLayout::ScreenHeight:
        layOutScreenHeight(client.height());
        break;
    }
    // A built page keeps its end; the view's height decides the range. The
    // scroll bar clamps its value, and the page moves with it.
    if (m_built && !HasEndedQuiz)
        ScrollBar1->setMaximum(ScrollMaximum(mLastTop, ScrollBar1->height(), fullScreenLayout()));
}

void winTest::layOutFullScreen(const QSize &client)
{
    QScreen *screen = mainScreen();
    ShadowSizes shadow;
    shadow.left = canLeft->size();
    shadow.right = canRight->size();
    shadow.top = canTop->size();
    shadow.bottom = canBottom->size();
    shadow.topLeft = canTopLeft->size();
    shadow.topRight = canTopRight->size();
    shadow.bottomLeft = canBottomLeft->size();
    shadow.bottomRight = canBottomRight->size();
    const FullScreenGeometry g = FullScreen(FullScreenWidth(client.width(), screen->availableGeometry().width()),
                                            client.height(), Canvas1->width(), ScrollBar1->width(),
                                            !lstWordBank->isHidden(), lstWordBank->size(), shadow);
    applyFullScreenGeometry(g);
}

void winTest::applyFullScreenGeometry(const FullScreenGeometry &g)
{
    mPageLeft = g.pageLeft;
    // The header and everything else on the page move with the canvas;
    // buttons parked beside the page stay where they are.
    const bool doneParked = windowLeft(btnDone) == ParkedLeft;
    const bool stopParked = windowLeft(btnStop) == ParkedLeft;
    Canvas1->setGeometry(g.canvas);
    if (doneParked)
        btnDone->move(ParkedLeft - Canvas1->x(), btnDone->y());
    if (stopParked)
        btnStop->move(ParkedLeft - Canvas1->x(), btnStop->y());
    ScrollBar1->setGeometry(g.scrollBar);
    ScrollBar1->setPageStep(ScrollBar1->height());
    if (!lstWordBank->isHidden())
        lstWordBank->setGeometry(g.wordBank);

    const std::pair<BackdropCanvas *, QRect> pieces[] = {
        {canLeft, g.left},         {canRight, g.right},       {canTop, g.top},
        {canBottom, g.bottom},     {canTopLeft, g.topLeft},   {canTopRight, g.topRight},
        {canBottomLeft, g.bottomLeft}, {canBottomRight, g.bottomRight},
    };
    for (const auto &[piece, geometry] : pieces) {
        piece->setGeometry(geometry);
        piece->show();
    }
}

void winTest::ZoomScreenHeight()
{
    const ScreenHeightGeometry g = ScreenHeight(mainScreen()->availableGeometry());
    const int height = std::max(g.height, 64);
    // The page takes the height; the menu bar sits above it.
    const int bar = menuBarHeight();
    setFixedSize(width(), height + bar);
    setGeometry(x(), g.top - bar, width(), height + bar);
    m_layout = ScreenLayout::ScreenHeight;
    // The height asked for at once; then the height the window gets.
    layOutScreenHeight(height);
}

void winTest::layOutScreenHeight(int height)
{
    Canvas1->resize(Canvas1->width(), height);
    ScrollBar1->resize(ScrollBar1->width(), height);
    ScrollBar1->setPageStep(ScrollBar1->height());
    if (!lstWordBank->isHidden())
        lstWordBank->resize(lstWordBank->width(), ScrollBar1->height() - 20);
}
