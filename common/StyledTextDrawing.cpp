/*
 * Breaks a FormattedText into lines with StyledTextLineBreaker, then either draws them with a
 * QPainter or adds up their heights, so both walks share one set of breaking rules.
 * DrawFormattedText saves the painter's font and pen into one program-wide slot before drawing,
 * because each piece sets its own through SetTo, and restores them afterwards. PrepareLine alone
 * changes the text: ApplyTo writes the breaker's leftover back into the runs.
 */
#include "common/StyledTextDrawing.h"

#include "common/FormattedText.h"
#include "common/RuntimeException.h"
#include "common/StyledTextLineBreaker.h"
#include "common/TextMeasurer.h"
#include "common/Values.h"

#include <QPainter>

#include <limits>

namespace StyledTextDrawing {

namespace {

// The one saved set of surface settings.
struct SavedSettings
{
    // There is a single static slot, so a second save before the matching restore overwrites the
    // first.
    QFont font;
    QPen pen;
};

SavedSettings &saved()
{
    static SavedSettings settings;
    return settings;
}

int addSaturated(int a, int b)
{
    // The sum is taken in 64 bits and clamped to int, so 2147483600 + 100 gives 2147483647 instead
    // of wrapping to a negative value.
    const qint64 sum = qint64(a) + qint64(b);
    return int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

} // namespace

DrawnLine PrepareLine(FormattedText *text, int width)
{
    if (!text)
        throw NilObjectException(QStringLiteral("StyledTextDrawing.PrepareLine: text is nil."));
    StyledTextLineBreaker breaker(text->StyleRuns);
    DrawnLine line = breaker.NextLine(width);
    // Runs fully used are removed, and a partly used first run gets its remaining text.
    breaker.ApplyTo(text->StyleRuns);
    return line;
}

void DrawFormattedText(QPainter *g, const FormattedText *text, int x, int y, int width)
{
    if (!g)
        throw NilObjectException(QStringLiteral("StyledTextDrawing.DrawFormattedText: g is nil."));
    if (!text)
        throw NilObjectException(
            QStringLiteral("StyledTextDrawing.DrawFormattedText: text is nil."));
    // No ApplyTo follows here, so the text's runs are left as they were.
    StyledTextLineBreaker breaker(text->StyleRuns);
    SaveGraphicsSettings(g);
    int top = y;
    while (!breaker.AtEnd()) {
        const DrawnLine line = breaker.NextLine(width);
        DrawLine(line, g, x, top, width);
        // Each line's top is the previous top plus that line's height.
        top = addSaturated(top, line.LineTextHeight());
    }
    RestoreGraphicsSettings(g);
}

int FormattedTextHeight(const FormattedText *text, int width)
{
    if (!text)
        throw NilObjectException(
            QStringLiteral("StyledTextDrawing.FormattedTextHeight: text is nil."));
    StyledTextLineBreaker breaker(text->StyleRuns);
    int height = 0;
    // The same breaker and the same widths as drawing, so the measured height matches the drawn
    // one.
    while (!breaker.AtEnd())
        height = addSaturated(height, breaker.NextLine(width).LineTextHeight());
    return height;
}

void DrawLine(const DrawnLine &line, QPainter *g, int x, int y, int width)
{
    if (!g)
        throw NilObjectException(QStringLiteral("StyledTextDrawing.DrawLine: g is nil."));
    const int ascent = line.LineTextAscent();
    qint64 left = x;
    // Alignment 2 centres and 3 right-aligns; any other value keeps x. Example: x 10, width 200
    // and line width 150 give 35 when centred and 60 when right-aligned.
    switch (line.LineAlignment) {
    case 2:
        left = Values::ToInt64(x + (double(width) - line.LineWidth()) / 2.0);
        break;
    case 3:
        left = qint64(x) + width - line.LineWidth();
        break;
    default:
        break;
    }
    // The strike-through lies half the line's ascent below the top, the same for every piece
    // whatever its own offset.
    const qint64 strikeY = qint64(y) + ascent / 2;
    for (const DrawnSectionPtr &piece : line.Sections) {
        if (!piece)
            throw NilObjectException(QStringLiteral("StyledTextDrawing.DrawLine: piece is nil."));
        piece->SetTo(g);
        // The baseline is the line's ascent below y, plus an offset the piece derives from that
        // ascent.
        const qint64 baseline = qint64(y) + ascent + piece->SectionLineOffset(ascent);
        g->drawText(QPointF(double(left), double(baseline)), piece->SectionText);
        if (piece->GetStrikeThrough())
            g->drawLine(QPointF(double(left), double(strikeY)),
                        QPointF(double(left + piece->SectionWidth()), double(strikeY)));
        // The advance is measured in the font SetTo has just applied to the painter.
        left += Values::ToInt32(TextMeasurer::Current().StringWidth(g->font(), piece->SectionText));
    }
}

void SaveGraphicsSettings(QPainter *g)
{
    if (!g)
        throw NilObjectException(
            QStringLiteral("StyledTextDrawing.SaveGraphicsSettings: g is nil."));
    // Only font and pen are kept; other painter state is untouched.
    saved().font = g->font();
    saved().pen = g->pen();
}

void RestoreGraphicsSettings(QPainter *g)
{
    if (!g)
        throw NilObjectException(
            QStringLiteral("StyledTextDrawing.RestoreGraphicsSettings: g is nil."));
    g->setFont(saved().font);
    g->setPen(saved().pen);
}

} // namespace StyledTextDrawing
