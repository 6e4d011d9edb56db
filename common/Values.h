#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// Small value rules shared by the whole reader.
namespace Values {

// The reader's text equality: letter case is ignored. Used wherever two
// names, keys, extensions or user values are compared.
inline bool TextEqual(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The value of one hexadecimal digit, in either case; -1 for any other
// character.
constexpr int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A real number made an integer: the fraction is dropped (toward zero) and a
// value outside the range saturates at its end; NaN gives 0.
qint32 ToInt32(double value);
qint64 ToInt64(double value);

// Rounded to the nearest whole number, halves away from zero; saturating.
qint32 RoundToInt32(double value);

// The numeric value of a text: the decimal number at its front (leading
// blanks and tabs skipped, a sign, digits, a fraction, an exponent); 0 when
// it does not begin with a number.
double LeadingNumber(QStringView text);

} // namespace Values
