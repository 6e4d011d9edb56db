#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Quiz names as the bytes of their packet, for the tests of what a reader
// writes back into a results file. The first three are ones whose text a
// reader cannot write back as it was: decoded, each byte that is not UTF-8
// becomes a replacement character of three bytes, and the text's UTF-8 no
// longer fits the 255 bytes of the name's string, or no longer holds the
// character that was cut.
namespace QuizNameBytes {

// "Prüfung " 31 times in Latin-1: 248 bytes, 31 of them not UTF-8.
inline QByteArray Latin1()
{
    return QByteArray("Pr\xfc"
                      "fung ")
        .repeated(31);
}

// 255 bytes of 0xFF.
inline QByteArray AllFF()
{
    return QByteArray(255, '\xff');
}

// A Hebrew name of 260 bytes cut to 254, inside its last letter (a lead
// byte alone at the end), as a writer that counts bytes cuts it.
inline QByteArray HebrewCut()
{
    return QStringLiteral(u"\u05e9\u05d0\u05dc\u05d5\u05ea \u05d5\u05ea\u05e9\u05d5\u05d1\u05d5\u05ea ")
        .repeated(10)
        .toUtf8()
        .left(254);
}

// A name of 255 bytes of UTF-8: "Prüfung " 28 times and "III".
inline QByteArray Valid255()
{
    return QStringLiteral(u"Pr\u00fcfung ").repeated(28).toUtf8() + "III";
}

// The names a reader could not write back, by the names of their rows.
inline QList<std::pair<const char *, QByteArray>> Unwritable()
{
    return {
        {"Latin-1, 248 bytes", Latin1()},
        {"255 bytes of 0xFF", AllFF()},
        {"Hebrew, 254 bytes cut inside its last letter", HebrewCut()},
    };
}

} // namespace QuizNameBytes
