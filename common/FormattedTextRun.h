#pragma once

#include <QColor>
#include <QString>
#include <QTextCharFormat>

#include <memory>

// One piece of a rich text control's content: its text and its character
// format. This is what the widgets' styled text is made of.
struct StyleRun
{
    QString text;
    QTextCharFormat format;
};

// A piece of styled text with one font, size, colour and set of flags.
// Runs are shared: the same run may stand in two texts (see FormattedText).
class FormattedTextRun
{
public:
    // A new run: empty text, default font, black, no flags; 13 points when
    // General::IsMacOSX() is true at that moment, else 12.
    FormattedTextRun();
    explicit FormattedTextRun(const QString &text);
    // Text, bold, italic, underline, font, size and colour of the style run;
    // superscript, subscript and strike-through false. The format's pixel
    // size (or point size, one pixel per point) is the size; a format without
    // a size keeps the size of a new run, one without a foreground black.
    explicit FormattedTextRun(const StyleRun &run);

    std::shared_ptr<FormattedTextRun> MakeCopy() const;
    // Superscript, subscript and strike-through are lost; the size becomes
    // the format's pixel size and an empty font name sets no family.
    StyleRun ToStyleRun() const;
    // Flags pairwise equal, texts and fonts equal ignoring case, colours equal
    // in red, green and blue, sizes at most 1 point apart. nullptr raises
    // NilObjectException.
    bool IsEqual(const FormattedTextRun *other) const;
    // Every field but the text exactly equal (colours in red, green and
    // blue): text in one run looks as in the other.
    bool HasSameStyle(const FormattedTextRun &other) const;

    QString Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QString TextFont;       // empty: the default font
    qint32 TextSize = 12;   // points (pixels on screen)
    QColor TextColor = QColor(0, 0, 0);
    bool Superscript = false;
    bool Subscript = false;
    bool StrikeThrough = false;
};

using FormattedTextRunPtr = std::shared_ptr<FormattedTextRun>;
