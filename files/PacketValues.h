#pragma once

#include <QByteArray>
#include <QtGlobal>

// How numbers and dates travel inside the strings of packets: decimal text
// with a leading minus sign for negatives, a point before the decimals and no
// grouping, whatever the locale.
namespace PacketValues {

// Digits with a leading minus sign for negatives ("-5", "0", "389").
QByteArray IntegerText(qint64 value);
// The shortest text that reads back as exactly value ("0.5", "150",
// "85000", "1e+21"); "nan" and "inf" for values that are not numbers, which
// read back as 0.
QByteArray NumberText(double value);
// value rounded to the nearest whole number (halves away from zero), as
// digits; saturates at the ends of the 64-bit range.
QByteArray WholeNumberText(double value);

// The leading decimal number of text (after blanks: an optional sign, digits
// with an optional fraction, an optional exponent); 0 when the text does not
// start with one. A number too large for a double gives an infinity.
double NumberFromText(const QByteArray &text);
// NumberFromText made a 32-bit integer: the fraction dropped, saturating.
qint32 Int32FromText(const QByteArray &text);

} // namespace PacketValues
