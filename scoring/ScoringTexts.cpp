/*
 * Implements the scoring's text helpers: replacing one placeholder, writing points as decimal
 * text, and a case-insensitive search. FormatPoints rounds the shortest decimal text of the
 * magnitude, not the binary value, and puts the sign back afterwards.
 */
#include "scoring/ScoringTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace ScoringTexts {

QString ReplaceFirst(const QString &text, QStringView placeholder, const QString &value)
{
    const qsizetype at = text.indexOf(placeholder);
    // An empty placeholder would be found at 0; this check keeps value from being inserted there.
    if (at < 0 || placeholder.isEmpty())
        return text;
    QString out = text;
    out.replace(at, placeholder.size(), value);
    return out;
}

QString FormatPoints(double x, int maxDecimals)
{
    // A maxDecimals of 0 or below still gives one decimal.
    const qsizetype places = std::max(maxDecimals, 1);
    if (std::isnan(x))
        return QStringLiteral("nan");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");

    // The shortest fixed-point text that reads back as |x|, then rounded in
    // the first decimal beyond the places as a person would round that text.
    char buffer[400];
    // The magnitude is printed, so rounding up moves away from zero for either sign.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                            std::chars_format::fixed);
    // Any conversion error falls back to Qt's own fixed formatting.
    if (error != std::errc())
        return QString::number(x, 'f', int(places));
    QByteArray digits(buffer, end - buffer);
    qsizetype point = digits.indexOf('.');
    if (point < 0) {
        point = digits.size();
        digits.append('.');
    }
    QByteArray whole = digits.left(point);
    QByteArray decimals = digits.mid(point + 1);
    // Example: 0.145 with 2 places gives decimals "145"; the '5' at index 2 rounds "014" up to
    // "015", which becomes "0.15".
    const bool roundUp = decimals.size() > places && decimals.at(places) >= '5';
    decimals = decimals.left(places);
    while (decimals.size() < places)
        decimals.append('0');
    if (roundUp) {
        // Add one unit of the last place to whole.decimals, carrying to the
        // left.
        QByteArray all = whole + decimals;
        qsizetype i = all.size() - 1;
        // Example: 9.996 carries through "999" to "1000", so whole is "10" and the text is "10.0".
        while (i >= 0 && all.at(i) == '9') {
            all[i] = '0';
            --i;
        }
        if (i >= 0)
            all[i] = char(all.at(i) + 1);
        else
            all.prepend('1');
        whole = all.left(all.size() - places);
        decimals = all.right(places);
    }
    if (whole.isEmpty())
        whole = "0";
    // Trailing zeros go, but one decimal always stays.
    while (decimals.size() > 1 && decimals.endsWith('0'))
        decimals.chop(1);
    QString text = QString::fromLatin1(whole) + QLatin1Char('.') + QString::fromLatin1(decimals);
    // A value like -0.001 that rounds to "0.0" gets no minus sign.
    const bool isZero = std::all_of(text.cbegin(), text.cend(),
                                    [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    if (x < 0 && !isZero)
        text.prepend(QLatin1Char('-'));
    return text;
}

bool FindIn(const QString &field, const QString &text, qsizetype *position)
{
    // *position is left untouched here.
    if (text.isEmpty())
        return false;
    const qsizetype at = field.indexOf(text, 0, Qt::CaseInsensitive);
    // Set to -1 when field lacks text.
    if (position)
        *position = at;
    return at >= 0;
}

} // namespace ScoringTexts
