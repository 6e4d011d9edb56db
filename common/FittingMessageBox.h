#pragma once

#include <QMargins>
#include <QMessageBox>
#include <QRect>

class QScrollArea;

// A message box that fits the free area of the screen it shows on, its frame
// and its buttons in view, however long its text: when it would not fit, its
// longest text moves into a field that scrolls, as tall as the room left,
// and the box is kept on the screen. This is done as it shows, before the
// window system maps it, and again whenever its size changes (its details
// shown or hidden).
class FittingMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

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
    // Puts the longest of the box's texts into a field that scrolls, once;
    // false when the box has no text that could.
    bool scrollTheLongestText();
    // Moves the box so that its frame lies in the free area of its screen.
    void keepOnScreen();

    QScrollArea *m_area = nullptr;
    bool m_fitting = false;
};
