#include "common/StyledTextLineBreaker.h"

#include "common/LineEnds.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "common/TextMeasurer.h"
#include "common/Values.h"

#include <algorithm>
#include <optional>

// How a line is made (the decisions every caller sees):
//
// Each step takes the first run. Its first line (up to the first LF) is the
// next piece. When the width of the pieces before it plus its own width is
// less than the line's width, the piece fits: the run loses that line (and
// is removed when nothing follows it); an LF ends the line, otherwise the
// next run continues it. An empty first line always fits.
//
// Otherwise the line wraps inside this run. The run's first line with its LF
// is taken and split at every space into words; words are placed, each
// followed by one space, as long as the next word would still fit after them
// (at least one is placed). When the one placed word with its space does not
// fit: after earlier pieces it moves back to the run, space included, and
// the piece stays empty; on an empty line it is cut after the longest front
// part (one character at least) that one more character would make too
// wide, and the rest moves back, space included; an empty word there (the
// line starts with a space) makes the piece that space. Words not placed go
// back in front of the rest of the run.
//
// The words moved back with their space are why the text being broken is
// "text[a, b) + spaces + text[b, end)": the spaces put back always stand at
// one place, after the word that moved.
//
// Most decisions are settled from a few measured prefixes, on the grounds
// that a text is never narrower than its beginning. That does not hold where
// characters are shaped with their neighbours: a letter that joins the next
// one takes a narrower form (Arabic, Syriac, N'Ko, Mongolian, ...), a mark
// drawn alone on a placeholder loses it once something follows, two regional
// indicators become one flag, conjoining jamo one syllable, and joiners and
// other format characters change how their neighbours are drawn. A run
// holding such characters, and a step whose measurements show a longer
// prefix narrower than a shorter one, decide every question by the very
// widths the rules name: the whole first line, the placed words and the next
// word, the cut found character by character.

namespace {

// Texts up to this length keep their measured widths (words, mostly).
constexpr qsizetype kCachedLength = 48;
// Prefixes longer than this are measured in growing parts first.
constexpr qsizetype kDirectLength = 2048;

int truncated(double width)
{
    return Values::ToInt32(width);
}

// Whether a character is drawn together with its neighbours, so that a text
// ending in it may be wider than the same text with more after it.
bool shapedWithNeighbours(char32_t c)
{
    if (c < 0x0300)
        return false;
    if (QChar::isMark(c) || QChar::category(c) == QChar::Other_Format)
        return true;
    const QChar::JoiningType joining = QChar::joiningType(c);
    if (joining != QChar::Joining_None && joining != QChar::Joining_Transparent)
        return true;
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF)
           || (c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= 0x1F3FB && c <= 0x1F3FF);
}

} // namespace

// --- The text being broken

QChar StyledTextLineBreaker::Cursor::At(qsizetype i) const
{
    const qsizetype head = b - a;
    if (i < head)
        return text.at(a + i);
    if (i < head + inserted)
        return u' ';
    return text.at(b + (i - head - inserted));
}

QString StyledTextLineBreaker::Cursor::Mid(qsizetype from, qsizetype to) const
{
    QString out;
    if (to <= from)
        return out;
    out.reserve(to - from);
    const qsizetype head = b - a;
    if (from < head)
        out += QStringView(text).mid(a + from, std::min(to, head) - from);
    const qsizetype s0 = std::max(from, head);
    const qsizetype s1 = std::min(to, head + inserted);
    if (s1 > s0)
        out += QString(s1 - s0, u' ');
    const qsizetype t0 = std::max(from, head + inserted);
    if (to > t0)
        out += QStringView(text).mid(b + (t0 - head - inserted), to - t0);
    return out;
}

qsizetype StyledTextLineBreaker::Cursor::FirstLf() const
{
    const auto it = std::lower_bound(lfs.begin(), lfs.end(), a);
    if (it == lfs.end())
        return -1;
    if (*it < b)
        return *it - a;
    return (b - a) + inserted + (*it - b);
}

