#pragma once

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

class RTFEncoding;

// Text of the RTF reader as it is taken: pieces of bytes, each in the
// encoding in which it was read, and pieces of UTF-16 units (Unicode escapes
// and fixed characters). Bytes are joined with the piece before them when
// the encoding is the same, so the two bytes of a double-byte character meet
// when the text is decoded.
class EncodedText
{
public:
    void AppendByte(const RTFEncoding *encoding, char byte);
    void AppendUnit(char16_t unit);
    void AppendUnits(QStringView units);

    // The text: every piece decoded and joined; a surrogate without its
    // partner becomes U+FFFD.
    QString Decode() const;

private:
    struct Piece
    {
        const RTFEncoding *encoding; // nullptr: units holds the text
        QByteArray bytes;
        QString units;
    };
    Piece &pieceFor(const RTFEncoding *encoding);

    // Most runs are one piece: it is kept in place.
    QVarLengthArray<Piece, 1> m_pieces;
};
