#pragma once

#include <QStringView>

// Decoding of HTML character references: the text between "&" and ";".
namespace HTMLEntities {

// The character of a reference name or number, or 0 when the name is no
// reference, in which case the reference stands for nothing:
// - every HTML 4.01 named reference, and "apos"; the name as written, else
//   the one reference whose name equals it ignoring letter case ("LT", "COPY";
//   "AUML" matches both "Auml" and "auml" and so none);
// - "#" and decimal digits, or "#x" and hexadecimal digits (what follows the
//   leading digits is ignored): the character of that code point, where 128
//   to 159 read as Windows-1252 positions (134 is the dagger) as browsers do;
//   no digits, 0, a surrogate or anything beyond U+10FFFF give U+FFFD.
char32_t Decode(QStringView name);

// Whether c may stand between "&" and ";" (ASCII letters, digits and "#").
constexpr bool IsNameCharacter(char32_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'#';
}

} // namespace HTMLEntities
