#pragma once

#include <QStringView>

// Character tests of the HTML parser.
namespace Extensions {

// White space: the space, tab, line feed, vertical tab, form feed and
// carriage return. Other Unicode spaces (such as the no-break space) are
// ordinary characters.
constexpr bool IsWhitespace(char32_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// True for the empty text and a text made only of white space.
bool IsWhitespace(QStringView text);

// True when the text is exactly one line end: CR, LF, or CR LF.
bool IsEOL(QStringView text);

} // namespace Extensions
