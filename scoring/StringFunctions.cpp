#include "scoring/StringFunctions.h"

#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace StringFunctions {

QString UpperCased(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (const QChar ch : text)
        *out++ = ch.toUpper();
    return result;
}

int EditDistance(QStringView a, QStringView b)
{
    const qsizetype m = a.size();
    const qsizetype n = b.size();
    if (m == 0)
        return int(std::min<qsizetype>(n, INT_MAX));
    if (n == 0)
        return int(std::min<qsizetype>(m, INT_MAX));

    // d holds row i - 1 of the distance table while row i is computed; prev is
    // the cell to the left of the one being computed.
    std::vector<qsizetype> d(size_t(n) + 1);
    for (qsizetype j = 0; j <= n; ++j)
        d[size_t(j)] = j;
    qsizetype prev = 0;
    for (qsizetype i = 1; i <= m; ++i) {
        prev = i;
        const QChar ai = a[i - 1];
        for (qsizetype j = 1; j <= n; ++j) {
            const qsizetype cost = ai == b[j - 1] ? 0 : 1;
            const qsizetype cell = std::min({d[size_t(j)] + 1, prev + 1, d[size_t(j - 1)] + cost});
            d[size_t(j - 1)] = prev;
            prev = cell;
        }
        d[size_t(n)] = prev;
    }
    return int(std::min<qsizetype>(prev, INT_MAX));
}

bool EditDistanceAtMost(QStringView a, QStringView b, int k)
{
    const qsizetype m = a.size();
    const qsizetype n = b.size();
    if (k < 0)
        return false;
    // The distance is at least the length difference and at most the longer length.
    if (std::abs(m - n) > k)
        return false;
    if (k >= std::max(m, n))
        return true;

    // Only cells with |i - j| <= k can stay within k. Row i keeps column j at
    // band[j - i + k]; every cell outside the band, and every value above k,
    // is held as k + 1, which leaves each value up to k exact. The extra last
    // element stands for the column just right of the band.
    const qsizetype width = 2 * qsizetype(k) + 1;
    const qsizetype over = qsizetype(k) + 1;
    QVarLengthArray<qsizetype, 256> band(width + 1);
    std::fill(band.begin(), band.end(), over);
    for (qsizetype j = 0; j <= std::min(n, qsizetype(k)); ++j)
        band[j + k] = j;

    const QChar *const pa = a.data();
    const QChar *const pb = b.data();
    for (qsizetype i = 1; i <= m; ++i) {
        // Columns 0 to n of row i that lie in the band.
        qsizetype d = std::max<qsizetype>(0, k - i);
        const qsizetype dEnd = std::min(width - 1, n - i + k);
        qsizetype rowMin = over;
        if (k - i >= 0) {
            band[d] = i; // column 0
            rowMin = i;
            ++d;
        }
        const QChar ai = pa[i - 1];
        for (; d <= dEnd; ++d) {
            // Before the write band[d] is the diagonal cell and band[d + 1]
            // the cell above, both of row i - 1; band[d - 1] is already row i.
            const qsizetype j = i + d - k;
            qsizetype cell = band[d] + (ai == pb[j - 1] ? 0 : 1);
            cell = std::min(cell, band[d + 1] + 1);
            if (d > 0)
                cell = std::min(cell, band[d - 1] + 1);
            cell = std::min(cell, over);
            band[d] = cell;
            rowMin = std::min(rowMin, cell);
        }
        // Every path to the last cell crosses this row, and no step lowers the distance.
        if (rowMin > k)
            return false;
    }
    return band[n - m + k] <= k;
}

bool UpperCasedEditDistanceAtMost(QStringView a, QStringView b, int k)
{
    // Upper-casing keeps the length, so the cheap tests come first.
    if (k < 0 || std::abs(a.size() - b.size()) > k)
        return false;
    return EditDistanceAtMost(UpperCased(a), UpperCased(b), k);
}

