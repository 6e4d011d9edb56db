#pragma once

#include "common/DrawnSection.h"

#include <QList>

// One drawn line of styled text: its pieces from left to right and an
// alignment (0 or 1 left, 2 centred, 3 right). Lines made by the line breaker
// are left-aligned.
class DrawnLine
{
public:
    // The largest ascent of the pieces; 0 without pieces.
    int LineTextAscent() const;
    // The largest height of the pieces (a line is as tall as its tallest
    // piece); 0 without pieces.
    int LineTextHeight() const;
    // The sum of the pieces' widths; 0 without pieces.
    int LineWidth() const;

    QList<DrawnSectionPtr> Sections;
    qint32 LineAlignment = 0;
};
