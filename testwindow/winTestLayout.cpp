// The test window's two screen layouts: full screen and locked, with the
// page centred in its shadow, or the window stretched to the screen's height.

#include "testwindow/winTest.h"

#include "common/RuntimeException.h"
#include "controls/CPListboxSmall.h"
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
    showFullScreen();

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
    const FullScreenGeometry g = FullScreen(screen->availableGeometry().width(), screen->geometry().height(),
                                            Canvas1->width(), ScrollBar1->width(), !lstWordBank->isHidden(),
                                            lstWordBank->size(), shadow);
    applyFullScreenGeometry(g);
}

void winTest::applyFullScreenGeometry(const FullScreenGeometry &g)
{
    mPageLeft = g.pageLeft;
    mLastTop = g.pageTop;
    // The header and everything else on the page move with the canvas.
    Canvas1->setGeometry(g.canvas);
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

    Canvas1->resize(Canvas1->width(), height);
    ScrollBar1->resize(ScrollBar1->width(), height);
    ScrollBar1->setPageStep(ScrollBar1->height());
    if (!lstWordBank->isHidden())
        lstWordBank->resize(lstWordBank->width(), ScrollBar1->height() - 20);
}
