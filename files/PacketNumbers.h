#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// Numbers inside the strings of quiz and results files: decimal text with a
// leading minus sign for negatives, a point as the decimal separator and no
// digit grouping, whatever the locale. A reader takes the number a text
// begins with and reads a text that does not begin with one (a blank in
// front included) as 0.
namespace PacketNumbers {

// The shortest decimal text that reads back as exactly value: plain digits
// ("2500", "0.25", "-3") for magnitudes from 1e-6 to below 1e21, the
// exponent form ("1e+300") outside them.
QByteArray DoubleText(double value);
// The integer in decimal digits.
QByteArray IntegerText(qint64 value);
// value rounded to a whole number (halves away from zero), in plain digits:
// the number pattern "#".
QByteArray WholeNumberText(double value);
// value in upper-case hexadecimal digits without prefix or leading zeros
// (0 gives "0"); a negative value is written as its 32-bit pattern.
QByteArray HexText(qint32 value);

// The decimal number text begins with (Values::NumberAtStart): an optional
// sign, digits with an optional fraction, an optional exponent. 0 when the
// text does not begin with a number or the number is out of range.
double LeadingNumber(QByteArrayView text);
// The leading number made a 32-bit integer: fraction dropped, saturating.
qint32 IntegerValue(QByteArrayView text);
// The leading hexadecimal digits of text (after optional blanks) as an
// integer; 0 when there are none. More than eight digits keep the last
// eight.
qint32 HexValue(QByteArrayView text);

} // namespace PacketNumbers
