/*
 * Measures a drawn line from its pieces: ascent and height take the largest piece's, width the sum
 * of all. pieceAt fetches each piece and raises NilObjectException for a null one.
 */
#include "common/DrawnLine.h"

#include "common/RuntimeException.h"

#include <algorithm>

namespace {

const DrawnSection &pieceAt(const QList<DrawnSectionPtr> &sections, qsizetype i)
{
    if (!sections.at(i))
        throw NilObjectException(QStringLiteral("DrawnLine: piece %1 is nil.").arg(i));
    return *sections.at(i);
}

} // namespace

int DrawnLine::LineTextAscent() const
{
    int ascent = 0;
    for (qsizetype i = 0; i < Sections.size(); ++i)
        ascent = std::max(ascent, pieceAt(Sections, i).SectionTextAscent());
    return ascent;
}

int DrawnLine::LineTextHeight() const
{
    int height = 0;
    for (qsizetype i = 0; i < Sections.size(); ++i)
        height = std::max(height, pieceAt(Sections, i).SectionTextHeight());
    return height;
}

int DrawnLine::LineWidth() const
{
    qint64 width = 0;
    for (qsizetype i = 0; i < Sections.size(); ++i)
        width += pieceAt(Sections, i).SectionWidth();
    // Summed in 64 bits so many wide pieces cannot overflow, then clamped to int's range.
    return int(std::clamp<qint64>(width, INT_MIN, INT_MAX));
}