qsizetype StyledTextLineBreaker::Cursor::NextSpace(qsizetype from, qsizetype limit) const
{
    const qsizetype head = b - a;
    if (from < head) {
        const auto it = std::lower_bound(spaces.begin(), spaces.end(), a + from);
        if (it != spaces.end() && *it < b)
            return std::min(*it - a, limit);
        from = head;
    }
    if (from < head + inserted)
        return std::min(from, limit);
    const auto it = std::lower_bound(spaces.begin(), spaces.end(), b + (from - head - inserted));
    if (it == spaces.end())
        return limit;
    return std::min(head + inserted + (*it - b), limit);
}

qsizetype StyledTextLineBreaker::Cursor::NextBoundary(qsizetype pos) const
{
    if (pos + 1 < Length() && At(pos).isHighSurrogate() && At(pos + 1).isLowSurrogate())
        return pos + 2;
    return pos + 1;
}

qsizetype StyledTextLineBreaker::Cursor::Boundary(qsizetype pos) const
{
    if (pos > 0 && pos < Length() && At(pos).isLowSurrogate() && At(pos - 1).isHighSurrogate())
        return pos + 1;
    return pos;
}

void StyledTextLineBreaker::Cursor::ConsumeFront(qsizetype n)
{
    const qsizetype head = b - a;
    if (n <= head) {
        a += n;
        return;
    }
    n -= head;
    a = b;
    if (n <= inserted) {
        inserted -= n;
        return;
    }
    n -= inserted;
    inserted = 0;
    a = b = b + n;
}

void StyledTextLineBreaker::Cursor::InsertSpaceAt(qsizetype pos)
{
    if (inserted == 0) {
        b = a + pos;
        inserted = 1;
        return;
    }
    if (pos == b - a) {
        ++inserted;
        return;
    }
    // The rules never put spaces back at two places; should they, the text
    // is simply copied.
    Reset(Mid(0, Length()));
    b = pos;
    inserted = 1;
}

void StyledTextLineBreaker::Cursor::Reset(const QString &newText)
{
    text = newText;
    a = b = inserted = 0;
    spaces.clear();
    lfs.clear();
    shaped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u' ') {
            spaces.push_back(i);
        } else if (c == u'\n') {
            lfs.push_back(i);
        } else if (!shaped && c.unicode() >= 0x0300) {
            char32_t ucs4 = c.unicode();
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ucs4 = QChar::surrogateToUcs4(c, text.at(i + 1));
            shaped = shapedWithNeighbours(ucs4);
        }
    }
}

// --- One step: what the breaker knows about the first run while it decides

class StyledTextLineBreaker::Step
{
public:
    struct Word
    {
        qsizetype start = 0;
        qsizetype end = 0; // the last word of the taken line ends after its LF
    };

    Step(StyledTextLineBreaker &breaker, Cursor &cursor, Style &style, qint64 room,
         qsizetype takenEnd)
        : m_breaker(breaker), m_cursor(cursor), m_style(style), m_room(room), m_takenEnd(takenEnd),
          m_exact(cursor.shaped)
    {
    }

    const Word &WordAt(qsizetype k)
    {
        while (qsizetype(m_words.size()) <= k) {
            const qsizetype start = m_words.empty() ? 0 : m_words.back().end + 1;
            m_words.push_back({start, m_cursor.NextSpace(start, m_takenEnd)});
        }
        return m_words[size_t(k)];
    }
    // Whether another word follows word k in the taken line.
    bool HasNext(qsizetype k) { return WordAt(k).end < m_takenEnd; }

    // Width of the first n characters of the run's text, the fraction dropped.
    int PrefixWidth(qsizetype n)
    {
        for (const auto &[length, width] : m_known) {
            if (length == n)
                return width;
        }
        const int width = truncated(m_breaker.width(m_style, m_cursor.Mid(0, n)));
        // A longer prefix narrower than a shorter one: the bounds below do
        // not hold for this text, and every later question is measured.
        for (const auto &[length, known] : m_known) {
            if ((length < n && known > width) || (length > n && known < width))
                m_exact = true;
        }
        m_known.push_back({n, width});
        return width;
    }

