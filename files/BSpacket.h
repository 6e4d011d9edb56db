#pragma once

#include <QByteArray>
#include <QtGlobal>

// One packet of a quiz or results file: a code that says what it means, a
// payload kind and the payload fields of that kind. Strings are kept as the
// bytes that travel (UTF-8 text, or raw bytes for pictures and movies);
// readers turn them into text where a field is text.
//
// A fresh packet has code -1, type 0 and empty payload fields. Writers may
// send one packet object several times, changing only the fields they need.
struct BSpacket
{
    // Payload kinds.
    enum Type : int { Boolean = 0, SmallInteger = 1, String = 2, StringRecord = 3 };

    BSpacket() = default;
    BSpacket(qint32 code, int type) : code(code), type(type) {}

    QByteArray bString;   // the string of type 2; first short string of type 3
    qint32 code = -1;
    int bByte = 0;        // type 1; one signed byte on the wire (its low byte)
    bool bBoolean = false; // type 0
    int type = 0;         // one signed byte on the wire (its low byte)
    QByteArray bString2;  // second short string of type 3
    QByteArray bString3;  // first long string of type 3
    QByteArray bString4;  // second long string of type 3

    friend bool operator==(const BSpacket &, const BSpacket &) = default;
};
