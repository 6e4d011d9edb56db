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

// Letters that join their neighbours, as in Arabic: a joining letter followed
// by another takes a narrow connecting form (0.3 of the size), while one
// that ends a word takes its full form, 0.6 of the size, or 1.4 for every
// third letter (a wide tail), so that a letter added after a wide one makes
// the text narrower. Every other character is 0.5 of the size wide.
class JoiningMeasurer final : public TextMeasurer
{
public:
    double StringWidth(const QFont &font, const QString &text) const override
    {
        const double size = font.pixelSize();
        double width = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isLowSurrogate())
                continue;
            if (!joins(c)) {
                width += size * 0.5;
                continue;
            }
            const bool joined = i + 1 < text.size() && joins(text.at(i + 1));
            width += size * (joined ? 0.3 : c.unicode() % 3 == 0 ? 1.4 : 0.6);
        }
        return width;
    }
    int TextHeight(const QFont &font) const override { return font.pixelSize() + 4; }
    int TextAscent(const QFont &font) const override { return font.pixelSize(); }
    int WrappedHeight(const QFont &font, const QString &, int) const override { return TextHeight(font); }

private:
    static bool joins(QChar c)
    {
        const QChar::JoiningType type = c.joiningType();
        return type == QChar::Joining_Dual || type == QChar::Joining_Causing;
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
