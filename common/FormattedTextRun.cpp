/*
 * Holds one run's text and style and converts it to and from a StyleRun, the text paired with a
 * QTextCharFormat. Every constructor first delegates to the default one, so a run is 13 pixels on
 * macOS and 12 elsewhere unless a format names a size. ToStyleRun always writes a pixel size, a
 * weight, italic, underline and a colour, which the StyleRun constructor reads back.
 * Strike-through, subscript and superscript are not carried in either direction. IsEqual compares
 * text and style loosely; HasSameStyle ignores text but compares font and size exactly.
 */
#include "common/FormattedTextRun.h"

#include "common/General.h"
#include "common/RuntimeException.h"
#include "common/Values.h"

#include <QFont>

FormattedTextRun::FormattedTextRun()
    : TextSize(General::IsMacOSX() ? 13 : 12)
{
}

FormattedTextRun::FormattedTextRun(const QString &text)
    : FormattedTextRun()
{
    Text = text;
}

FormattedTextRun::FormattedTextRun(const StyleRun &run)
    : FormattedTextRun()
{
    const QTextCharFormat &format = run.format;
    Text = run.text;
    // Only weights above Medium, such as DemiBold or Bold, count as bold.
    Bold = format.fontWeight() > QFont::Medium;
    Italic = format.fontItalic();
    Underline = format.fontUnderline();
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        // Only the first family is kept.
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty())
            TextFont = families.first();
    }
    // Sizes are pixel sizes; a point size counts one pixel per point. A
    // format that names no size keeps the size of a new run.
    if (format.hasProperty(QTextFormat::FontPixelSize))
        TextSize = format.intProperty(QTextFormat::FontPixelSize);
    else if (format.hasProperty(QTextFormat::FontPointSize))
        TextSize = Values::ToInt32(format.fontPointSize());
    // The colour is taken only when a brush with a style is set; rgb() drops its alpha.
    if (format.hasProperty(QTextFormat::ForegroundBrush)
        && format.foreground().style() != Qt::NoBrush)
        TextColor = QColor(format.foreground().color().rgb());
}

std::shared_ptr<FormattedTextRun> FormattedTextRun::MakeCopy() const
{
    auto copy = std::make_shared<FormattedTextRun>();
    *copy = *this;
    return copy;
}

StyleRun FormattedTextRun::ToStyleRun() const
{
    StyleRun run;
    run.text = Text;
    if (!TextFont.isEmpty())
        run.format.setFontFamilies(QStringList{TextFont});
    // A pixel size is always written, and the constructor reads a pixel size first, so TextSize
    // survives a round trip unchanged.
    run.format.setProperty(QTextFormat::FontPixelSize, TextSize);
    run.format.setFontWeight(Bold ? QFont::Bold : QFont::Normal);
    run.format.setFontItalic(Italic);
    run.format.setFontUnderline(Underline);
    run.format.setForeground(QColor(TextColor.rgb()));
    return run;
}

bool FormattedTextRun::IsEqual(const FormattedTextRun *other) const
{
    if (!other)
        throw NilObjectException(QStringLiteral("FormattedTextRun.IsEqual: other is nil."));
    return Bold == other->Bold && Italic == other->Italic && Underline == other->Underline
           && StrikeThrough == other->StrikeThrough && Subscript == other->Subscript
           && Superscript == other->Superscript && Values::TextEqual(Text, other->Text)
           && Values::TextEqual(TextFont, other->TextFont)
           && General::colorsEqual(TextColor, other->TextColor)
           && qAbs(qint64(TextSize) - qint64(other->TextSize)) <= 1;
}

bool FormattedTextRun::HasSameStyle(const FormattedTextRun &other) const
{
    return Bold == other.Bold && Italic == other.Italic && Underline == other.Underline
           && StrikeThrough == other.StrikeThrough && Subscript == other.Subscript
           && Superscript == other.Superscript && TextFont == other.TextFont
           && TextSize == other.TextSize && General::colorsEqual(TextColor, other.TextColor);
}