bool MIsVowel(QStringView s, qsizetype pos)
{
    if (pos < 1 || pos > s.size())
        return false;
    switch (s[pos - 1].unicode()) {
    case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y':
        return true;
    default:
        return false;
    }
}

bool MStringAt(QStringView s, qsizetype start, qsizetype length,
               std::initializer_list<QStringView> candidates)
{
    if (start < 1)
        return false;
    const QStringView compared = start > s.size() ? QStringView(u" ")
                                                  : s.mid(start - 1, std::max<qsizetype>(0, length));
    // The candidates are a few characters long: compared here rather than
    // through the library's general string comparison.
    return std::any_of(candidates.begin(), candidates.end(), [compared](QStringView candidate) {
        return candidate.size() == compared.size()
               && std::equal(candidate.begin(), candidate.end(), compared.begin());
    });
}

namespace {

const char16_t kCCedilla = u'\u00C7';
const char16_t kNTilde = u'\u00D1';

// One run of the Double Metaphone coder over a prepared text: the input
// upper-cased with one space appended. Positions count from 1; position L + 1
// is the appended space. The rules follow the published algorithm with every
// absolute position one higher.
class MetaphoneCoder
{
public:
    explicit MetaphoneCoder(QStringView text)
        : m_length(text.size())
    {
        m_prepared.resize(m_length + 1);
        QChar *out = m_prepared.data();
        for (const QChar ch : text)
            *out++ = ch.toUpper();
        *out = u' ';
        m_text = QStringView(m_prepared.constData(), m_prepared.size());
        // A text holding "WITZ" holds "W".
        m_slavoGermanic = m_text.contains(u'W') || m_text.contains(u'K')
                          || m_text.contains(u"CZ");
    }

    void code();
    QStringView primary() const { return {m_primary.constData(), m_primary.size()}; }
    QStringView alternate() const { return {m_alternate.constData(), m_alternate.size()}; }

private:
    // The character at position p: 1 to L + 1, and an empty entry at 0. No
    // rule reads further; a read outside the list is a fault of the coder.
    QChar at(qsizetype p) const
    {
        Q_ASSERT_X(p >= 0 && p <= m_length + 1, "MetaphoneCoder::at", "position outside the text");
        if (p < 1 || p > m_length + 1)
            return QChar();
        return m_text[p - 1];
    }
    bool isAt(qsizetype p, char16_t ch) const { return at(p) == QChar(ch); }
    bool stringAt(qsizetype start, qsizetype length,
                  std::initializer_list<QStringView> candidates) const
    {
        return MStringAt(m_text, start, length, candidates);
    }
    bool vowel(qsizetype p) const { return MIsVowel(m_text, p); }
    bool germanicPrefix() const
    {
        return stringAt(1, 4, {u"VAN ", u"VON "}) || stringAt(1, 3, {u"SCH"});
    }

    // One code for both keys.
    void add(QStringView code)
    {
        m_primary.append(code.data(), code.size());
        m_alternate.append(code.data(), code.size());
    }
    // A primary and an alternate code; an empty primary adds nothing, and an
    // alternate that is empty repeats the primary, one that is a space adds
    // nothing.
    void add(QStringView main, QStringView alt)
    {
        m_primary.append(main.data(), main.size());
        if (alt.isEmpty())
            m_alternate.append(main.data(), main.size());
        else if (alt != u" ")
            m_alternate.append(alt.data(), alt.size());
    }

    void vowelRule();
    void cRule();
    void dRule();
    void gRule();
    void hRule();
    void jRule();
    void lRule();
    void mRule();
    void pRule();
    void rRule();
    void sRule();
    void tRule();
    void wRule();
    void xRule();
    void zRule();
    // Adds the code and skips a doubled letter.
    void single(char16_t letter, QStringView code)
    {
        m_current += isAt(m_current + 1, letter) ? 2 : 1;
        add(code);
    }

