#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The font table of an RTF document: the writer numbers the fonts of its
// runs here and writes the table's group; parse reads such a group back.
// Entries are 1 to count(); element 0 of each list belongs to no font.
class RtfFont
{
public:
    RtfFont();

    // Appends the entries of a font table group (the text after its "{").
    // False when the text ends before the table does; what was read stays.
    bool parse(QStringView table);
    qint32 count() const;
    // The installed font to show font number n with: its name, else the
    // stand-by font of its family, else "System".
    QString getfont(qint32 n) const;
    // Character set of font number n; -1 when the table did not give one, 0
    // when there is no such font.
    qint32 getcharset(qint32 n) const;
    // Number of the first font of that name, letter case ignored; 0 when
    // there is none (which is also the number of the first font added).
    qint32 getid(const QString &fontName) const;
    // Appends a font; its number is count() before the addition and its
    // family follows from the name ("Times", "Helvetica", "Courier", else
    // "fnil").
    void addfont(const QString &fontName, qint32 charset);
    // The table's group. In a name, "{", "}", "\" and ";" are dropped and a
    // character beyond ASCII is written "\uN?" (UTF-16 units, signed), the
    // entry then declaring one fallback character ("\uc1").
    QString getstring() const;

    QStringList name;
    QList<qint32> id;
    QStringList family;
    QList<qint32> charset;
};