    // Whether the first n characters are at least threshold wide. Bounds from
    // the prefixes measured so far settle most questions; otherwise prefixes
    // from guess on are measured, growing, until one reaches the threshold.
    bool PrefixReaches(qsizetype n, qint64 threshold, qsizetype guess)
    {
        if (threshold <= 0 || lower(n) >= threshold)
            return true;
        if (const auto up = upper(n); up && *up < threshold)
            return false;
        qsizetype q = std::min(guess, n);
        if (q >= n && n > kDirectLength)
            q = std::max<qsizetype>(2 * knownBelow(n), 1024);
        while (q < n) {
            q = m_cursor.Boundary(q);
            if (q >= n)
                break;
            const auto up = upper(q);
            if (!(up && *up < threshold) && PrefixWidth(q) >= threshold)
                return true;
            q += std::max<qsizetype>(q, 64);
        }
        return PrefixWidth(n) >= threshold;
    }

    // Whether the first line (length characters, more than none) is at least
    // as wide as the room. Word widths estimate where the line fills up, and
    // the prefix there is measured first.
    bool FirstLineReaches(qsizetype length)
    {
        if (m_room <= 0)
            return true;
        if (m_exact)
            return BeginningShowsReach(0, length) || PrefixWidth(length) >= m_room;
        return PrefixReaches(length, m_room, estimate(length));
    }

    // For text drawn together with its neighbours: whether a beginning of
    // the first `length` characters shows, without measuring them all, that
    // they reach the room. Characters are drawn together with a few
    // neighbours only, so a beginning that passes the room by more than any
    // drawing together at its end could take back shows that the whole is at
    // least as wide; beginnings end before a space where the text has one,
    // where nothing is drawn together. Measuring the whole of a long first
    // line for every line would cost the square of a paragraph's length.
    bool BeginningShowsReach(qsizetype from, qsizetype length)
    {
        if (length - from <= kDirectLength)
            return false;
        const qint64 em = std::max(m_style.font.pixelSize(), 1);
        const qint64 threshold = m_room + std::max<qint64>(m_room, 8 * em);
        for (qsizetype q = from + 256; q < length; q = from + 2 * (q - from)) {
            qsizetype end = m_cursor.NextSpace(q, length);
            if (end >= length)
                end = m_cursor.Boundary(q);
            if (end >= length)
                break;
            if (truncated(m_breaker.width(m_style, m_cursor.Mid(from, end))) >= threshold)
                return true;
            q = end;
        }
        return false;
    }

    // Whether word k with its space, followed by the next word, reaches the
    // room: the fill's test.
    bool NextWordReaches(qsizetype k)
    {
        const qsizetype placed = WordAt(k).end + 1;
        if (m_exact) {
            const Word next = WordAt(k + 1);
            const int placedWidth = PrefixWidth(placed);
            return qint64(placedWidth) + wordWidth(next) >= m_room;
        }
        const int lo = lower(placed);
        if (lo >= m_room)
            return true;
        const Word next = WordAt(k + 1);
        int nextWidth = 0;
        if (next.end - next.start <= kCachedLength) {
            nextWidth = truncated(m_breaker.cachedWidth(m_style, m_cursor.Mid(next.start, next.end)));
        } else {
            std::optional<int> exact;
            if (textReaches(next.start, next.end, m_room - lo, exact))
                return true;
            nextWidth = *exact;
        }
        const qint64 threshold = m_room - nextWidth;
        if (!settled(placed, threshold)) {
            // A longer prefix expected to stay just below the threshold
            // settles this test and most of the following ones at once.
            const qsizetype j = lastEstimatedBelow(double(threshold) - 2);
            if (j > k && HasNext(j))
                PrefixWidth(WordAt(j).end + 1);
        }
        return PrefixReaches(placed, threshold, placed);
    }

    // Whether the first word with its space alone reaches the room.
    bool FirstWordReaches()
    {
        if (m_exact) {
            // The word with the space the rules put after it, which the
            // text holds unless the word ends the taken line.
            if (HasNext(0))
                return PrefixWidth(WordAt(0).end + 1) >= m_room;
            const Word word = WordAt(0);
            return BeginningShowsReach(0, word.end)
                || truncated(m_breaker.width(m_style, m_cursor.Mid(0, word.end) + u' ')) >= m_room;
        }
        // Without another word, the first word is the whole taken line: it
        // begins with the first line, which reaches the room.
        if (!HasNext(0))
            return true;
        const qsizetype placed = WordAt(0).end + 1;
        return PrefixReaches(placed, m_room, placed);
    }

