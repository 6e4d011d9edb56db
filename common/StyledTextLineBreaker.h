#pragma once

#include "common/DrawnLine.h"
#include "common/FormattedTextRun.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// The line breaker behind StyledTextDrawing. It takes lines off the front of
// a styled text by the rules of PrepareLine without rewriting the text: it
// keeps positions into each run's text (and the few spaces the rules put back
// in front of a word) instead of copies, and measures only the widths a
// decision needs.
//
// Widths are asked of the current TextMeasurer. Most decisions are settled
// from a few measured prefixes, taking a text to be never narrower than its
// beginning; where characters are drawn together with their neighbours
// (letters of Arabic and the other joining scripts, combining marks, flags,
// joiners), or where the measurements show a longer prefix narrower than a
// shorter one, that does not hold, and the breaker measures exactly what the
// rules measure. Either way the lines are those of PrepareLine.
class StyledTextLineBreaker
{
public:
    // The runs are read, never changed. A nil run raises NilObjectException.
    explicit StyledTextLineBreaker(const QList<FormattedTextRunPtr> &runs);
    ~StyledTextLineBreaker();

    bool AtEnd() const { return m_index >= m_runs.size(); }
    // The next line, at most width pixels wide (see PrepareLine).
    DrawnLine NextLine(int width);
    // Makes runs, the list given to the constructor, what PrepareLine leaves
    // of a working copy: the runs used up removed, the run being broken
    // holding the rest of its text with LF line ends.
    void ApplyTo(QList<FormattedTextRunPtr> &runs) const;

private:
    // One font of the text with the widths measured in it.
    struct Style
    {
        QFont font;
        QHash<QString, double> widths; // short texts only
        double measuredWidth = 0;      // totals of what was measured, for estimates
        qint64 measuredChars = 0;
    };

    // The run being broken. Its current text is text[a, b) + `inserted`
    // spaces + text[b, end): the rules put spaces back after a word that was
    // moved to the next line, always at one place.
    struct Cursor
    {
        FormattedTextRunPtr run;
        QString text; // the run's text with LF line ends
        std::vector<qsizetype> spaces, lfs;
        qsizetype a = 0, b = 0, inserted = 0;
        int style = -1;
        // The text holds characters drawn together with their neighbours.
        bool shaped = false;

        qsizetype Length() const { return text.size() - a + inserted; }
        QChar At(qsizetype i) const;
        QString Mid(qsizetype from, qsizetype to) const;
        // Position of the first LF, or -1.
        qsizetype FirstLf() const;
        // Position of the first space at or after from and before limit, or limit.
        qsizetype NextSpace(qsizetype from, qsizetype limit) const;
        // One character further than pos (a surrogate pair is one character).
        qsizetype NextBoundary(qsizetype pos) const;
        // pos, or the position after it when pos splits a surrogate pair.
        qsizetype Boundary(qsizetype pos) const;
        void ConsumeFront(qsizetype n);
        void InsertSpaceAt(qsizetype pos);
        void Reset(const QString &newText);
    };

    class Step;

    Cursor &current();
    void wrap(Step &step, Cursor &c, DrawnSection &piece, int x);
    int styleFor(const FormattedTextRun &run);
    double width(Style &style, const QString &text);
    double cachedWidth(Style &style, const QString &text);

    QList<FormattedTextRunPtr> m_runs;
    qsizetype m_index = 0;
    Cursor m_cursor;
    qsizetype m_cursorIndex = -1;
    std::vector<Style> m_styles;
    QHash<QString, int> m_styleIndex; // size, flags and font name to style
};
