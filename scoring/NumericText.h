#pragma once

#include <QStringView>

#include <optional>

// The one reading of a typed numeric answer. Whatever shows, scores or counts
// a numeric answer turns its stored text into a number here, so a text is a
// number for all of them or for none.
namespace NumericText {

// The number written in text, or nothing when the text is not a number.
//
// A number is, with white space allowed before and after it: an optional
// sign ("+" or "-"), decimal digits 0 to 9 with at most one decimal point "."
// and at least one digit ("5", "5.", ".5", "-0.25"), then an optional
// exponent: "e" or "E", an optional sign and at least one digit. The reading
// never depends on the user's locale: no other decimal or grouping character,
// no other digits, no "inf" or "nan", no units ("12 cm" is not a number).
// A value too large for a double gives an infinity of its sign, one too small
// a zero of its sign; every other value is the nearest double.
std::optional<double> ToNumber(QStringView text);

// Whether ToNumber finds a number in text.
inline bool IsNumber(QStringView text)
{
    return ToNumber(text).has_value();
}

} // namespace NumericText
