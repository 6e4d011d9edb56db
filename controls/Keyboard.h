#pragma once

#include <QString>

class QKeyEvent;

// The keyboard as the controls and windows see it: a key press becomes the
// text of the key, with the classic control characters for the keys that type
// nothing, and the modifier keys can be asked whether they are down.
namespace Keyboard {

// The text of a pressed key. Keys that type nothing map to one control
// character: Home 1, Enter 3, End 4, Backspace 8, Tab 9, Page Up 11,
// Page Down 12, Return 13, Escape 27, the arrows left 28, right 29, up 30,
// down 31, Delete 127. A letter typed with Control or Meta gives the letter
// itself. Empty for a key that has no text (a modifier alone, a function key).
QString KeyText(const QKeyEvent &event);

// The Qt key of a key text as KeyText gives it: the key of the classic
// control character, else the upper-case code of the character typed
// (Qt::Key_unknown for an empty text).
int QtKeyOf(const QString &key);

// Whether the modifier is down now. On Linux Option and Alt are both the Alt
// key, Control is Ctrl, and Command, the menu-shortcut key, is Ctrl or Meta.
bool OptionKey();
bool AltKey();
bool ControlKey();
bool CommandKey();

} // namespace Keyboard
