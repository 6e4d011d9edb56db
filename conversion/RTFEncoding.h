#pragma once

#include <QByteArrayView>
#include <QString>

// A text encoding of the RTF reader: turns the bytes of one encoding into
// text. Encodings are made once and live to the end of the run; a null
// pointer stands for "no encoding". Decoding a whole stretch of bytes at once
// joins the two bytes of a double-byte character.
class RTFEncoding
{
public:
    virtual ~RTFEncoding() = default;

    virtual QString Decode(QByteArrayView bytes) const = 0;

    // The encoding Qt has under that name (Core5Compat's codecs, ICU's among
    // them); nullptr when Qt has none.
    static const RTFEncoding *Codec(const char *name);
    // DOS Greek, code page 737, from a table of our own (Qt has no codec).
    static const RTFEncoding *DosGreek();
    // The character set of the Symbol font: Greek letters and mathematical
    // signs in place of the ASCII letters and the upper half.
    static const RTFEncoding *Symbol();
};
