#pragma once

#include "common/TextMeasurer.h"

#include <QStringView>

// Measurers that do not depend on installed fonts. Both count a surrogate
// pair as one character and size with the font's pixel size.

// Every character (the LF included) is as wide as the font is high: a 10-pixel
// font gives 10 pixels per character. Line height is the size plus 2, ascent
// the size less 2.
class FixedWidthMeasurer final : public TextMeasurer
{
public:
    double StringWidth(const QFont &font, const QString &text) const override
    {
        return double(characters(text)) * font.pixelSize();
    }
    int TextHeight(const QFont &font) const override { return font.pixelSize() + 2; }
    int TextAscent(const QFont &font) const override { return font.pixelSize() - 2; }
    int WrappedHeight(const QFont &font, const QString &text, int width) const override
    {
        const double w = StringWidth(font, text);
        const int lines = width > 0 ? int(w / width) + 1 : 1;
        return lines * TextHeight(font);
    }

    static qsizetype characters(QStringView text)
    {
        qsizetype n = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
                ++n;
        }
        return n;
    }
};

// Characters of different, fractional widths, with a pair rule that makes a
// text a little narrower than the sum of its characters (never narrower than
// its beginning): each character is 0.4 to 1.0 of the size wide depending on
// its code, and a letter doubled ("ee") takes 0.15 of the size back.
class ProportionalMeasurer final : public TextMeasurer
{
public:
    double StringWidth(const QFont &font, const QString &text) const override
    {
        const double size = font.pixelSize();
        double width = 0;
        QChar previous;
        for (const QChar c : text) {
            if (c.isLowSurrogate())
                continue;
            width += size * (0.4 + double(c.unicode() % 7) * 0.1);
            if (c == previous && c.isLetter())
                width -= size * 0.15;
            previous = c;
        }
        return width;
    }
    int TextHeight(const QFont &font) const override { return font.pixelSize() + 3; }
    int TextAscent(const QFont &font) const override { return font.pixelSize() - 1; }
    int WrappedHeight(const QFont &font, const QString &, int) const override
    {
        return TextHeight(font);
    }
};

// Installs a measurer for the lifetime of the guard.
class MeasurerGuard
{
public:
    explicit MeasurerGuard(const TextMeasurer *measurer) { TextMeasurer::SetCurrent(measurer); }
    ~MeasurerGuard() { TextMeasurer::SetCurrent(nullptr); }
    MeasurerGuard(const MeasurerGuard &) = delete;
    MeasurerGuard &operator=(const MeasurerGuard &) = delete;
};
