#pragma once

#include "controls/CPPushButton.h"
#include "testwindow/QuizInfoBlock.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <utility>

// What the tests of the header's quiz name check: that the name reads whole.
// Its lines are laid out here as Qt lays out a text in the label's font at
// the label's width, breaking between words and inside a word that is wider
// than a line; they must fit the label, the label must end left of the top
// Done button where that shows, no row of the header below the name may
// overlap it, and the label must draw every line it is sized for.
namespace QuizNameChecks {

// Names of 200 characters: words, and words that end in one word much wider
// than a line.
inline const QString kWords = QStringLiteral(
    "Rivers, lakes and seas of Europe and of the lands around them: the names, the lengths, the "
    "sources and the mouths of the great rivers, with the towns that grew on their banks and all their old vessels");
inline const QString kLongWord = QStringLiteral(
    "Rivers of Europe: Donaudampfschifffahrtsgesellschaftskapitaenswitwenrentenversicherungsanstalts"
    "angestelltengewerkschaftsvorsitzendenstellvertreterinnenausschussmitgliederversammlungsprotokollbuecherei");

// The names a test of the header's name takes, by the names of their rows:
// one that fits, the examples' own, and the two above.
inline QList<std::pair<const char *, QString>> Names()
{
    return {
        {"a short name", QStringLiteral("Rivers of Europe")},
        {"the examples' name", QStringLiteral("Example: every question type")},
        {"200 characters of words", kWords},
        {"200 characters, a long word", kLongWord},
    };
}

struct Line
{
    qreal width;
    qreal height;
};

// The name's lines at the label's width.
inline QList<Line> LaidOut(const QLabel &label)
{
    QString text = label.text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<Line> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.width());
        lines.append({line.naturalTextWidth(), line.height()});
    }
    layout.endLayout();
    return lines;
}

// Whether the rows of the image from top to bottom hold a dark pixel: ink of
// the text, which is black.
inline bool Inked(const QImage &image, int top, int bottom)
{
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).lightness() < 100)
                return true;
        }
    }
    return false;
}

// What keeps the header's name from reading whole; empty when nothing does.
inline QString Problems(QuizInfoBlock &header)
{
    QStringList problems;
    const QLabel *label = header.lblQuizName;
    if (!label)
        return QStringLiteral("no name label");
    const QRect name = label->geometry();
    const QList<Line> lines = LaidOut(*label);
    qreal height = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).width > name.width())
            problems << QStringLiteral("line %1 is %2 wide, the label %3")
                            .arg(i + 1)
                            .arg(lines.at(i).width)
                            .arg(name.width());
        height += lines.at(i).height;
    }
    if (height > name.height())
        problems << QStringLiteral("%1 lines take %2 pixels, the label is %3 high")
                        .arg(lines.size())
                        .arg(height)
                        .arg(name.height());
    if (name.left() < 0 || name.right() >= header.width() || name.bottom() >= header.height())
        problems << QStringLiteral("the label (%1, %2, %3 x %4) leaves the header (%5 x %6)")
                        .arg(name.x())
                        .arg(name.y())
                        .arg(name.width())
                        .arg(name.height())
                        .arg(header.width())
                        .arg(header.height());
    if (header.btnTopDone && !header.btnTopDone->isHidden() && name.right() >= header.btnTopDone->x())
        problems << QStringLiteral("the label ends at %1, under the Done button from %2")
                        .arg(name.right())
                        .arg(header.btnTopDone->x());
    for (QWidget *row : header.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (row == label || row == header.btnTopDone || row->isHidden())
            continue;
        if (row->y() <= name.bottom())
            problems << QStringLiteral("%1 at top %2 overlaps the name, which ends at %3")
                            .arg(row->objectName())
                            .arg(row->y())
                            .arg(name.bottom());
    }
    // Every line the label is sized for is drawn: each of as many bands of
    // its height as it has lines holds ink.
    const QImage drawn = const_cast<QLabel *>(label)->grab().toImage();
    const qsizetype count = lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (!Inked(drawn, int(name.height() * i / count), int(name.height() * (i + 1) / count)))
            problems << QStringLiteral("line %1 of %2 is not drawn").arg(i + 1).arg(count);
    }
    return problems.join(QStringLiteral("; "));
}

} // namespace QuizNameChecks
