#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPoint>

// What the reader's link labels share, over the label class they grow from:
// the colour of their text, the look of a link, and where a press counts as
// on the label.
template <class Label>
class LinkLabel : public Label
{
public:
    using Label::Label;

    QColor TextColor() const { return this->palette().color(QPalette::WindowText); }

    void SetTextColor(const QColor &color)
    {
        QPalette p = this->palette();
        p.setColor(QPalette::WindowText, color);
        this->setPalette(p);
    }

protected:
    // Underlined, in the given colour, with the pointing-hand cursor.
    void ShowAsLink(const QColor &color)
    {
        QFont f = this->font();
        f.setUnderline(true);
        this->setFont(f);
        SetTextColor(color);
        this->setCursor(Qt::PointingHandCursor);
    }

    // Whether p lies on the label, its edges included.
    bool InsideWithEdges(const QPoint &p) const
    {
        return p.x() >= 0 && p.x() <= this->width() && p.y() >= 0 && p.y() <= this->height();
    }
};
