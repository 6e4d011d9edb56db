#pragma once

class QWidget;

// Where the shell's windows are placed when they are made.
namespace WindowPlacement {

// Moves the window so that its frame is centred on the free area of the main
// screen, at the size it will show with. Nothing without a screen.
void CentreOnMainScreen(QWidget *window);

} // namespace WindowPlacement
