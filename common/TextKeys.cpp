#include "common/TextKeys.h"

#include <QChar>

#include <set>

namespace TextKeys {

std::u32string Key(QStringView text)
{
    // Fold each UTF-16 unit as the case-insensitive comparison does: a low
    // surrogate that follows a high one is folded as the whole code point.
    std::u32string key;
    key.reserve(size_t(text.size()));
    char16_t last = 0;
    for (const QChar c : text) {
        char32_t unit = c.unicode();
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
            unit = QChar::surrogateToUcs4(last, char16_t(unit));
        last = c.unicode();
        key.push_back(QChar::toCaseFolded(unit));
    }
    return key;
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
