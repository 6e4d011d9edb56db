#pragma once

#include <QList>
#include <QtGlobal>

#include <functional>

class QScreen;
class QWidget;
class QWindow;

// Our stand-ins for the system calls of the kiosk lock-down, registered in
// the FunctionRegistry under the library names the lock-down looks them up
// in ("Carbon.framework", "Cocoa", "ApplicationServices"); sel_registerName
// and objc_msgSend are called directly. Behind them, what Linux allows a
// program to do:
//
// - the all-hidden UI mode: the keyboard is grabbed for the quiz window (the
//   window lifted by the window-level call, else the window last asked to
//   take the screen through RequestFullScreen, whether or not a window
//   manager made it full screen) once it is on the screen; while a modal
//   window of ours (a message box, a question, a dialog) shows, the grab
//   moves to it, and back to the quiz window when it has gone; it is let go
//   while another window of ours that shows (the in-program browser) has the
//   focus; the clipboard and the selection are emptied when the mode is
//   entered and when it is left;
// - capturing the displays: a black shield window on every screen but the
//   quiz window's;
// - a window group above the shielding level: every window of ours of that
//   class (parentless and modal dialogs, message boxes, the browser) is kept
//   above other windows and raised as it shows, so it lies above the
//   full-screen window and the shields;
// - the window-level call on a window: that window is asked to become full
//   screen (RequestFullScreen) and is kept above other windows;
// - the Hide menu item: Linux menus have none, so it is never found.
//
// Switching virtual terminals, the desktop's own shortcuts and programs that
// were started before cannot be stopped this way. Use on the user-interface
// thread only.
namespace KioskSystem {

inline constexpr char CarbonLibrary[] = "Carbon.framework";
inline constexpr char CocoaLibrary[] = "Cocoa";
inline constexpr char ApplicationServicesLibrary[] = "ApplicationServices";

using OSStatus = qint32;
using MenuRef = void *;
using MenuItemIndex = quint16;
using WindowGroupRef = void *;
using ObjcId = void *;
using ObjcSel = const void *;

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus paramErr = -50;
inline constexpr OSStatus menuItemNotFoundErr = -5620;
// The level of the shield; a window group at it or above lies above the shields.
inline constexpr qint32 ShieldingWindowLevel = 2147483628;
// The window classes the lock-down lifts: 1 to 16.
inline constexpr quint32 FirstWindowClass = 1;
inline constexpr quint32 LastWindowClass = 16;

// The types the lock-down looks the functions up as.
using SetSystemUIModeFunction = OSStatus(quint32 mode, quint32 options);
using GetIndMenuItemWithCommandIDFunction = OSStatus(MenuRef menu, quint32 commandID, quint32 index,
                                                     MenuRef *outMenu, MenuItemIndex *outIndex);
using SetItemCmdFunction = void(MenuRef menu, MenuItemIndex item, qint16 commandChar);
using CGCaptureAllDisplaysFunction = qint32();
using CGShieldingWindowLevelFunction = qint32();
using GetWindowGroupOfClassFunction = WindowGroupRef(quint32 windowClass);
using SetWindowGroupLevelFunction = OSStatus(WindowGroupRef group, qint32 level);
using CGReleaseAllDisplaysFunction = qint32();
using objc_lookUpClassFunction = ObjcId(const char *name);

// The stand-ins.
OSStatus SetSystemUIMode(quint32 mode, quint32 options);
OSStatus GetIndMenuItemWithCommandID(MenuRef menu, quint32 commandID, quint32 index, MenuRef *outMenu,
                                     MenuItemIndex *outIndex);
void SetItemCmd(MenuRef menu, MenuItemIndex item, qint16 commandChar);
qint32 CGCaptureAllDisplays();
qint32 CGShieldingWindowLevel();
WindowGroupRef GetWindowGroupOfClass(quint32 windowClass);
OSStatus SetWindowGroupLevel(WindowGroupRef group, qint32 level);
qint32 CGReleaseAllDisplays();
// Knows the class "NSWindow": "alloc" makes a window object, then
// "initWithWindowRef:" (the argument a QWidget *) ties it to a window,
// "setLevel:" sets that window's level and "release" ends the object. Any
// other class, receiver or selector gives nullptr and does nothing.
ObjcId objc_lookUpClass(const char *name);
ObjcSel sel_registerName(const char *name);
ObjcId objc_msgSend(ObjcId receiver, ObjcSel selector, quintptr argument);

// Empties the clipboard and the selection.
void EmptyClipboard();

// Asks the window system to show a window full screen. Only a window
// manager carries that out, at once or some time later; where none runs that
// can (a lab's kiosk session often has none), nothing happens and the window
// must take the screen's geometry itself. False in that case. Either way the
// window is the quiz window of the all-hidden mode from now on, unless the
// window-level call lifts another.
bool RequestFullScreen(QWidget *window);
// Replaces what RequestFullScreen does, so that a test can play a window
// manager that grants the request later, or the missing one that never does;
// nullptr puts the window system back. Returns the replacement before.
using FullScreenRequest = std::function<bool(QWidget *window)>;
FullScreenRequest SetFullScreenRequest(FullScreenRequest request);
// Whether a full-screen request is carried out here: on X, whether a window
// manager runs that supports full-screen windows.
bool FullScreenCarriedOut();

// Registers the stand-ins (the program does it before main runs).
void RegisterFunctions();

// What the lock-down holds now.
quint32 SystemUIMode();
bool DisplaysCaptured();
// The shield windows, one per screen but the quiz window's.
QList<QWidget *> Shields();
// The window the window-level call lifted, or nullptr.
QWidget *QuizWindow();
// The window that holds the keyboard, or nullptr. A platform that does not
// let a program take the keyboard (Wayland, offscreen) still shows here
// which window would hold it.
QWindow *KeyboardHolder();
// The windows kept above the others, bottom to top: the shields, then the
// reader's windows in the order they were last raised.
QList<QWidget *> WindowsAbove();
qint32 GroupLevel(quint32 windowClass);
// The window class a window of ours belongs to (1 to 16), 0 for popups,
// tool tips and the shields.
quint32 WindowClassOf(const QWidget *window);

} // namespace KioskSystem
