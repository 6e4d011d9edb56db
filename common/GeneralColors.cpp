#include "common/General.h"

#include "common/Values.h"

namespace General {

namespace {

// The hexadecimal number at the front of the text: reading stops at the
// first character that is not a hexadecimal digit; no digit gives 0.
int leadingHex(QStringView text)
{
    int value = 0;
    for (const QChar c : text) {
        const int digit = Values::HexDigitValue(c.unicode());
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

QString hexComponent(int value)
{
    return HexPad(QString::number(value, 16).toUpper(), 2);
}

} // namespace

bool colorsEqual(const QColor &a, const QColor &b)
{
    return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue();
}

QString colorToString(const QColor &color)
{
    return hexComponent(color.red()) + hexComponent(color.green()) + hexComponent(color.blue());
}

QString HexPad(const QString &text, int length)
{
    if (text.size() >= length)
        return text;
    return QString(length - text.size(), u'0') + text;
}

QColor StringToColor(const QString &text)
{
    // Characters 1-2, 3-4 and 5-6; a pair beyond the end of a short text
    // reads only the characters present.
    const QStringView view(text);
    auto pair = [&](qsizetype from) { return leadingHex(view.mid(from, 2)); };
    return QColor(pair(0), pair(2), pair(4));
}

} // namespace General
