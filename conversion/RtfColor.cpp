/*
 * Keeps an RTF colour table as a list whose element 0 is a placeholder, so a colour's number is
 * its list index. parse fills the list from a \colortbl group, getcolor and getid look entries up
 * by number or by colour, and addcolor with getstring build a table for writing.
 */
#include "conversion/RtfColor.h"

#include "conversion/Rtf.h"

#include "common/General.h"
#include "common/Values.h"

#include <algorithm>

// Starts with only the placeholder, so count() is 0.
RtfColor::RtfColor() : c{QColor(0, 0, 0)} {}

QColor RtfColor::getcolor(qint32 n) const
{
    if (n < 1 || n > count())
        return QColor(0, 0, 0);
    return c.at(n);
}

bool RtfColor::parse(QStringView table)
{
    // The placeholder is cleared as well; a table beginning with ";" rebuilds it as black, so the
    // following colours are numbered from 1.
    c.clear();
    int red = 0;
    int green = 0;
    int blue = 0;
    auto append = [&] { c.append(QColor(red, green, blue)); };
    while (!table.isEmpty()) {
        const QChar first = table.front();
        table = table.sliced(1);
        // Nested groups are skipped whole.
        if (first == u'{') {
            Rtf::RtfIgnoreGroup(table);
        } else if (first == u';') {
            append();
        } else if (first == u'}') {
            append();
            return true;
        } else if (first == u'\\') {
            QString word;
            qint32 number = 0;
            Rtf::RtfParseCommand(table, word, number);
            // Out-of-range components are clamped: \red300 gives 255 and \red-5 gives 0.
            const int value = std::clamp(number, 0, 255);
            if (Values::TextEqual(word, QStringLiteral("red")))
                red = value;
            else if (Values::TextEqual(word, QStringLiteral("green")))
                green = value;
            else if (Values::TextEqual(word, QStringLiteral("blue")))
                blue = value;
        }
    }
    return true;
}

qint32 RtfColor::count() const
{
    // After parsing empty text the list is empty and count() is -1, so the loops do not run and
    // getcolor returns black.
    return qint32(c.size()) - 1;
}

qint32 RtfColor::getid(const QColor &color) const
{
    for (qint32 k = 1; k <= count(); ++k) {
        if (General::colorsEqual(c.at(k), color))
            return k;
    }
    return 0;
}

void RtfColor::addcolor(const QColor &color)
{
    c.append(color);
}

QString RtfColor::getstring() const
{
    // The leading ";" writes an empty entry 0, so a reader of this table numbers the colours 1 to
    // count(), as here.
    QString text = QStringLiteral("{\\colortbl;");
    for (qint32 k = 1; k <= count(); ++k) {
        const QColor &color = c.at(k);
        text += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(color.red()).arg(color.green()).arg(color.blue());
    }
    text += u'}';
    return text;
}
