#pragma once

#include "controls/OpensOnFirstShow.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QPainter;
class QScrollBar;

// A list box that tells its holder which cell the pointer is over. It paints
// itself with a 1-pixel frame, an optional 16-pixel heading and a 16-pixel
// strip for the vertical scroll bar at its right edge, and works out the cell
// under every press and movement with the same geometry: cell events carry
// coordinates relative to the cell. A holder that takes a press on a cell
// (CellMouseDown returns true) gets the drag and the release reported for
// that cell. Typing the beginning of a row's text selects the row.
//
// The column widths come from the column-width text ("100,*",
// "50%,50", "2*,*": pixels, percentages and star shares of the free width);
// the table is computed when the list opens and again by Resized, which a
// holder calls after changing the width, the column-width text or the column
// count. The row height is DefaultRowHeight (-1: 18 for a hierarchical list,
// else 15), taken when the list opens. Rows and columns count from 0.
//
// Events for the holder are signals named after them; those that return a
// Boolean give the holder's answer (a handler must be connected directly;
// with none the answer is false).
class CellEventsListbox : public OpensOnFirstShow<QWidget>
{
    Q_OBJECT

public:
    explicit CellEventsListbox(QWidget *parent = nullptr);

    // --- The list's content and settings
    int ListCount() const { return int(m_rows.size()); }
    int ColumnCount() const { return m_columnCount; }
    void SetColumnCount(int count);
    QString ColumnWidths() const { return m_columnWidths; }
    void SetColumnWidths(const QString &widths);
    // Appends a row with the text in column 0.
    void AddRow(const QString &text);
    void RemoveRow(int row);
    void DeleteAllRows();
    // Raises OutOfBoundsException for a row or column outside the list.
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString &text);
    void InvalidateCell(int row, int column);
    bool HasHeading() const { return m_hasHeading; }
    void SetHasHeading(bool on);
    QString Heading(int column) const { return m_headings.value(column); }
    void SetHeading(int column, const QString &text);
    bool Hierarchical() const { return m_hierarchical; }
    void SetHierarchical(bool on) { m_hierarchical = on; }
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height) { m_defaultRowHeight = height; }
    bool ScrollBarVertical() const { return m_scrollBarVertical; }
    void SetScrollBarVertical(bool on);
    // Number of the first row shown.
    int ScrollPosition() const;
    void SetScrollPosition(int row);
    // Horizontal scroll in pixels.
    int ScrollPositionX() const { return m_scrollPositionX; }
    void SetScrollPositionX(int pixels);
    // The selected row, -1 for none.
    int ListIndex() const { return m_listIndex; }
    void SetListIndex(int row);
    // The column whose text type-to-select compares.
    int TypeSelectColumn() const { return m_typeSelectColumn; }
    void SetTypeSelectColumn(int column) { m_typeSelectColumn = column; }

    // --- Cell geometry
    // Recomputes the column-width table from the column-width text, the column
    // count and the width.
    void Resized();
    virtual int RowHeight() const { return m_rowHeight; }
    // The table's width of the column; raises OutOfBoundsException for a
    // column without an entry.
    virtual int ColumnWidth(int column) const;

    // The pressed cell of the current press: row, column and the offsets of
    // its top-left corner; all -1 when the press belongs to no cell.
    int CurrentDragRow() const { return m_currentDragRow; }
    int CurrentDragColumn() const { return m_currentDragColumn; }
    int CurrentDragXDiff() const { return m_currentDragXDiff; }
    int CurrentDragYDiff() const { return m_currentDragYDiff; }

signals:
    bool CellMouseDown(int row, int column, int x, int y);
    void CellMouseUp(int row, int column, int x, int y);
    void CellMouseMove(int row, int column, int x, int y);
    void CellMouseDrag(int row, int column, int x, int y);
    void MouseDrag(int x, int y);
    bool MouseDown(int x, int y);
    void MouseUp(int x, int y);
    void MouseMove(int x, int y);
    void Open();
    bool KeyDown(const QString &key);

    // The list's own painting events: g is translated to the cell's top-left
    // corner and clipped to the cell; true means the holder has drawn.
    // CellTextPaint's x and y are where the list draws the text (y is the
    // baseline).
    bool CellBackgroundPaint(QPainter *g, int row, int column);
    bool CellTextPaint(QPainter *g, int row, int column, int x, int y);
    // The selected row changed.
    void Change();

protected:
    void Event_Open() override;
    // Raises Open for the holder; a subclass that handles the list's Open
    // does its own work here and then raises Open itself.
    virtual void RaiseOpen();

    // The list's handlers of the mouse and the keyboard. A true result of
    // Event_MouseDown takes the press: its drag and release come to
    // Event_MouseDrag and Event_MouseUp; with false the list selects the row
    // itself. A false result of Event_KeyDown lets the list handle the key
    // itself (arrows, Home, End, Page Up, Page Down).
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_MouseUp(int x, int y);
    virtual void Event_MouseDrag(int x, int y);
    virtual void Event_MouseMove(int x, int y);
    virtual void Event_MouseExit();
    virtual bool Event_KeyDown(const QString &key);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Hit
    {
        int row = -1;
        int column = -1;
        int x = -1;
        int y = -1;
    };
    // The cell under the point of the list, if any.
    bool hitTest(int x, int y, Hit *hit) const;
    // Raises OutOfBoundsException unless the list has the cell.
    void checkCell(int row, int column) const;
    // The left edge of the column, from the left edge of the first.
    int columnLeft(int column) const;
    int headingHeight() const { return m_hasHeading ? 16 : 0; }
    int visibleRowCount() const;
    int tableWidth(int column) const;
    void updateScrollBar();
    void scrollToShow(int row);
    void selectRowAt(int y);
    void moveSelection(const QString &key);
    void restartTypingRun(const QString &key);

    QList<QStringList> m_rows;
    QStringList m_headings;
    int m_columnCount = 1;
    QString m_columnWidths;
    bool m_hasHeading = false;
    bool m_hierarchical = false;
    int m_defaultRowHeight = -1;
    bool m_scrollBarVertical = true;
    int m_scrollPositionX = 0;
    int m_listIndex = -1;
    int m_typeSelectColumn = 0;
    QScrollBar *m_scrollBar = nullptr;
    // The press is the holder's: drag and release go to the handlers.
    bool m_pressTaken = false;

    int m_currentDragXDiff = -1;
    int m_currentDragYDiff = -1;
    int m_currentDragRow = -1;
    int m_currentDragColumn = -1;
    QList<int> m_columnWidth;
    int m_rowHeight = 0;
    bool m_shouldCellMouseDrag = false;
    bool m_shouldMouseDrag = false;
    qint64 m_lastTypeTime = 0;
    QString m_typeBuffer;
    QStringList m_cachedRows;
    QList<int> m_cachedRowIndices;
};
