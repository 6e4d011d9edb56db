#pragma once

#include <QByteArray>

// The quoted-printable content-transfer encoding of mail (RFC 2045, section
// 6.7), for text: the bytes 33 to 126 stand for themselves, except "=";
// blanks and tabs too, except at the end of a line; every other byte is "="
// and two capital hexadecimal digits. A line end of the text (CR LF, a lone
// CR or a lone LF) becomes CR LF, and no encoded line is longer than 76
// characters: a longer one is cut with a soft line break ("=" and CR LF),
// never inside an escape.
//
//     QuotedPrintable::Encode("a=b\n")   // "a=3Db\r\n"
//
// Headless.
namespace QuotedPrintable {

// The longest encoded line, its soft-break "=" included.
constexpr int MaximumLineLength = 76;

QByteArray Encode(const QByteArray &text);

} // namespace QuotedPrintable
