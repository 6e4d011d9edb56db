#pragma once

#include <QString>

class QWidget;

// The font presets the preset-font controls take when they open on a system
// older than Mac OS X (General::IsMacOSX() false).
namespace FontPresets {

// Whether the presets apply: only while General::IsMacOSX() is false.
bool Apply();

// Text size 0: the platform's standard size for the control; the font name
// stays.
void SetDefaultTextSize(QWidget *control);
// A text size in pixels (one point is one pixel); the font name stays.
void SetTextSize(QWidget *control, int size);
// A font name; a font that is not installed means the application's default
// font. Whether a family is installed is learnt once per name and kept for
// the process. The size stays. User-interface thread only.
void SetTextFont(QWidget *control, const QString &name);

} // namespace FontPresets