    // The prepared text lives in a buffer on the stack for usual words.
    QVarLengthArray<QChar, 64> m_prepared;
    QStringView m_text;
    const qsizetype m_length;
    bool m_slavoGermanic = false;
    qsizetype m_current = 1;
    QVarLengthArray<QChar, 64> m_primary;
    QVarLengthArray<QChar, 64> m_alternate;
};

void MetaphoneCoder::code()
{
    const qsizetype L = m_length;
    // Letters not sounded at the start of the text.
    if (stringAt(1, 2, {u"GN", u"KN", u"PN", u"WR", u"PS"}))
        m_current += 1;
    // An initial X sounds like Z, which codes as S ("Xavier").
    if (isAt(1, u'X')) {
        add(u"S");
        m_current += 1;
    }

    while (m_current <= L) {
        switch (at(m_current).unicode()) {
        case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y':
            vowelRule();
            break;
        case 'B':
            // "-mb" ("dumb") is skipped by the M rule.
            single(u'B', u"P");
            break;
        case kCCedilla:
            add(u"S");
            m_current += 1;
            break;
        case 'C':
            cRule();
            break;
        case 'D':
            dRule();
            break;
        case 'F':
            single(u'F', u"F");
            break;
        case 'G':
            gRule();
            break;
        case 'H':
            hRule();
            break;
        case 'J':
            jRule();
            break;
        case 'K':
            single(u'K', u"K");
            break;
        case 'L':
            lRule();
            break;
        case 'M':
            mRule();
            break;
        case 'N':
            single(u'N', u"N");
            break;
        case kNTilde:
            m_current += 1;
            add(u"N");
            break;
        case 'P':
            pRule();
            break;
        case 'Q':
            single(u'Q', u"K");
            break;
        case 'R':
            rRule();
            break;
        case 'S':
            sRule();
            break;
        case 'T':
            tRule();
            break;
        case 'V':
            single(u'V', u"F");
            break;
        case 'W':
            wRule();
            break;
        case 'X':
            xRule();
            break;
        case 'Z':
            zRule();
            break;
        default:
            m_current += 1;
            break;
        }
    }
}

void MetaphoneCoder::vowelRule()
{
    // Every initial vowel codes as A; other vowels are silent.
    if (m_current == 1)
        add(u"A");
    m_current += 1;
}

void MetaphoneCoder::cRule()
{
    const qsizetype c = m_current;

    // Various Germanic ("bacher", "macher"), not "-achi-", "-ache-".
    if (c > 2 && !vowel(c - 2) && stringAt(c - 1, 3, {u"ACH"})
        && (!isAt(c + 2, u'I')
            && (!isAt(c + 2, u'E') || stringAt(c - 2, 6, {u"BACHER", u"MACHER"})))) {
        add(u"K");
        m_current += 2;
        return;
    }

    // "Caesar".
    if (c == 1 && stringAt(c, 6, {u"CAESAR"})) {
        add(u"S");
        m_current += 2;
        return;
    }

    // Italian "chianti".
    if (stringAt(c, 4, {u"CHIA"})) {
        add(u"K");
        m_current += 2;
        return;
    }

    if (stringAt(c, 2, {u"CH"})) {
        // "Michael".
        if (c > 1 && stringAt(c, 4, {u"CHAE"})) {
            add(u"K", u"X");
            m_current += 2;
            return;
        }

        // Greek roots at the start ("chemistry", "chorus"), not "chore".
        if (c == 1
            && (stringAt(c + 1, 5, {u"HARAC", u"HARIS"})
                || stringAt(c + 1, 3, {u"HOR", u"HYM", u"HIA", u"HEM"}))
            && !stringAt(1, 5, {u"CHORE"})) {
            add(u"K");
            m_current += 2;
            return;
        }

        // Germanic, Greek or otherwise CH for the KH sound: "architect" but
        // not "arch", "orchestra", "orchid"; "wachtler", "wechsler" but not
        // "tichner".
        if (germanicPrefix()
            || stringAt(c - 2, 6, {u"ORCHES", u"ARCHIT", u"ORCHID"})
            || stringAt(c + 2, 1, {u"T", u"S"})
            || ((stringAt(c - 1, 1, {u"A", u"O", u"U", u"E"}) || c == 1)
                && stringAt(c + 2, 1,
                            {u"L", u"R", u"N", u"M", u"B", u"H", u"F", u"V", u"W", u" "}))) {
            add(u"K");
        } else if (c > 1) {
            if (stringAt(1, 2, {u"MC"}))
                add(u"K"); // "McHugh"
            else
                add(u"X", u"K");
        } else {
            add(u"X");
        }
        m_current += 2;
        return;
    }

    // "Czerny", but not "-wicz".
    if (stringAt(c, 2, {u"CZ"}) && !stringAt(c - 2, 4, {u"WICZ"})) {
        add(u"S", u"X");
        m_current += 2;
        return;
    }

    // "Focaccia".
    if (stringAt(c + 1, 3, {u"CIA"})) {
        add(u"X");
        m_current += 3;
        return;
    }

    // Double C, but not "McClellan".
    if (stringAt(c, 2, {u"CC"}) && !(c == 2 && isAt(1, u'M'))) {
        // "Bellocchio" but not "bacchus".
        if (stringAt(c + 2, 1, {u"I", u"E", u"H"}) && !stringAt(c + 2, 2, {u"HU"})) {
            // "Accident", "accede", "succeed".
            if ((c == 2 && isAt(c - 1, u'A')) || stringAt(c - 1, 5, {u"UCCEE", u"UCCES"}))
                add(u"KS");
            else
                add(u"X"); // "bacci", "bertucci" and other Italian
            m_current += 3;
        } else {
            // Pierce's rule.
            add(u"K");
            m_current += 2;
        }
        return;
    }

    if (stringAt(c, 2, {u"CK", u"CG", u"CQ"})) {
        add(u"K");
        m_current += 2;
        return;
    }

    if (stringAt(c, 2, {u"CI", u"CE", u"CY"})) {
        // Italian against English.
        if (stringAt(c, 3, {u"CIO", u"CIE", u"CIA"}))
            add(u"S", u"X");
        else
            add(u"S");
        m_current += 2;
        return;
    }

    add(u"K");
    // Names written apart: "mac caffrey", "mac gregor".
    if (stringAt(c + 1, 2, {u" C", u" Q", u" G"}))
        m_current += 3;
    else if (stringAt(c + 1, 1, {u"C", u"K", u"Q"}) && !stringAt(c + 1, 2, {u"CE", u"CI"}))
        m_current += 2;
    else
        m_current += 1;
}

void MetaphoneCoder::dRule()
{
    const qsizetype c = m_current;
    if (stringAt(c, 2, {u"DG"})) {
        if (stringAt(c + 2, 1, {u"I", u"E", u"Y"})) {
            add(u"J"); // "edge"
            m_current += 3;
        } else {
            add(u"TK"); // "edgar"
            m_current += 2;
        }
        return;
    }
    if (stringAt(c, 2, {u"DT", u"DD"})) {
        add(u"T");
        m_current += 2;
        return;
    }
    add(u"T");
    m_current += 1;
}

void MetaphoneCoder::gRule()
{
    const qsizetype c = m_current;

    if (isAt(c + 1, u'H')) {
        if (c > 1 && !vowel(c - 1)) {
            add(u"K");
            m_current += 2;
            return;
        }

        // At the start: "ghislane", "ghiradelli", "ghost".
        if (c == 1) {
            if (isAt(c + 2, u'I'))
                add(u"J");
            else
                add(u"K");
            m_current += 2;
            return;
        }

        // Parker's rule, with further refinements: "hugh", "bough", "broughton".
        if ((c > 2 && stringAt(c - 2, 1, {u"B", u"H", u"D"}))
            || (c > 3 && stringAt(c - 3, 1, {u"B", u"H", u"D"}))
            || (c > 4 && stringAt(c - 4, 1, {u"B", u"H"}))) {
            m_current += 2;
            return;
        }

        // "Laugh", "McLaughlin", "cough", "gough", "rough", "tough".
        if (c > 3 && isAt(c - 1, u'U') && stringAt(c - 3, 1, {u"C", u"G", u"L", u"R", u"T"}))
            add(u"F");
        else if (c > 1 && !isAt(c - 1, u'I'))
            add(u"K");
        m_current += 2;
        return;
    }

    if (isAt(c + 1, u'N')) {
        if (c == 2 && vowel(1) && !m_slavoGermanic) {
            add(u"KN", u"N");
        } else if (!stringAt(c + 2, 2, {u"EY"}) && !isAt(c + 1, u'Y') && !m_slavoGermanic) {
            // Not "cagney".
            add(u"N", u"KN");
        } else {
            add(u"KN");
        }
        m_current += 2;
        return;
    }

    // "Tagliaro".
    if (stringAt(c + 1, 2, {u"LI"}) && !m_slavoGermanic) {
        add(u"KL", u"L");
        m_current += 2;
        return;
    }

    // -ges-, -gep-, -gel-, -gie- and the like at the start.
    if (c == 1
        && (isAt(c + 1, u'Y')
            || stringAt(c + 1, 2,
                        {u"ES", u"EP", u"EB", u"EL", u"EY", u"IB", u"IL", u"IN", u"IE", u"EI",
                         u"ER"}))) {
        add(u"K", u"J");
        m_current += 2;
        return;
    }

    // -ger-, -gy-.
    if ((stringAt(c + 1, 2, {u"ER"}) || isAt(c + 1, u'Y'))
        && !stringAt(1, 6, {u"DANGER", u"RANGER", u"MANGER"})
        && !stringAt(c - 1, 1, {u"E", u"I"})
        && !stringAt(c - 1, 3, {u"RGY", u"OGY"})) {
        add(u"K", u"J");
        m_current += 2;
        return;
    }

    // Italian: "biaggi".
    if (stringAt(c + 1, 1, {u"E", u"I", u"Y"}) || stringAt(c - 1, 4, {u"AGGI", u"OGGI"})) {
        if (germanicPrefix() || stringAt(c + 1, 2, {u"ET"}))
            add(u"K"); // obviously Germanic
        else if (stringAt(c + 1, 4, {u"IER "}))
            add(u"J"); // always soft in a French ending
        else
            add(u"J", u"K");
        m_current += 2;
        return;
    }

    single(u'G', u"K");
}

void MetaphoneCoder::hRule()
{
    const qsizetype c = m_current;
    // Kept only first or after a vowel, and before a vowel; skips "HH" too.
    if ((c == 1 || vowel(c - 1)) && vowel(c + 1)) {
        add(u"H");
        m_current += 2;
    } else {
        m_current += 1;
    }
}

void MetaphoneCoder::jRule()
{
    const qsizetype c = m_current;

    // Obviously Spanish: "jose", "san jacinto".
    if (stringAt(c, 4, {u"JOSE"}) || stringAt(1, 4, {u"SAN "})) {
        if ((c == 1 && isAt(c + 4, u' ')) || stringAt(1, 4, {u"SAN "}))
            add(u"H");
        else
            add(u"J", u"H");
        m_current += 1;
        return;
    }

    if (c == 1 && !stringAt(c, 4, {u"JOSE"})) {
        add(u"J", u"A"); // "Yankelovich" against "Jankelowicz"
    } else if (vowel(c - 1) && !m_slavoGermanic && (isAt(c + 1, u'A') || isAt(c + 1, u'O'))) {
        add(u"J", u"H"); // Spanish "bajador"
    } else if (c == m_length) {
        add(u"J", u" ");
    } else if (!stringAt(c + 1, 1, {u"L", u"T", u"K", u"S", u"N", u"M", u"B", u"Z"})
               && !stringAt(c - 1, 1, {u"S", u"K", u"L"})) {
        add(u"J");
    }

    m_current += isAt(c + 1, u'J') ? 2 : 1;
}

void MetaphoneCoder::lRule()
{
    const qsizetype c = m_current;
    const qsizetype L = m_length;
    if (isAt(c + 1, u'L')) {
        // Spanish: "cabrillo", "gallegos".
        if ((c == L - 2 && stringAt(c - 1, 4, {u"ILLO", u"ILLA", u"ALLE"}))
            || ((stringAt(L - 1, 2, {u"AS", u"OS"}) || stringAt(L, 1, {u"A", u"O"}))
                && stringAt(c - 1, 4, {u"ALLE"}))) {
            add(u"L", u" ");
            m_current += 2;
            return;
        }
        m_current += 2;
    } else {
        m_current += 1;
    }
    add(u"L");
}

void MetaphoneCoder::mRule()
{
    const qsizetype c = m_current;
    // "Dumb", "thumb", "-mber".
    if ((stringAt(c - 1, 3, {u"UMB"}) && (c + 1 == m_length || stringAt(c + 2, 2, {u"ER"})))
        || isAt(c + 1, u'M'))
        m_current += 2;
    else
        m_current += 1;
    add(u"M");
}

void MetaphoneCoder::pRule()
{
    const qsizetype c = m_current;
    if (isAt(c + 1, u'H')) {
        add(u"F");
        m_current += 2;
        return;
    }
    // Also "campbell", "raspberry".
    m_current += stringAt(c + 1, 1, {u"P", u"B"}) ? 2 : 1;
    add(u"P");
}

void MetaphoneCoder::rRule()
{
    const qsizetype c = m_current;
    // French "rogier", but not "hochmeier".
    if (c == m_length && !m_slavoGermanic && stringAt(c - 2, 2, {u"IE"})
        && !stringAt(c - 4, 2, {u"ME", u"MA"}))
        add(u"", u"R");
    else
        add(u"R");
    m_current += isAt(c + 1, u'R') ? 2 : 1;
}

void MetaphoneCoder::sRule()
{
    const qsizetype c = m_current;

    // "Island", "isle", "carlisle", "carlysle".
    if (stringAt(c - 1, 3, {u"ISL", u"YSL"})) {
        m_current += 1;
        return;
    }

    // "Sugar-".
    if (c == 1 && stringAt(c, 5, {u"SUGAR"})) {
        add(u"X", u"S");
        m_current += 1;
        return;
    }

    if (stringAt(c, 2, {u"SH"})) {
        // Germanic.
        if (stringAt(c + 1, 4, {u"HEIM", u"HOEK", u"HOLM", u"HOLZ"}))
            add(u"S");
        else
            add(u"X");
        m_current += 2;
        return;
    }

    // Italian and Armenian.
    if (stringAt(c, 3, {u"SIO", u"SIA"}) || stringAt(c, 4, {u"SIAN"})) {
        if (!m_slavoGermanic)
            add(u"S", u"X");
        else
            add(u"S");
        m_current += 3;
        return;
    }

    // German and anglicised names ("smith" matches "schmidt", "snider"
    // matches "schneider"); -sz- in Slavic languages, though Hungarian says S.
    if ((c == 1 && stringAt(c + 1, 1, {u"M", u"N", u"L", u"W"})) || stringAt(c + 1, 1, {u"Z"})) {
        add(u"S", u"X");
        m_current += stringAt(c + 1, 1, {u"Z"}) ? 2 : 1;
        return;
    }

    if (stringAt(c, 2, {u"SC"})) {
        // Schlesinger's rule.
        if (isAt(c + 2, u'H')) {
            // Dutch origin: "school", "schooner".
            if (stringAt(c + 3, 2, {u"OO", u"ER", u"EN", u"UY", u"ED", u"EM"})) {
                // "Schermerhorn", "schenker".
                if (stringAt(c + 3, 2, {u"ER", u"EN"}))
                    add(u"X", u"SK");
                else
                    add(u"SK");
            } else if (c == 1 && !vowel(4) && !isAt(4, u'W')) {
                add(u"X", u"S");
            } else {
                add(u"X");
            }
            m_current += 3;
            return;
        }

        if (stringAt(c + 2, 1, {u"I", u"E", u"Y"}))
            add(u"S");
        else
            add(u"SK");
        m_current += 3;
        return;
    }

    // French: "resnais", "artois".
    if (c == m_length && stringAt(c - 2, 2, {u"AI", u"OI"}))
        add(u"", u"S");
    else
        add(u"S");
    m_current += stringAt(c + 1, 1, {u"S", u"Z"}) ? 2 : 1;
}

void MetaphoneCoder::tRule()
{
    const qsizetype c = m_current;

    if (stringAt(c, 4, {u"TION"}) || stringAt(c, 3, {u"TIA", u"TCH"})) {
        add(u"X");
        m_current += 3;
        return;
    }

    if (stringAt(c, 2, {u"TH"}) || stringAt(c, 3, {u"TTH"})) {
        // "Thomas", "thames", or Germanic.
        if (stringAt(c + 2, 2, {u"OM", u"AM"}) || germanicPrefix())
            add(u"T");
        else
            add(u"0", u"T");
        m_current += 2;
        return;
    }

    m_current += stringAt(c + 1, 1, {u"T", u"D"}) ? 2 : 1;
    add(u"T");
}

void MetaphoneCoder::wRule()
{
    const qsizetype c = m_current;

    // Also in the middle of a word.
    if (stringAt(c, 2, {u"WR"})) {
        add(u"R");
        m_current += 2;
        return;
    }

    if (c == 1 && (vowel(c + 1) || stringAt(c, 2, {u"WH"}))) {
        if (vowel(c + 1))
            add(u"A", u"F"); // "Wasserman" matches "Vasserman"
        else
            add(u"A"); // "Uomo" matches "Womo"
    }

    // "Arnow" matches "Arnoff".
    if ((c == m_length && vowel(c - 1))
        || stringAt(c - 1, 5, {u"EWSKI", u"EWSKY", u"OWSKI", u"OWSKY"})
        || stringAt(1, 3, {u"SCH"})) {
        add(u"", u"F");
        m_current += 1;
        return;
    }

    // Polish: "filipowicz".
    if (stringAt(c, 4, {u"WICZ", u"WITZ"})) {
        add(u"TS", u"FX");
        m_current += 4;
        return;
    }

    m_current += 1;
}

void MetaphoneCoder::xRule()
{
    const qsizetype c = m_current;
    // French: "breaux".
    if (!(c == m_length
          && (stringAt(c - 3, 3, {u"IAU", u"EAU"}) || stringAt(c - 2, 2, {u"AU", u"OU"}))))
        add(u"KS");
    m_current += stringAt(c + 1, 1, {u"C", u"X"}) ? 2 : 1;
}

void MetaphoneCoder::zRule()
{
    const qsizetype c = m_current;
    // Chinese pinyin: "zhao".
    if (isAt(c + 1, u'H')) {
        add(u"J");
        m_current += 2;
        return;
    }
    if (stringAt(c + 1, 2, {u"ZO", u"ZI", u"ZA"})
        || (m_slavoGermanic && c > 1 && !isAt(c - 1, u'T')))
        add(u"S", u"TS");
    else
        add(u"S");
    m_current += isAt(c + 1, u'Z') ? 2 : 1;
}

} // namespace

void Metaphone(QStringView text, QString &primary, QString &alternate)
{
    if (text.isEmpty()) {
        primary.clear();
        alternate.clear();
        return;
    }
    MetaphoneCoder coder(text);
    coder.code();
    // Reuses the capacity the callers' texts already have.
    primary.resize(0);
    primary.append(coder.primary());
    alternate.resize(0);
    alternate.append(coder.alternate());
}

} // namespace StringFunctions
