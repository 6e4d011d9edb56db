#include "conversion/StringBuffer.h"

#include <QList>

namespace {

char32_t folded(char32_t c)
{
    return c <= QChar::LastValidCodePoint ? QChar::toCaseFolded(c) : c;
}

} // namespace

StringBuffer &StringBuffer::operator+=(QStringView text)
{
    Append(text);
    return *this;
}

void StringBuffer::Append(QStringView text)
{
    for (const char32_t c : text.toUcs4())
        chars.push_back(c);
}

void StringBuffer::SetLength(qsizetype n)
{
    chars.resize(size_t(qMax<qsizetype>(n, 0)), kEmptyEntry);
}

StringBuffer &StringBuffer::operator=(QStringView text)
{
    chars.clear();
    Append(text);
    return *this;
}

bool StringBuffer::sameFrom(size_t from, QStringView text) const
{
    size_t i = from;
    for (const char32_t c : text.toUcs4()) {
        if (i >= chars.size() || folded(chars[i]) != folded(c))
            return false;
        ++i;
    }
    return i == chars.size();
}

bool StringBuffer::EndsWith(QStringView text) const
{
    const size_t length = size_t(QStringView(text).toUcs4().size());
    if (length > chars.size())
        return false;
    return sameFrom(chars.size() - length, text);
}

int StringBuffer::Compare(QStringView text) const
{
    return sameFrom(0, text) ? 0 : -1;
}

QString StringBuffer::ToString() const
{
    QString text;
    text.reserve(qsizetype(chars.size()));
    for (const char32_t c : chars) {
        if (c == kEmptyEntry)
            continue;
        if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(char16_t(c));
        }
    }
    return text;
}
