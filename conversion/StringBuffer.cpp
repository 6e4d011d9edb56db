#include "conversion/StringBuffer.h"

namespace {

char32_t folded(char32_t c)
{
    return c <= QChar::LastValidCodePoint ? QChar::toCaseFolded(c) : c;
}

// Calls f with each character of text; a surrogate without its partner is
// a character of its own.
template <typename F>
void forEachCharacter(QStringView text, F f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            f(char32_t(c.unicode()));
        }
    }
}

qsizetype characterCount(QStringView text)
{
    qsizetype count = 0;
    forEachCharacter(text, [&](char32_t) { ++count; });
    return count;
}

} // namespace

StringBuffer &StringBuffer::operator+=(QStringView text)
{
    Append(text);
    return *this;
}

void StringBuffer::Append(QStringView text)
{
    forEachCharacter(text, [this](char32_t c) { Append(c); });
}

void StringBuffer::SetLength(qsizetype n)
{
    const size_t length = size_t(qMax<qsizetype>(n, 0));
    if (length == 0) {
        chars.clear();
        units.clear();
        return;
    }
    // Dropping entries costs what they hold, so that taking back the last
    // character of a long text stays cheap.
    while (chars.size() > length) {
        const char32_t c = chars.back();
        chars.pop_back();
        if (c != kEmptyEntry)
            units.resize(units.size() - (QChar::requiresSurrogates(c) ? 2 : 1));
    }
    chars.resize(length, kEmptyEntry);
}

StringBuffer &StringBuffer::operator=(QStringView text)
{
    SetLength(0);
    Append(text);
    return *this;
}

bool StringBuffer::sameFrom(size_t from, QStringView text) const
{
    size_t i = from;
    bool same = true;
    forEachCharacter(text, [&](char32_t c) {
        same = same && i < chars.size() && folded(chars[i]) == folded(c);
        ++i;
    });
    return same && i == chars.size();
}

bool StringBuffer::EndsWith(QStringView text) const
{
    const size_t length = size_t(characterCount(text));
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
    return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
}
