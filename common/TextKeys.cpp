#include "common/TextKeys.h"

#include <QChar>

#include <set>

namespace TextKeys {

namespace {

// Hands each unit of text's key to take: each UTF-16 unit folded as the
// case-insensitive comparison does, a low surrogate that follows a high one
// folded as the whole code point.
template<typename Take>
void foldUnits(QStringView text, Take take)
{
    char16_t last = 0;
    for (const QChar c : text) {
        char32_t unit = c.unicode();
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
            unit = QChar::surrogateToUcs4(last, char16_t(unit));
        last = c.unicode();
        take(QChar::toCaseFolded(unit));
    }
}

} // namespace

std::u32string Key(QStringView text)
{
    std::u32string key;
    key.reserve(size_t(text.size()));
    foldUnits(text, [&key](char32_t unit) { key.push_back(unit); });
    return key;
}

quint64 KeyHash(QStringView text)
{
    // FNV-1a over the key's units.
    quint64 hash = 14695981039346656037ULL;
    foldUnits(text, [&hash](char32_t unit) { hash = (hash ^ unit) * 1099511628211ULL; });
    return hash;
}

void RemoveDuplicates(QStringList &items)
{
    std::set<std::u32string> seen;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!seen.insert(Key(items[i])).second)
            continue;
        if (kept != i)
            items[kept] = std::move(items[i]);
        ++kept;
    }
    items.resize(kept);
}

} // namespace TextKeys
