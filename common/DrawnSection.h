#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>

class FormattedTextRun;
class QPainter;

// One piece of a drawn line: a stretch of text in one style, copied from the
// run it came from. The piece measures in its own font, made on its first
// measurement (its private measuring surface), through the current text
// measurer.
class DrawnSection
{
public:
    // The line height of the piece's font, 4 more for a superscript or
    // subscript.
    int SectionTextHeight() const;
    // The ascent of the piece's font, 4 more for a superscript or subscript.
    int SectionTextAscent() const;
    // Sets the surface up for this piece: font, size, bold, italic,
    // underline and pen colour; a superscript or subscript at three quarters
    // of the size, the fraction dropped. Size 0 is the default size, for a
    // superscript or subscript too. nullptr raises NilObjectException.
    void SetTo(QPainter *g) const;
    // Copies every style field of the run, not its text. nullptr raises
    // NilObjectException.
    void SetFrom(const FormattedTextRun *run);
    // Width of SectionText, the fraction dropped.
    int SectionWidth() const;
    // How far below the line's baseline this piece's baseline lies: a
    // superscript's top meets the line's top, a subscript sits a quarter of
    // its ascent lower, anything else on the baseline. Raises
    // NilObjectException when the piece was never measured.
    int SectionLineOffset(int lineAscent) const;
    // Width of any text in the piece's style, the fraction dropped.
    int WidthOf(const QString &text) const;
    bool GetStrikeThrough() const { return StrikeThrough; }

    // The font the piece measures and draws in.
    QFont Font() const;

    QString SectionText;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    qint32 TextSize = 0;
    QString TextFont; // empty: the default font
    QColor TextColor = QColor(0, 0, 0);
    bool Subscript = false;
    bool Superscript = false;
    bool StrikeThrough = false;

private:
    friend class StyledTextLineBreaker;

    void LoadGraphics() const;

    // The piece's measuring font; none until first needed.
    mutable std::optional<QFont> m_font;
};

using DrawnSectionPtr = std::shared_ptr<DrawnSection>;
