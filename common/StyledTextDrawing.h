#pragma once

#include "common/DrawnLine.h"

class FormattedText;
class QPainter;

// The one way styled text is broken into lines, drawn and measured. Drawing
// and measuring break lines by the same rules, so the height measured at a
// width is the height drawn at that width. Neither changes the text.
namespace StyledTextDrawing {

// Cuts the next line off the front of text (a working copy): whole runs used
// are removed from StyleRuns, a run used in part keeps the rest as its text,
// and run texts that were looked at get LF line ends. Every line takes at
// least one character or one empty run, at any width. nullptr, or a nil run,
// raises NilObjectException.
DrawnLine PrepareLine(FormattedText *text, int width);

// Draws text with the top-left corner of its first line at (x, y), broken
// into lines that fit width. The surface's font and pen are restored
// afterwards. nullptr raises NilObjectException.
void DrawFormattedText(QPainter *g, const FormattedText *text, int x, int y, int width);

// The sum of the heights of the lines text breaks into at width; 0 for a text
// without runs. nullptr raises NilObjectException.
int FormattedTextHeight(const FormattedText *text, int width);

// Draws one line whose top edge lies at y, within the room from x to
// x + width.
void DrawLine(const DrawnLine &line, QPainter *g, int x, int y, int width);

// Keep and put back the surface's font (family, size, bold, italic,
// underline) and pen (its colour is the text colour). There is one saved set
// for the whole program: draw styled text on one thread at a time.
void SaveGraphicsSettings(QPainter *g);
void RestoreGraphicsSettings(QPainter *g);

} // namespace StyledTextDrawing
