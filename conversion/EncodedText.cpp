/*
 * Gathers decoded text piece by piece: consecutive bytes in one encoding share a piece, and
 * consecutive UTF-16 units share another. Every piece starts in pieceFor, where a change of
 * encoding (null meaning units) opens a new one. Decode joins the pieces and only then replaces
 * lone surrogates, so a pair split across two appends still counts as a pair.
 */
#include "conversion/EncodedText.h"

#include "conversion/RTFEncoding.h"

namespace {

constexpr qsizetype kFirstCapacity = 48;

// Each surrogate that is not half of a pair made U+FFFD.
void replaceLoneSurrogates(QString &text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        text[i] = QChar::ReplacementCharacter;
    }
}

} // namespace

EncodedText::Piece &EncodedText::pieceFor(const RTFEncoding *encoding)
{
    if (m_pieces.isEmpty() || m_pieces.back().encoding != encoding) {
        m_pieces.append(Piece{encoding, {}, {}});
        // Room for a run of words without growing it again and again.
        if (encoding)
            m_pieces.back().bytes.reserve(kFirstCapacity);
    }
    return m_pieces.back();
}

void EncodedText::AppendByte(const RTFEncoding *encoding, char byte)
{
    if (encoding)
        pieceFor(encoding).bytes.append(byte);
    else
        AppendUnit(char16_t(uchar(byte)));
}

void EncodedText::AppendUnit(char16_t unit)
{
    pieceFor(nullptr).units.append(QChar(unit));
}

void EncodedText::AppendUnits(QStringView units)
{
    if (!units.isEmpty())
        pieceFor(nullptr).units.append(units);
}

QString EncodedText::Decode() const
{
    // A single unit piece is decoded by copying it, with no joining.
    if (m_pieces.size() == 1 && !m_pieces.front().encoding) {
        QString text = m_pieces.front().units;
        replaceLoneSurrogates(text);
        return text;
    }
    QString text;
    for (const Piece &piece : m_pieces)
        text += piece.encoding ? piece.encoding->Decode(piece.bytes) : piece.units;
    replaceLoneSurrogates(text);
    return text;
}