    // Where a first word too wide for an empty line is cut: after the
    // shortest front part (one character at least) such that one character
    // more reaches the room, or before its space.
    qsizetype CutPosition()
    {
        const qsizetype end = WordAt(0).end;
        if (m_exact) {
            // Character by character, as the rules go.
            qsizetype pos = m_cursor.NextBoundary(0);
            while (pos < end) {
                const qsizetype next = m_cursor.NextBoundary(pos);
                if (PrefixWidth(next) >= m_room)
                    break;
                pos = next;
            }
            return std::min(pos, end);
        }
        auto reachesAfterNext = [&](qsizetype pos) {
            if (pos >= end)
                return true;
            const qsizetype next = m_cursor.NextBoundary(pos);
            return PrefixReaches(next, m_room, next);
        };
        qsizetype lo = m_cursor.NextBoundary(0);
        if (reachesAfterNext(lo))
            return std::min(lo, end);
        qsizetype hi = end;
        while (m_cursor.NextBoundary(lo) < hi) {
            qsizetype mid = m_cursor.Boundary(lo + (hi - lo) / 2);
            if (mid <= lo)
                mid = m_cursor.NextBoundary(lo);
            if (mid >= hi)
                break;
            if (reachesAfterNext(mid))
                hi = mid;
            else
                lo = mid;
        }
        return hi;
    }

    // Measures the prefix up to the last word expected to be followed by
    // one more: its width bounds every earlier test of the fill from above
    // and the next one from below, so that most tests need no measuring.
    void MeasureBeforeEstimate()
    {
        const qsizetype k = m_fillEstimate - 1;
        if (k >= 0 && HasNext(k) && WordAt(k).end + 1 <= kDirectLength)
            PrefixWidth(WordAt(k).end + 1);
    }

private:
    // The widest prefix known not to be longer than n (widths never go down
    // as a text grows, and are never negative).
    int lower(qsizetype n) const
    {
        int best = 0;
        for (const auto &[length, width] : m_known) {
            if (length <= n)
                best = std::max(best, width);
        }
        return best;
    }
    std::optional<int> upper(qsizetype n) const
    {
        std::optional<int> best;
        for (const auto &[length, width] : m_known) {
            if (length >= n && (!best || width < *best))
                best = width;
        }
        return best;
    }
    bool settled(qsizetype n, qint64 threshold) const
    {
        if (threshold <= 0 || lower(n) >= threshold)
            return true;
        const auto up = upper(n);
        return up && *up < threshold;
    }
    // The last word whose estimated width with everything before it stays
    // below width; -1 when there is none.
    qsizetype lastEstimatedBelow(double width) const
    {
        qsizetype last = -1;
        for (size_t k = 0; k < m_estimated.size() && m_estimated[k] < width; ++k)
            last = qsizetype(k);
        return last;
    }
    qsizetype knownBelow(qsizetype n) const
    {
        qsizetype best = 0;
        for (const auto &[length, width] : m_known) {
            if (length <= n)
                best = std::max(best, length);
        }
        return best;
    }

    // Width of a word as the rules measure it (its LF included when it ends
    // the taken line), the fraction dropped.
    int wordWidth(const Word &word)
    {
        const QString text = m_cursor.Mid(word.start, word.end);
        return truncated(word.end - word.start <= kCachedLength ? m_breaker.cachedWidth(m_style, text)
                                                                : m_breaker.width(m_style, text));
    }

