#include "files/PacketNumbers.h"

#include "common/Values.h"

#include <QLocale>

#include <cmath>

namespace PacketNumbers {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

QByteArray DoubleText(double value)
{
    const double magnitude = std::fabs(value);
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
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    const bool exponent = i < n && (text[i] == 'e' || text[i] == 'E');
    // Whole numbers of up to 15 digits (every integer text of the files) are
    // exact in a double: no general conversion needed.
    if (!exponent && digits <= 15 && i - start == digits + (text[start] == '-' || text[start] == '+')) {
        qint64 value = 0;
        for (qsizetype j = i - digits; j < i; ++j)
            value = value * 10 + (text[j] - '0');
        return text[start] == '-' ? -double(value) : double(value);
    }
    if (exponent) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == '-' || text[j] == '+'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double value = text.sliced(start, i - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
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
        value = (value << 4) | static_cast<quint32>(d);
    }
    return static_cast<qint32>(value);
}

} // namespace PacketNumbers
