#pragma once

#include <QList>
#include <QMargins>
#include <QMessageBox>
#include <QRect>

class QLabel;
class QScrollArea;

// A message box that fits the free area of the screen it shows on, its frame
// and its buttons in view, however long its texts: when it would not fit, its
// longest text moves into a field that scrolls, as tall as the room left --
// and its other text into a field of its own where the rest of the box
// still leaves too little room, the two sharing it -- and the box is kept on
// the screen. This is done as it shows, before the window system maps it,
// and again whenever its size changes (its details shown or hidden).
class FittingMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    // The labels of box that show its text() and its informativeText(), as
    // far as it has them; the box keeps them to itself, so they are found by
    // what they show. A text that scrolls is there too, as its own label,
    // hidden, and not as its copy in the field.
    static QList<QLabel *> TextLabels(const QMessageBox &box);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The frame the window system puts around the box: its own once it has
    // one; until then the largest frame of the application's other windows,
    // or a title bar and border as the style draws them when none has one.
    QMargins decoration() const;
    // The free area of the box's screen, less the frame: where the box itself
    // may lie.
    QRect room() const;
    // The box's height at a width, as its layout gives it.
    int heightAt(int width) const;
    void fit();
    // Puts the longest of the box's texts that does not scroll yet into a
    // field that scrolls, in the text's place: the field, or nullptr when no
    // text is left that could.
    QScrollArea *scrollTheLongestText();
    // Moves the box so that its frame lies in the free area of its screen.
    void keepOnScreen();

    QList<QScrollArea *> m_areas;
    bool m_fitting = false;
};
