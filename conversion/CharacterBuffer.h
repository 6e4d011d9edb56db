#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

// A cursor over the text of one RTF group. The document's bytes are held
// once and shared: a group's buffer is a stretch of them, so reading a group
// nested at any depth copies nothing. The matching "}" of every "{" is found
// in one pass when the document buffer is made, which keeps GetSubSection
// from scanning a group again at each level.
class CharacterBuffer
{
public:
    // The whole document: each character of the text is one byte (ISO Latin
    // 1); a character beyond it becomes "?".
    explicit CharacterBuffer(const QString &text);
    explicit CharacterBuffer(const QByteArray &bytes);

    // The byte at the position, moving past it; -1 at the end.
    int GetNext() { return m_pos < m_end ? uchar(m_data[m_pos++]) : -1; }
    // The byte at the position without moving; -1 at the end.
    int Lookahead() const { return m_pos < m_end ? uchar(m_data[m_pos]) : -1; }
    // At the end of the text. (Named so because EOF is a C macro.)
    bool IsEOF() const { return m_pos >= m_end; }
    // Characters consumed, from the start of this buffer.
    qsizetype GetPosition() const { return m_pos - m_begin; }
    // Called just after the "{" that opens a group: the buffer of the group's
    // text, up to its matching "}" (a character after "\" never counts), and
    // this buffer moves past that "}". A group still open at the end takes
    // the rest of the text, and this buffer is then at its end.
    CharacterBuffer GetSubSection();

    // The text of this buffer, and the part of it from a position (as
    // GetPosition counts) to the end; ReadToEnd also moves to the end.
    QByteArrayView Text() const { return QByteArrayView(m_data + m_begin, m_end - m_begin); }
    QByteArrayView TextFrom(qsizetype position) const
    {
        return QByteArrayView(m_data + m_begin + position, m_pos - m_begin - position);
    }
    QByteArrayView ReadToEnd();

private:
    struct Shared
    {
        QByteArray bytes;
        // For the position just after each "{" byte, in order: where the
        // group it opens closes (the position of its "}"), or -1.
        std::vector<qsizetype> opens;
        std::vector<qsizetype> closes;
    };
    CharacterBuffer(std::shared_ptr<const Shared> shared, qsizetype begin, qsizetype end);
    static std::shared_ptr<const Shared> index(QByteArray bytes);
    qsizetype scanForClose(qsizetype start) const;

    std::shared_ptr<const Shared> m_shared;
    const char *m_data;
    qsizetype m_begin;
    qsizetype m_end;
    qsizetype m_pos;
};