    // Whether the text from..to is at least threshold wide, measured in
    // growing parts; exact is set when the whole was measured.
    bool textReaches(qsizetype from, qsizetype to, qint64 threshold, std::optional<int> &exact)
    {
        if (threshold <= 0)
            return true;
        for (qsizetype q = from + 256; q < to; q = from + 2 * (q - from)) {
            q = m_cursor.Boundary(q);
            if (q >= to)
                break;
            if (truncated(m_breaker.width(m_style, m_cursor.Mid(from, q))) >= threshold)
                return true;
        }
        exact = truncated(m_breaker.width(m_style, m_cursor.Mid(from, to)));
        return *exact >= threshold;
    }

    double averageCharWidth() const
    {
        if (m_style.measuredChars > 0 && m_style.measuredWidth > 0)
            return m_style.measuredWidth / double(m_style.measuredChars);
        return std::max(1.0, m_style.font.pixelSize() / 2.0);
    }

    // A prefix of the first line at which the line is expected to reach the
    // room, from the widths of its words; the whole line when it is expected
    // to fit. Also notes the word after which the fill is expected to stop.
    qsizetype estimate(qsizetype length)
    {
        const double space = m_breaker.cachedWidth(m_style, QStringLiteral(" "));
        const double room = double(m_room);
        double placed = 0; // estimated width of the words so far, each with its space
        for (qsizetype k = 0;; ++k) {
            const Word word = WordAt(k);
            const qsizetype chars = word.end - word.start;
            if (chars > kCachedLength) {
                const double average = averageCharWidth();
                if (placed + average * double(chars) >= room) {
                    if (m_fillEstimate < 0 && k > 0)
                        m_fillEstimate = k - 1;
                    const auto guess = qsizetype((room - placed) / average * 1.25) + 8;
                    return std::min(length, m_cursor.Boundary(word.start + std::min(chars, guess)));
                }
                placed += average * double(chars) + space;
                m_estimated.push_back(placed);
            } else {
                const double width =
                    m_breaker.cachedWidth(m_style, m_cursor.Mid(word.start, word.end));
                if (m_fillEstimate < 0 && k > 0 && placed + width >= room)
                    m_fillEstimate = k - 1;
                placed += width + space;
                m_estimated.push_back(placed);
            }
            if (placed >= room) {
                // Word k with its space already fills the room, so the next
                // word cannot follow it.
                if (m_fillEstimate < 0)
                    m_fillEstimate = k;
                return std::min(length, HasNext(k) ? word.end + 1 : word.end);
            }
            if (!HasNext(k))
                return length;
        }
    }

    StyledTextLineBreaker &m_breaker;
    Cursor &m_cursor;
    Style &m_style;
    const qint64 m_room;
    const qsizetype m_takenEnd;
    std::vector<Word> m_words;
    std::vector<std::pair<qsizetype, int>> m_known; // prefix length, width
    std::vector<double> m_estimated; // estimated width up to each word and its space
    qsizetype m_fillEstimate = -1;
    // Every question measured as the rules put it (see the top of the file).
    bool m_exact = false;
};

// --- The breaker

StyledTextLineBreaker::StyledTextLineBreaker(const QList<FormattedTextRunPtr> &runs)
    : m_runs(runs)
{
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        if (!m_runs.at(i))
            throw NilObjectException(
                QStringLiteral("StyledTextDrawing: run %1 of the text is nil.").arg(i));
    }
}

StyledTextLineBreaker::~StyledTextLineBreaker() = default;

StyledTextLineBreaker::Cursor &StyledTextLineBreaker::current()
{
    if (m_cursorIndex != m_index) {
        m_cursor = Cursor();
        m_cursor.run = m_runs.at(m_index);
        m_cursor.Reset(LineEnds::ToLf(m_cursor.run->Text));
        m_cursor.style = styleFor(*m_cursor.run);
        m_cursorIndex = m_index;
    }
    return m_cursor;
}

int StyledTextLineBreaker::styleFor(const FormattedTextRun &run)
{
    const bool reduced = run.Superscript || run.Subscript;
    const QString key = QString::number(run.TextSize) + u'/' + QChar(u'0' + run.Bold)
                        + QChar(u'0' + run.Italic) + QChar(u'0' + run.Underline)
                        + QChar(u'0' + reduced) + u'/' + run.TextFont;
    const auto found = m_styleIndex.constFind(key);
    if (found != m_styleIndex.constEnd())
        return *found;
    DrawnSection piece;
    piece.SetFrom(&run);
    Style style;
    style.font = piece.Font();
    m_styles.push_back(std::move(style));
    const int index = int(m_styles.size() - 1);
    m_styleIndex.insert(key, index);
    return index;
}

