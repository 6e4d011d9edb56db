#include "common/DrawnSection.h"

#include "common/FormattedTextRun.h"
#include "common/RuntimeException.h"
#include "common/TextMeasurer.h"
#include "common/Values.h"

#include <QPainter>


namespace {

// The size a piece is drawn at: the run's size, three quarters of it for a
// superscript or subscript. A size of 0 (a run read without one), and any
// size below it, is the default size, for superscripts and subscripts too:
// ReaderFont keeps the application font's own size for it.
int drawnSize(qint32 textSize, bool reduced)
{
    if (textSize <= 0)
        return 0;
    return reduced ? Values::ToInt32(textSize * 3.0 / 4.0) : textSize;
}

} // namespace

QFont DrawnSection::Font() const
{
    return ReaderFont(TextFont, drawnSize(TextSize, Superscript || Subscript), Bold, Italic,
                      Underline);
}

void DrawnSection::LoadGraphics() const
{
    m_font = Font();
}

void DrawnSection::SetFrom(const FormattedTextRun *run)
{
    if (!run)
        throw NilObjectException(QStringLiteral("DrawnSection.SetFrom: run is nil."));
    Bold = run->Bold;
    Italic = run->Italic;
    Underline = run->Underline;
    TextFont = run->TextFont;
    TextSize = run->TextSize;
    TextColor = run->TextColor;
    Superscript = run->Superscript;
    Subscript = run->Subscript;
    StrikeThrough = run->StrikeThrough;
    m_font.reset();
}

void DrawnSection::SetTo(QPainter *g) const
{
    if (!g)
        throw NilObjectException(QStringLiteral("DrawnSection.SetTo: g is nil."));
    g->setFont(m_font ? *m_font : Font());
    QPen pen = g->pen();
    if (pen.style() == Qt::NoPen)
        pen.setStyle(Qt::SolidLine);
    pen.setColor(TextColor);
    g->setPen(pen);
}

int DrawnSection::WidthOf(const QString &text) const
{
    if (!m_font)
        LoadGraphics();
    return Values::ToInt32(TextMeasurer::Current().StringWidth(*m_font, text));
}

int DrawnSection::SectionWidth() const
{
    return WidthOf(SectionText);
}

int DrawnSection::SectionTextHeight() const
{
    if (!m_font)
        LoadGraphics();
    return TextMeasurer::Current().TextHeight(*m_font) + (Superscript || Subscript ? 4 : 0);
}

int DrawnSection::SectionTextAscent() const
{
    if (!m_font)
        LoadGraphics();
    return TextMeasurer::Current().TextAscent(*m_font) + (Superscript || Subscript ? 4 : 0);
}

int DrawnSection::SectionLineOffset(int lineAscent) const
{
    if (!m_font)
        throw NilObjectException(
            QStringLiteral("DrawnSection.SectionLineOffset: the piece was never measured."));
    if (Superscript)
        return TextMeasurer::Current().TextAscent(*m_font) - lineAscent;
    if (Subscript)
        return Values::ToInt32(TextMeasurer::Current().TextAscent(*m_font) * 0.25);
    return 0;
}
