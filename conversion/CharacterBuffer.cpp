#include "conversion/CharacterBuffer.h"

#include <algorithm>
#include <utility>

CharacterBuffer::CharacterBuffer(const QString &text) : CharacterBuffer(text.toLatin1()) {}

CharacterBuffer::CharacterBuffer(const QByteArray &bytes)
    : CharacterBuffer(index(bytes), 0, bytes.size())
{
}

CharacterBuffer::CharacterBuffer(std::shared_ptr<const Shared> shared, qsizetype begin, qsizetype end)
    : m_shared(std::move(shared)), m_data(m_shared->bytes.constData()), m_begin(begin), m_end(end),
      m_pos(begin)
{
}

// A scan from just after any "{" pairs each "\" with the character after it
// exactly as a scan from the start of the text does: the "{" itself either is
// such a second character or stands alone. So one pass from the start can
// answer every group. Let depth(p) be the number of unpaired "{" minus "}"
// before position p; the group opened just before p closes at the first "}"
// that brings the depth below depth(p).
std::shared_ptr<const CharacterBuffer::Shared> CharacterBuffer::index(QByteArray bytes)
{
    auto shared = std::make_shared<Shared>();
    shared->bytes = std::move(bytes);
    const QByteArray &text = shared->bytes;
    const qsizetype n = text.size();
    const qsizetype braces = std::count(text.cbegin(), text.cend(), '{');
    shared->opens.reserve(size_t(braces));
    shared->closes.assign(size_t(braces), -1);

    // Groups waiting for their "}": index into opens and the depth after the
    // "{"; depths never fall from the bottom of the stack to its top.
    std::vector<std::pair<qsizetype, qsizetype>> waiting;
    qsizetype depth = 0;
    auto open = [&](qsizetype after) {
        waiting.emplace_back(qsizetype(shared->opens.size()), depth);
        shared->opens.push_back(after);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text.at(i);
        if (c == '\\') {
            if (i + 1 < n && text.at(i + 1) == '{')
                open(i + 2); // an escaped brace: the reader may still take it as one
            ++i;
        } else if (c == '{') {
            ++depth;
            open(i + 1);
        } else if (c == '}') {
            while (!waiting.empty() && waiting.back().second == depth) {
                shared->closes[size_t(waiting.back().first)] = i;
                waiting.pop_back();
            }
            --depth;
        }
    }
    return shared;
}

CharacterBuffer CharacterBuffer::GetSubSection()
{
    const qsizetype start = m_pos;
    const std::vector<qsizetype> &opens = m_shared->opens;
    const auto it = std::lower_bound(opens.begin(), opens.end(), start);
    qsizetype close = -1;
    if (it != opens.end() && *it == start)
        close = m_shared->closes[size_t(it - opens.begin())];
    else
        close = scanForClose(start);
    if (close < 0 || close >= m_end) {
        m_pos = m_end;
        return CharacterBuffer(m_shared, start, m_end);
    }
    m_pos = close + 1;
    return CharacterBuffer(m_shared, start, close);
}

// The rule itself, for a position that does not follow a "{" (the reader
// never asks for one): count braces from the position, a character after
// "\" not counted, until the depth reaches 0.
qsizetype CharacterBuffer::scanForClose(qsizetype start) const
{
    qsizetype depth = 1;
    for (qsizetype i = start; i < m_end; ++i) {
        const char c = m_data[i];
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i;
    }
    return -1;
}

QByteArrayView CharacterBuffer::ReadToEnd()
{
    const QByteArrayView rest(m_data + m_pos, m_end - m_pos);
    m_pos = m_end;
    return rest;
}
