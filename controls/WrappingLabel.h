#pragma once

#include <QLabel>

class QTextLayout;

// A label of plain text whose text breaks into lines at the label's width:
// between words, and inside a word that is wider than a whole line, so that
// no part of it is cut off at the right edge. The lines are drawn one under
// the other, each placed as the label's horizontal alignment says and the
// block of them as its vertical alignment says. The label does not size
// itself: LinesAt tells its holder what the text needs at a width.
class WrappingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappingLabel(QWidget *parent = nullptr);

    // The lines the text breaks into at a width: how many, and the height of
    // the first and of all of them, in whole pixels.
    struct Lines
    {
        int count = 0;
        int firstHeight = 0;
        int height = 0;
    };
    Lines LinesAt(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in lines no wider than width, each starting on the
    // first whole pixel below the one before; the height they take.
    qreal layOut(QTextLayout &layout, int width) const;
};
