#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

// The colour table of an RTF document. Element 0 is the document's default
// colour, never searched nor written; colours are numbered 1 to count().
class RtfColor
{
public:
    RtfColor();

    // Colour n; black for 0, a negative number or one beyond count().
    QColor getcolor(qint32 n) const;
    // Replaces the list by the colour table group read from the text after
    // its "{". Components are clamped to 0 … 255. Always true.
    bool parse(QStringView table);
    qint32 count() const;
    void Version() const {}
    // The first number whose colour equals this one; 0 when none does.
    qint32 getid(const QColor &color) const;
    // Appends the colour (again, when it is there already).
    void addcolor(const QColor &color);
    QString getstring() const;

    QList<QColor> c;
};
