/*
 * Applies the single-character white space test to a whole text, and matches exactly the three
 * line-end forms.
 */
#include "conversion/Extensions.h"

namespace Extensions {

bool IsWhitespace(QStringView text)
{
    for (const QChar c : text) {
        if (!IsWhitespace(char32_t(c.unicode())))
            return false;
    }
    return true;
}

bool IsEOL(QStringView text)
{
    return text == u"\r" || text == u"\n" || text == u"\r\n";
}

} // namespace Extensions
