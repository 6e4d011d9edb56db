#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

void CentreOnMainScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    // A window whose layout fixes its size takes that size only when the
    // layout next runs, after it has been mapped should that be later than
    // this. A resize of a mapped window also sends the position the window
    // system last reported, which under a window manager, while it frames the
    // window, can be its corner (0, 0): the window would open there, its
    // title bar above the screen. Running the layout now gives the window its
    // final size before it is mapped, so the position set here is the one it
    // opens at.
    if (QLayout *layout = window->layout())
        layout->activate();
    const QSize size = window->sizeHint().expandedTo(window->minimumSize());
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace WindowPlacement
