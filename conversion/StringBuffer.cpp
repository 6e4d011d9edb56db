#include "conversion/StringBuffer.h"

namespace {

char32_t folded(char32_t c)
{
    return QChar::toCaseFolded(c);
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

// The character that ends units[0, end), and where it starts.
char32_t characterBefore(const std::u16string &units, size_t &end)
{
    const char16_t last = units[--end];
    if (QChar::isLowSurrogate(last) && end > 0 && QChar::isHighSurrogate(units[end - 1])) {
        --end;
        return QChar::surrogateToUcs4(units[end], last);
    }
    return last;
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
    n = qMax<qsizetype>(n, 0);
    if (n == 0) {
        units.clear();
        emptyEntries.clear();
        length = 0;
        return;
    }
    // Dropping entries costs what they hold, so that taking back the last
    // character of a long text stays cheap.
    while (length > n) {
        --length;
        if (!emptyEntries.empty() && emptyEntries.back() == length) {
            emptyEntries.pop_back();
        } else {
            size_t end = units.size();
            characterBefore(units, end);
            units.resize(end);
        }
    }
    while (length < n)
        emptyEntries.push_back(length++);
}

StringBuffer &StringBuffer::operator=(QStringView text)
{
    SetLength(0);
    Append(text);
    return *this;
}

bool StringBuffer::EndsWith(QStringView text) const
{
    // Compare entry by entry from the end; an empty entry equals no character.
    size_t end = units.size();
    qsizetype entry = length;
    auto empty = emptyEntries.crbegin();
    qsizetype i = text.size();
    while (i > 0) {
        if (entry == 0)
            return false;
        --entry;
        if (empty != emptyEntries.crend() && *empty == entry)
            return false;
        char32_t wanted = text.at(--i).unicode();
        if (QChar::isLowSurrogate(wanted) && i > 0 && text.at(i - 1).isHighSurrogate())
            wanted = QChar::surrogateToUcs4(text.at(--i).unicode(), char16_t(wanted));
        if (folded(characterBefore(units, end)) != folded(wanted))
            return false;
    }
    return true;
}

int StringBuffer::Compare(QStringView text) const
{
    return View().compare(text, Qt::CaseInsensitive) == 0 ? 0 : -1;
}

QString StringBuffer::ToString() const
{
    return View().toString();
}
