#pragma once

#include <QtGlobal>

class QWidget;

// The kiosk lock-down of a quiz that hides the desktop: entering it hides
// what the system lets a program hide, takes the keyboard for the quiz
// window, shields every other screen and keeps the reader's own windows above
// the shields; leaving it gives everything back. Each operation calls the
// system functions it needs, looked up by library and name in the
// FunctionRegistry at every call (KioskSystem.h has our Linux stand-ins). The
// module keeps no state: leaving kiosk mode when it is off, or twice, repeats
// the same harmless settings.
//
// A function that cannot be found raises FunctionNotFoundException to the
// caller, naming the function and the library; the steps done before it stay
// done. SetSystemUIMode alone swallows every failure.
//
// The test window's use:
//
//     Kiosk::EmptyClipboard();
//     Kiosk::EnterKioskMode(window);   // or nullptr: the window is lifted with its group
//     if (!Kiosk::RequestFullScreen(window))
//         window->setGeometry(screen);  // then follow the size the window gets
//     ...
//     Kiosk::ExitKioskMode();          // when the window closes; harmless when not in kiosk mode
//     Kiosk::EmptyClipboard();
namespace Kiosk {

// SetSystemUIMode(3, 60) (all hidden; no application menu, switching, Force
// Quit or log-out), DisableHideMenu, CaptureAllDisplays, then
// FixCocoaWindowLevel(w) when w is not nullptr.
void EnterKioskMode(QWidget *w);
// SetSystemUIMode(0, 0), EnableHideMenu, ReleaseAllDisplays.
void ExitKioskMode();

// The system's UI mode and options; every failure is ignored.
void SetSystemUIMode(qint32 mode, qint32 options);
// Removes the keyboard shortcut of the menu item whose command is "hide", or
// gives it "H" again; nothing when no item has that command.
void DisableHideMenu();
void EnableHideMenu();
// Captures every display and raises the window groups of classes 1 to 16 to
// the shielding level; releasing sets them to level 0.
void CaptureAllDisplays();
void ReleaseAllDisplays();
// Raises the window itself to the shielding level. Raises
// NilObjectException for a missing window.
void FixCocoaWindowLevel(QWidget *w);

// Empties the clipboard and the selection.
void EmptyClipboard();

// Asks the window system to show the window full screen; only a window
// manager carries that out, and maybe later. False where nobody will: the
// window must then take the screen itself (KioskSystem::RequestFullScreen).
// Either way it is the window the lock-down holds the keyboard for while it
// has the focus.
bool RequestFullScreen(QWidget *w);

} // namespace Kiosk
