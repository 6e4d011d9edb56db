/*
 * Turns numbers into the text that packets carry and back, with the same result in every locale.
 * The writers choose plain digits or the exponent form. The readers take the number a text begins
 * with and fall back to 0 when there is none.
 */
#include "files/PacketNumbers.h"

#include "common/Values.h"

#include <QLocale>

#include <cmath>

namespace PacketNumbers {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

QByteArray DoubleText(double value)
{
    const double magnitude = std::fabs(value);
    // The zero test also catches -0.0, which is then written as "0" rather than "-0".
    if (value == 0 || (magnitude >= 1e-6 && magnitude < 1e21))
        return QByteArray::number(value == 0 ? 0.0 : value, 'f', QLocale::FloatingPointShortest);
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray IntegerText(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray WholeNumberText(double value)
{
    const double rounded = std::round(value);
    // A NaN, or a value such as -0.4 that rounds to -0, is written as "0".
    if (rounded == 0 || std::isnan(rounded))
        return QByteArrayLiteral("0");
    return DoubleText(rounded);
}

QByteArray HexText(qint32 value)
{
    return QByteArray::number(static_cast<quint32>(value), 16).toUpper();
}

double LeadingNumber(QByteArrayView text)
{
    const double value = Values::NumberAtStart(text);
    // An infinite or NaN result from NumberAtStart is read as 0.
    return std::isfinite(value) ? value : 0.0;
}

qint32 IntegerValue(QByteArrayView text)
{
    return Values::ToInt32(LeadingNumber(text));
}

qint32 HexValue(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    quint32 value = 0;
    for (; i < text.size(); ++i) {
        const int d = Values::HexDigitValue(text[i]);
        if (d < 0)
            break;
        // The unsigned shift drops the oldest digit past eight, so "123456789" gives 0x23456789.
        value = (value << 4) | static_cast<quint32>(d);
    }
    return static_cast<qint32>(value);
}

} // namespace PacketNumbers
