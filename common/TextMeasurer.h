#pragma once

#include <QFont>
#include <QString>

// Every text measurement of the reader goes through the current measurer, so
// that layout arithmetic can be tested with a fixed-width fake instead of the
// fonts a machine happens to have. The default measures with Qt's font
// metrics and needs a QGuiApplication.
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;

    // Width of a one-line text, as a real number.
    virtual double StringWidth(const QFont &font, const QString &text) const = 0;
    // Line height and ascent of the font, in whole pixels.
    virtual int TextHeight(const QFont &font) const = 0;
    virtual int TextAscent(const QFont &font) const = 0;
    // Height of the text wrapped at width pixels.
    virtual int WrappedHeight(const QFont &font, const QString &text, int width) const = 0;

    // The measurer in use; the font-metrics measurer unless one was set.
    static const TextMeasurer &Current();
    // Installs a measurer (not owned); nullptr goes back to the default.
    // Set it before other threads measure.
    static void SetCurrent(const TextMeasurer *measurer);
};

// The font of a run or control: a name ("System", empty, or a family that is
// not installed mean the application's default font), a size in pixels (one
// point is one pixel; 0 means the default size) and the three flags.
QFont ReaderFont(const QString &name, int pixelSize, bool bold = false, bool italic = false,
                 bool underline = false);
