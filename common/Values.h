#pragma once

#include <QByteArrayView>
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
// The same for a small integer of the files, one signed byte: a value above
// 127 gives 127, one below -128 gives -128.
qint8 ToInt8(double value);

// Rounded to the nearest whole number, halves away from zero; saturating.
qint32 RoundToInt32(double value);

// The decimal number a text begins with: an optional sign, digits with an
// optional fraction ("5." and ".5" count), an optional exponent, all in ASCII
// and with nothing in front (a leading blank makes a text that does not
// begin with a number). Such a text gives 0; a number beyond the range of a
// double gives the infinity of its sign. The byte form reads UTF-8 text. The
// numbers of quiz files, directory settings and column widths.
double NumberAtStart(QStringView text);
double NumberAtStart(QByteArrayView text);

// The longest cut of bytes at or below max that does not split a UTF-8
// character: bytes.size() where max reaches it; bytes that are not UTF-8
// are cut at max.
qsizetype Utf8CharacterBoundary(QByteArrayView bytes, qsizetype max);

// The numeric value of a text: the decimal number at its front as above,
// after any leading blanks and tabs; 0 when it does not begin with a number
// or the number lies beyond a double.
double LeadingNumber(QStringView text);

} // namespace Values
