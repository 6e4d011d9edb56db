#pragma once

// Styled text as lines a test can compare and print: one line per run.

#include "common/FormattedText.h"
#include "common/General.h"

#include <QStringList>

#include <utility>

namespace RunDescriptions {

// Line ends shown as \r and \n.
inline QString visible(QString text)
{
    return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
}

// The run as "text|font|size|RRGGBB|flags", flags among B I U P
// (superscript) S (subscript) X (strike-through).
inline QString describe(const FormattedTextRun &run)
{
    const std::pair<bool, char16_t> marks[] = {{run.Bold, u'B'},        {run.Italic, u'I'},
                                               {run.Underline, u'U'},   {run.Superscript, u'P'},
                                               {run.Subscript, u'S'},   {run.StrikeThrough, u'X'}};
    QString flags;
    for (const auto &[on, mark] : marks) {
        if (on)
            flags += mark;
    }
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(visible(run.Text), run.TextFont)
        .arg(run.TextSize)
        .arg(General::colorToString(run.TextColor), flags);
}

// One line per run.
inline QStringList describe(const FormattedText &text)
{
    QStringList out;
    for (const FormattedTextRunPtr &run : text.StyleRuns)
        out << describe(*run);
    return out;
}

// The run a description stands for ("\\r" and "\\n" in the text are line
// ends; the colour is six hexadecimal digits).
inline FormattedTextRunPtr runFrom(const QString &description)
{
    const QStringList parts = description.split(u'|');
    Q_ASSERT(parts.size() == 5);
    auto run = std::make_shared<FormattedTextRun>();
    auto lineEnds = [](QString text) {
        return text.replace(QStringLiteral("\\r"), QStringLiteral("\r")).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    };
    run->Text = lineEnds(parts.at(0));
    run->TextFont = lineEnds(parts.at(1));
    run->TextSize = parts.at(2).toInt();
    run->TextColor = General::StringToColor(parts.at(3));
    const QString &flags = parts.at(4);
    run->Bold = flags.contains(u'B');
    run->Italic = flags.contains(u'I');
    run->Underline = flags.contains(u'U');
    run->Superscript = flags.contains(u'P');
    run->Subscript = flags.contains(u'S');
    run->StrikeThrough = flags.contains(u'X');
    return run;
}

inline FormattedText textFrom(const QStringList &descriptions)
{
    FormattedText text;
    for (const QString &description : descriptions)
        text.StyleRuns.append(runFrom(description));
    return text;
}

} // namespace RunDescriptions
