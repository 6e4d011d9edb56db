#pragma once

// The line breaker written step by step as the rules state it, copying the
// rest of the run for every line and measuring every text whole. The fast
// breaker must make exactly the lines this one makes. Two rules are added to
// the plain statement so that every line takes something at any width (both
// marked below); "character" means a whole surrogate pair where there is one.

#include "common/DrawnLine.h"
#include "common/FormattedText.h"
#include "common/LineEnds.h"

#include <QStringList>

namespace Literal {

inline qsizetype characterLength(const QString &text, qsizetype at)
{
    if (at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate())
        return 2;
    return 1;
}

inline void wrap(FormattedTextRun &run, DrawnSection &piece, int x, int width)
{
    // Take the first line with its LF; the run keeps the rest.
    const qsizetype lf = run.Text.indexOf(u'\n');
    const QString taken = lf < 0 ? run.Text : run.Text.left(lf + 1);
    const QString rest = lf < 0 ? QString() : run.Text.mid(lf + 1);
    run.Text = rest;

    piece.SectionText.clear();
    QStringList words = taken.split(u' ');
    int count = 0;
    do {
        piece.SectionText += words.takeFirst() + u' ';
        ++count;
    } while (!words.isEmpty()
             && !(x + piece.SectionWidth() + piece.WidthOf(words.first()) >= width));

    if (count == 1 && x + piece.SectionWidth() >= width) {
        if (x > 0) {
            words.prepend(piece.SectionText);
            piece.SectionText.clear();
        } else {
            QString s;
            do {
                const qsizetype n = characterLength(piece.SectionText, 0);
                s += piece.SectionText.left(n);
                piece.SectionText.remove(0, n);
            } while (!piece.SectionText.isEmpty()
                     && !(piece.WidthOf(s + piece.SectionText.left(
                                                characterLength(piece.SectionText, 0)))
                          >= width));
            // Added rule: when nothing is left (the word was empty and the
            // piece took its space), nothing goes back.
            if (!piece.SectionText.isEmpty())
                words.prepend(piece.SectionText);
            piece.SectionText = s;
        }
    }
    if (!words.isEmpty())
        run.Text = words.join(u' ') + rest;
}

inline DrawnLine PrepareLine(FormattedText &text, int width)
{
    DrawnLine line;
    int x = 0;
    while (!text.StyleRuns.isEmpty()) {
        FormattedTextRun &run = *text.StyleRuns.first();
        run.Text = LineEnds::ToLf(run.Text);
        auto piece = std::make_shared<DrawnSection>();
        piece->SetFrom(&run);
        const qsizetype lf = run.Text.indexOf(u'\n');
        piece->SectionText = lf < 0 ? run.Text : run.Text.left(lf);
        line.Sections.append(piece);

        // Added rule: an empty first line always fits.
        if (x + piece->SectionWidth() >= width && !piece->SectionText.isEmpty()) {
            wrap(run, *piece, x, width);
            break;
        }
        const qsizetype p = lf + 1;
        const qsizetype n = run.Text.size();
        if (p == 0 || p == n)
            text.StyleRuns.removeFirst();
        else
            run.Text = run.Text.mid(p);
        if (p > 0)
            break;
        x += piece->SectionWidth();
    }
    return line;
}

} // namespace Literal
