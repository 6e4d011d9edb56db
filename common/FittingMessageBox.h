#pragma once

#include <QHash>
#include <QList>
#include <QMargins>
#include <QMessageBox>
#include <QRect>
#include <QString>

class QFont;
class QLabel;
class QScrollArea;
class TextMeasurer;

// A message box that fits the free area of the screen it shows on, its frame
// and its buttons in view, however long its texts: a text that holds a run
// of characters too wide for a line (a long name, a path in one piece) shows
// in a copy that may break it, and wraps like any other text (what is copied
// from it is the text as given, without those breaks); when the box
// would not fit, its longest text moves into a field that scrolls down, as
// tall as the room left -- and its other text into a field of its own where
// the rest of the box still leaves too little room, the two sharing it --
// and the box is kept on the screen. No text scrolls sideways. This is done
// as it shows, before the window system maps it, and again whenever its size
// changes (its details shown or hidden).
class FittingMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    // The labels of box that show its text() and its informativeText(), as
    // far as it has them; the box keeps them to itself, so they are found by
    // what they show. A text shown by a copy (one that scrolls, or that may
    // break where its own label cannot) is there too, as its own label,
    // hidden, and not as the copy.
    static QList<QLabel *> TextLabels(const QMessageBox &box);

    // The text with a zero-width space wherever a line of it must be able to
    // break and cannot yet: in each run of it that no line breaks and that is
    // wider than width in the font, after each '/', and between each two
    // characters of what lies between them that is still too wide. Runs that
    // fit a line, and the spaces and line ends after a run, stay as they are;
    // so does a text that fits.
    static QString Breakable(const QString &text, const QFont &font, double width, const TextMeasurer &measurer);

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
    // Shows each text whose label holds a run too wide for a line, as wide
    // as the label is once the box gives up excess of its width, in a copy
    // that may break it, in the label's place.
    void breakLongRuns(int excess);
    // Puts the longest of the box's texts that does not scroll yet into a
    // field that scrolls, in the place of the label that shows it: the
    // field, or nullptr when no text is left that could.
    QScrollArea *scrollTheLongestText();
    // Gives the copy of a text its text again, broken where a line of its
    // width, or of its field's, needs it.
    void breakToFit(QLabel *copy) const;
    // Moves the box so that its frame lies in the free area of its screen.
    void keepOnScreen();

    QList<QScrollArea *> m_areas;
    // The copy that shows a text, by the box's own label of the text.
    QHash<QLabel *, QLabel *> m_copies;
    bool m_fitting = false;
};
