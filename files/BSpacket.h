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

    // A packet of the given code carrying one value, every other field empty.
    static BSpacket MakeBoolean(qint32 code, bool value)
    {
        BSpacket p(code, Boolean);
        p.bBoolean = value;
        return p;
    }
    // A binary stream writes a value outside -128..127 as the nearer end.
    static BSpacket MakeSmallInteger(qint32 code, int value)
    {
        BSpacket p(code, SmallInteger);
        p.bByte = value;
        return p;
    }
    static BSpacket MakeString(qint32 code, const QByteArray &value)
    {
        BSpacket p(code, String);
        p.bString = value;
        return p;
    }
    // A string record with the given strings: the two short ones, the two long ones.
    static BSpacket MakeRecord(qint32 code, const QByteArray &s1, const QByteArray &s2 = QByteArray(),
                               const QByteArray &s3 = QByteArray(), const QByteArray &s4 = QByteArray())
    {
        BSpacket p(code, StringRecord);
        p.bString = s1;
        p.bString2 = s2;
        p.bString3 = s3;
        p.bString4 = s4;
        return p;
    }
    // A string record with its value in the first long string.
    static BSpacket MakeLongString(qint32 code, const QByteArray &value)
    {
        return MakeRecord(code, QByteArray(), QByteArray(), value);
    }

    QByteArray bString;   // the string of type 2; first short string of type 3
    qint32 code = -1;
    int bByte = 0;        // type 1; one signed byte on the wire (saturated)
    bool bBoolean = false; // type 0
    int type = 0;         // one signed byte on the wire (its low byte)
    QByteArray bString2;  // second short string of type 3
    QByteArray bString3;  // first long string of type 3
    QByteArray bString4;  // second long string of type 3

    friend bool operator==(const BSpacket &, const BSpacket &) = default;
};