double StyledTextLineBreaker::width(Style &style, const QString &text)
{
    const double w = TextMeasurer::Current().StringWidth(style.font, text);
    style.measuredWidth += w;
    style.measuredChars += text.size();
    return w;
}

double StyledTextLineBreaker::cachedWidth(Style &style, const QString &text)
{
    if (text.size() > kCachedLength)
        return width(style, text);
    const auto it = style.widths.constFind(text);
    if (it != style.widths.constEnd())
        return *it;
    const double w = width(style, text);
    style.widths.insert(text, w);
    return w;
}

DrawnLine StyledTextLineBreaker::NextLine(int width)
{
    DrawnLine line;
    int x = 0; // width of the pieces placed so far
    bool firstStep = true;
    while (m_index < m_runs.size()) {
        // A cancel request may cut a line short but never leaves it empty.
        if (!firstStep && ReaderHooks::UserCancelled())
            break;
        firstStep = false;

        Cursor &c = current();
        Style &style = m_styles[size_t(c.style)];
        auto piece = std::make_shared<DrawnSection>();
        piece->SetFrom(c.run.get());
        piece->m_font = style.font;
        line.Sections.append(piece);

        const qsizetype length = c.Length();
        const qsizetype lf = c.FirstLf();
        const qsizetype firstLength = lf < 0 ? length : lf;
        Step step(*this, c, style, qint64(width) - x, lf < 0 ? length : lf + 1);

        int firstWidth = 0;
        if (firstLength == 0) {
            // An empty first line fits even where there is no room at all.
            firstWidth = truncated(cachedWidth(style, QString()));
        } else if (step.FirstLineReaches(firstLength)) {
            wrap(step, c, *piece, x);
            break;
        } else {
            firstWidth = step.PrefixWidth(firstLength);
        }

        piece->SectionText = c.Mid(0, firstLength);
        const qsizetype afterLf = lf + 1; // 0 when there is no LF
        if (afterLf == 0 || afterLf == length)
            ++m_index;
        else
            c.ConsumeFront(afterLf);
        if (afterLf > 0)
            break;
        x += firstWidth;
    }
    return line;
}

void StyledTextLineBreaker::wrap(Step &step, Cursor &c, DrawnSection &piece, int x)
{
    step.MeasureBeforeEstimate();
    qsizetype count = 0;
    for (qsizetype k = 0;; ++k) {
        count = k + 1;
        if (!step.HasNext(k) || step.NextWordReaches(k))
            break;
    }

    const Step::Word first = step.WordAt(0);
    if (count == 1 && step.FirstWordReaches()) {
        if (x > 0) {
            // The word goes to the next line, its space with it.
            piece.SectionText.clear();
            c.InsertSpaceAt(first.end);
        } else if (first.end == 0) {
            // An empty word (the line starts with a space): the piece is
            // that space, which the line takes, so that every line takes
            // something however narrow the room.
            piece.SectionText = QStringLiteral(" ");
            c.ConsumeFront(step.HasNext(0) ? 1 : 0);
        } else {
            const qsizetype cut = step.CutPosition();
            piece.SectionText = c.Mid(0, cut);
            c.InsertSpaceAt(first.end);
            c.ConsumeFront(cut);
        }
        return;
    }

    const Step::Word last = step.WordAt(count - 1);
    piece.SectionText = c.Mid(0, last.end) + u' ';
    c.ConsumeFront(step.HasNext(count - 1) ? last.end + 1 : last.end);
}

void StyledTextLineBreaker::ApplyTo(QList<FormattedTextRunPtr> &runs) const
{
    runs.remove(0, std::min(m_index, runs.size()));
    if (m_cursorIndex == m_index && m_index < m_runs.size() && !runs.isEmpty())
        runs.first()->Text = m_cursor.Mid(0, m_cursor.Length());
}
