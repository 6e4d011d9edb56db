/*
 * A list box painted by hand: rows of text cells in columns under an optional heading, with a
 * vertical scroll bar whose value is the first shown row. Qt events become Event_ methods, which
 * ask the holder through bool-returning signals before the list does its own selecting, typing
 * search or keyboard movement. Column widths come from Resized and the row height is set in
 * Event_Open, so hit testing, painting and scrolling only work once the list has opened.
 * m_listIndex is the selected row or -1; selecting another row or losing the selection raises
 * Change.
 */
#include "controls/CellEventsListbox.h"

#include "common/RuntimeException.h"
#include "common/Values.h"
#include "controls/Keyboard.h"
#include "controls/Ticks.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// kFrame is the border line on every side, kHeading the height of the heading band, and
// kScrollStrip the right-hand strip kept for the scroll bar even when the bar is hidden.
constexpr int kFrame = 1;
constexpr int kHeading = 16;
constexpr int kScrollStrip = 16;

// The order the typing search sorts and matches by, with letter case ignored as in
// Values::TextEqual.
int compareText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

CellEventsListbox::CellEventsListbox(QWidget *parent)
    : OpensOnFirstShow<QWidget>(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // paintEvent fills its whole rectangle first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    // The filter watches the pointer entering the scroll bar; see eventFilter.
    m_scrollBar->installEventFilter(this);
    // Scrolling only changes which rows are painted; ScrollPosition reads the position back from
    // the bar.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    updateScrollBar();
}

// --- Content and settings

void CellEventsListbox::SetColumnCount(int count)
{
    // A negative count becomes 0, and each existing row is padded or cut to the new count; the
    // column widths follow only when Resized runs.
    m_columnCount = qMax(count, 0);
    for (QStringList &row : m_rows)
        row.resize(m_columnCount);
    update();
}

void CellEventsListbox::SetColumnWidths(const QString &widths)
{
    m_columnWidths = widths;
}

void CellEventsListbox::AddRow(const QString &text)
{
    // At least one cell, so column 0 exists for the text even before any columns are set.
    QStringList row(qMax(m_columnCount, 1));
    row[0] = text;
    m_rows.append(row);
    updateScrollBar();
    update();
}

void CellEventsListbox::RemoveRow(int row)
{
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException(QStringLiteral("CellEventsListbox.RemoveRow: row %1 of %2.")
                                       .arg(row)
                                       .arg(ListCount()));
    m_rows.removeAt(row);
    // Removing the selected row clears the selection and raises Change. Removing a row above it
    // shifts the index down by one, so the same row stays selected and no Change is raised.
    if (m_listIndex == row) {
        m_listIndex = -1;
        emit Change();
    } else if (m_listIndex > row) {
        --m_listIndex;
    }
    updateScrollBar();
    update();
}

void CellEventsListbox::DeleteAllRows()
{
    m_rows.clear();
    updateScrollBar();
    if (m_listIndex != -1) {
        m_listIndex = -1;
        emit Change();
    }
    update();
}

void CellEventsListbox::checkCell(int row, int column) const
{
    // The column is checked against that row's own cell count.
    if (row < 0 || row >= ListCount() || column < 0 || column >= m_rows.at(row).size())
        throw OutOfBoundsException(
            QStringLiteral("CellEventsListbox.Cell: cell %1, %2 of a list of %3 rows.")
                .arg(row)
                .arg(column)
                .arg(ListCount()));
}

QString CellEventsListbox::Cell(int row, int column) const
{
    checkCell(row, column);
    return m_rows.at(row).at(column);
}

void CellEventsListbox::SetCell(int row, int column, const QString &text)
{
    checkCell(row, column);
    m_rows[row][column] = text;
    InvalidateCell(row, column);
}

void CellEventsListbox::InvalidateCell(int row, int column)
{
    const int y = kFrame + headingHeight() + (row - ScrollPosition()) * m_rowHeight;
    // A negative row or column, or a list that has not opened yet, repaints the whole list instead
    // of one cell.
    if (row < 0 || column < 0 || m_rowHeight <= 0) {
        update();
        return;
    }
    const int x = kFrame - m_scrollPositionX + columnLeft(column);
    // The cell's rectangle in widget pixels, shifted left by the horizontal scroll.
    update(QRect(x, y, tableWidth(column), m_rowHeight));
}

void CellEventsListbox::SetHasHeading(bool on)
{
    m_hasHeading = on;
    updateScrollBar();
    update();
}

void CellEventsListbox::SetHeading(int column, const QString &text)
{
    if (column < 0)
        return;
    if (m_headings.size() <= column)
        m_headings.resize(column + 1);
    m_headings[column] = text;
    update();
}

void CellEventsListbox::SetScrollBarVertical(bool on)
{
    m_scrollBarVertical = on;
    updateScrollBar();
}

int CellEventsListbox::ScrollPosition() const
{
    return m_scrollBar->value();
}

void CellEventsListbox::SetScrollPosition(int row)
{
    // QScrollBar clamps the value to its range, so a row past the end scrolls only as far as the
    // last full page.
    m_scrollBar->setValue(row);
}

void CellEventsListbox::SetScrollPositionX(int pixels)
{
    m_scrollPositionX = qMax(pixels, 0);
    update();
}

void CellEventsListbox::SetListIndex(int row)
{
    // Any row out of range means no selection; setting the current selection again raises nothing.
    const int index = (row >= 0 && row < ListCount()) ? row : -1;
    if (index == m_listIndex)
        return;
    m_listIndex = index;
    if (index >= 0)
        scrollToShow(index);
    update();
    emit Change();
}

// --- Geometry

void CellEventsListbox::Resized()
{
    // The width spec is a comma list with one entry per column. "N%" is a share of the usable
    // width, "N*" is a weight for the space left, and anything else is a fixed pixel count;
    // missing entries count as "1*". Example: width 216 gives w 200, and "50,2*,*" gives 50, then
    // splits the remaining 150 two to one into 100 and 50.
    const int count = m_columnCount;
    m_columnWidth = QList<int>(count, 0);
    const int w = width() - kScrollStrip;
    double remaining = w;

    QString widths = m_columnWidths;
    // Spaces are dropped so that "50, 2*" parses like "50,2*".
    widths.remove(u' ');
    QStringList entries;
    if (!widths.isEmpty())
        entries = widths.split(u',');
    while (entries.size() < count)
        entries.append(QStringLiteral("1*"));

    QList<int> shares(count, 0);
    int totalShares = 0;
    int lastStar = -1;
    for (int i = 0; i < count; ++i) {
        const QString &entry = entries.at(i);
        if (entry.endsWith(u'%')) {
            m_columnWidth[i] = Values::RoundToInt32(Values::NumberAtStart(entry) * w / 100.0);
            remaining -= m_columnWidth[i];
        } else if (entry.endsWith(u'*')) {
            // A bare "*" weighs 1, and the weight is floored, so "2.7*" weighs 2.
            shares[i] = entry == u"*" ? 1 : Values::ToInt32(std::floor(Values::NumberAtStart(entry)));
            totalShares += shares[i];
            lastStar = i;
        } else {
            m_columnWidth[i] = Values::ToInt32(Values::NumberAtStart(entry));
            remaining -= m_columnWidth[i];
        }
    }

    // When the last column is not a star column, it gives up one pixel to the space the star
    // columns share.
    if (count > 0 && lastStar != count - 1) {
        m_columnWidth[count - 1] -= 1;
        remaining += 1;
    }

    if (totalShares > 0) {
        // With no space left, every star column gets width 0.
        const double share = remaining > 0 ? remaining / totalShares : 0.0;
        int firstStar = -1;
        for (int i = 0; i < count; ++i) {
            if (!entries.at(i).endsWith(u'*'))
                continue;
            m_columnWidth[i] = Values::ToInt32(std::floor(shares[i] * share));
            remaining -= m_columnWidth[i];
            if (firstStar < 0)
                firstStar = i;
        }
        // Pixels lost to flooring go out one at a time, alternately to the first and the last star
        // column. Example: 151 pixels at weights 2 and 1 floor to 100 and 50, and the spare pixel
        // goes to the first.
        bool toFirst = true;
        while (remaining > 0) {
            m_columnWidth[toFirst ? firstStar : lastStar] += 1;
            remaining -= 1;
            toFirst = !toFirst;
        }
    }
    update();
}

int CellEventsListbox::ColumnWidth(int column) const
{
    if (column < 0 || column >= m_columnWidth.size())
        throw OutOfBoundsException(
            QStringLiteral("CellEventsListbox.ColumnWidth: column %1 of %2.")
                .arg(column)
                .arg(m_columnWidth.size()));
    return m_columnWidth.at(column);
}

int CellEventsListbox::tableWidth(int column) const
{
    // Unlike ColumnWidth, a column outside the computed ones reads as 0 instead of throwing.
    return m_columnWidth.value(column, 0);
}

int CellEventsListbox::columnLeft(int column) const
{
    // The left edge of a column in content pixels, before the horizontal scroll, as the sum of the
    // widths before it.
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += tableWidth(c);
    return left;
}

int CellEventsListbox::visibleRowCount() const
{
    if (m_rowHeight <= 0)
        return 0;
    // The number of rows that fit between the frame lines below the heading, at least 1 once a row
    // height is set.
    return qMax((height() - 2 * kFrame - headingHeight()) / m_rowHeight, 1);
}

void CellEventsListbox::updateScrollBar()
{
    m_scrollBar->setGeometry(width() - kScrollStrip, kFrame, kScrollStrip - kFrame,
                             qMax(height() - 2 * kFrame, 0));
    m_scrollBar->setVisible(m_scrollBarVertical);
    const int visible = visibleRowCount();
    // The last scroll position shows the last rows as a full page. Example: 20 rows with 7 visible
    // scroll from 0 to 13.
    m_scrollBar->setRange(0, visible > 0 ? qMax(ListCount() - visible, 0) : 0);
    m_scrollBar->setPageStep(qMax(visible, 1));
    m_scrollBar->setSingleStep(1);
}

void CellEventsListbox::scrollToShow(int row)
{
    const int visible = visibleRowCount();
    if (visible <= 0)
        return;
    // Scrolls as little as needed: a row above the view comes to the top line, a row below it
    // comes to the bottom line.
    if (row < ScrollPosition())
        SetScrollPosition(row);
    else if (row >= ScrollPosition() + visible)
        SetScrollPosition(row - visible + 1);
}

bool CellEventsListbox::hitTest(int x, int y, Hit *hit) const
{
    // The scroll-bar strip, whether or not a scroll bar is shown.
    if (x >= width() - kScrollStrip)
        return false;
    // The frame lines and the heading hold no cell, and a list without a row
    // height has none at all.
    const int yy = y - kFrame - headingHeight();
    const int xx = x - kFrame + m_scrollPositionX;
    if (m_rowHeight <= 0 || yy < 0 || x < kFrame || y >= height() - kFrame)
        return false;
    // Example with headingHeight() at 16 and row height 15: y 40 gives yy 23, which is the second
    // shown row, with hit->y 8.
    const int row = int(std::floor(double(yy) / m_rowHeight)) + ScrollPosition();
    if (row < 0 || row >= ListCount())
        return false;
    int sum = 0;
    for (int column = 0; column < m_columnWidth.size(); ++column) {
        const int before = sum;
        sum += m_columnWidth.at(column);
        // hit->x is measured from the column's left edge; a point right of the last column hits no
        // cell.
        if (xx < sum) {
            hit->row = row;
            hit->column = column;
            hit->x = xx - before;
            hit->y = yy % m_rowHeight;
            return true;
        }
    }
    return false;
}

// --- Events

void CellEventsListbox::Event_Open()
{
    m_rowHeight = m_defaultRowHeight;
    // A default of -1 means no row height was given: 18 pixels for a hierarchical list and 15
    // otherwise. The layout is done before RaiseOpen, so the holder's Open handler sees the widths
    // and the row height.
    if (m_rowHeight == -1)
        m_rowHeight = m_hierarchical ? 18 : 15;
    updateScrollBar();
    Resized();
    RaiseOpen();
}

void CellEventsListbox::RaiseOpen()
{
    emit Open();
}

bool CellEventsListbox::Event_MouseDown(int x, int y)
{
    Hit hit;
    if (!hitTest(x, y, &hit)) {
        m_shouldCellMouseDrag = false;
        // Outside any cell only MouseDown is asked, and its answer alone decides whether drag and
        // up events follow.
        m_shouldMouseDrag = emit MouseDown(x, y);
        return m_shouldMouseDrag;
    }
    // Both handlers are asked, the cell's first; a signal with nothing connected answers false.
    m_shouldCellMouseDrag = emit CellMouseDown(hit.row, hit.column, hit.x, hit.y);
    m_shouldMouseDrag = emit MouseDown(x, y);
    if (!m_shouldCellMouseDrag && !m_shouldMouseDrag)
        return false;
    if (m_shouldCellMouseDrag) {
        m_currentDragRow = hit.row;
        m_currentDragColumn = hit.column;
        // The cell's top-left relative to the inner frame, so CellMouseDrag and CellMouseUp get
        // coordinates relative to that cell even after the pointer leaves it.
        m_currentDragXDiff = columnLeft(hit.column) - m_scrollPositionX;
        m_currentDragYDiff = (hit.row - ScrollPosition()) * m_rowHeight + headingHeight();
    } else {
        m_currentDragRow = -1;
        m_currentDragColumn = -1;
        m_currentDragXDiff = -1;
        m_currentDragYDiff = -1;
    }
    return true;
}

void CellEventsListbox::Event_MouseDrag(int x, int y)
{
    if (m_shouldCellMouseDrag)
        emit CellMouseDrag(m_currentDragRow, m_currentDragColumn, x - kFrame - m_currentDragXDiff,
                           y - kFrame - m_currentDragYDiff);
    if (m_shouldMouseDrag)
        emit MouseDrag(x, y);
}

void CellEventsListbox::Event_MouseUp(int x, int y)
{
    if (m_shouldCellMouseDrag)
        emit CellMouseUp(m_currentDragRow, m_currentDragColumn, x - kFrame - m_currentDragXDiff,
                         y - kFrame - m_currentDragYDiff);
    if (m_shouldMouseDrag)
        emit MouseUp(x, y);
}

void CellEventsListbox::Event_MouseMove(int x, int y)
{
    // A failure on the way is dropped; the holder still hears MouseMove.
    try {
        Hit hit;
        if (hitTest(x, y, &hit))
            emit CellMouseMove(hit.row, hit.column, hit.x, hit.y);
        else
            emit CellMouseMove(-1, -1, -1, -1);
        emit MouseMove(x, y);
    } catch (...) {
        emit MouseMove(x, y);
    }
}

void CellEventsListbox::Event_MouseExit()
{
    emit CellMouseMove(-1, -1, -1, -1);
}

bool CellEventsListbox::Event_KeyDown(const QString &key)
{
    // When the holder takes the key, the typing run restarts with it and false is returned, so
    // keyPressEvent still applies the key as a movement key.
    if (emit KeyDown(key)) {
        restartTypingRun(key);
        return false;
    }
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    // Only printable ASCII typed without a modifier joins the typing search; anything else
    // restarts the run and goes on to moveSelection.
    if (code < 32 || code > 126 || Keyboard::OptionKey() || Keyboard::AltKey()
        || Keyboard::ControlKey() || Keyboard::CommandKey()) {
        restartTypingRun(key);
        return false;
    }

    const qint64 now = Ticks::Now();
    // A key within 30 ticks of the last one extends the typed prefix; a slower key starts a new
    // prefix and a new sorted cache.
    if (now < m_lastTypeTime + 30) {
        m_typeBuffer += key;
    } else {
        m_typeBuffer = key;
        m_cachedRows.clear();
        m_cachedRowIndices.clear();
    }
    m_lastTypeTime = now;
    const int n = int(m_typeBuffer.size());

    // The sorted copy of the type-select column is rebuilt whenever the row count differs from its
    // size. Binary insertion keeps it in case-insensitive order, with the row numbers alongside; a
    // text equal to one found goes in just before it.
    if (m_cachedRows.size() != ListCount()) {
        m_cachedRows.clear();
        m_cachedRowIndices.clear();
        for (int i = 0; i < ListCount(); ++i) {
            const QString t = m_rows.at(i).value(m_typeSelectColumn);
            int hi = int(m_cachedRows.size()) - 1;
            int lo = 0;
            int mid = hi / 2;
            while (lo <= hi) {
                const int order = compareText(t, m_cachedRows.at(mid));
                if (order < 0)
                    hi = mid - 1;
                else if (order > 0)
                    lo = mid + 1;
                else
                    break;
                // When the search ends with lo above hi, this gives lo, the insertion point; on an
                // empty cache hi is -1 and mid is 0.
                mid = lo + (hi - lo) / 2;
            }
            m_cachedRows.insert(mid, t);
            m_cachedRowIndices.insert(mid, i);
        }
    }

    for (int i = 0; i < m_cachedRows.size(); ++i) {
        // Selects the first cached text whose first n characters sort at or after the prefix.
        // Example: with "apple", "Banana" and "cherry", typing "b" selects Banana and "bz" selects
        // cherry.
        if (compareText(m_cachedRows.at(i).left(n), m_typeBuffer) >= 0) {
            SetListIndex(m_cachedRowIndices.at(i));
            break;
        }
    }
    return true;
}

void CellEventsListbox::restartTypingRun(const QString &key)
{
    m_typeBuffer = key;
    m_lastTypeTime = Ticks::Now();
    m_cachedRows.clear();
    m_cachedRowIndices.clear();
}

// --- The list's own handling

void CellEventsListbox::selectRowAt(int y)
{
    const int yy = y - kFrame - headingHeight();
    if (yy < 0 || m_rowHeight <= 0)
        return;
    const int row = yy / m_rowHeight + ScrollPosition();
    // A point below the last row clears the selection.
    SetListIndex(row < ListCount() ? row : -1);
}

void CellEventsListbox::moveSelection(const QString &key)
{
    if (ListCount() == 0)
        return;
    const int page = qMax(visibleRowCount(), 1);
    int row = m_listIndex;
    switch (key.isEmpty() ? 0 : key.at(0).unicode()) {
    case 30: // up
        // With nothing selected, up goes to the last row and down to the first.
        row = row < 0 ? ListCount() - 1 : qMax(row - 1, 0);
        break;
    case 31: // down
        row = row < 0 ? 0 : qMin(row + 1, ListCount() - 1);
        break;
    case 1: // Home
        row = 0;
        break;
    case 4: // End
        row = ListCount() - 1;
        break;
    case 11: // Page Up
        // Page moves go by the visible row count, counted from the selection or from row 0 when
        // there is none. Example: with 10 rows shown and row 5 selected, Page Up gives row 0.
        row = qMax((row < 0 ? 0 : row) - page, 0);
        break;
    case 12: // Page Down
        row = qMin((row < 0 ? 0 : row) + page, ListCount() - 1);
        break;
    default:
        return;
    }
    SetListIndex(row);
}

// --- Qt events

void CellEventsListbox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));

    const int right = width() - kScrollStrip;
    const int top = kFrame + headingHeight();
    const int bottom = height() - kFrame;

    if (m_hasHeading) {
        const QRect heading(kFrame, kFrame, right - kFrame, kHeading);
        p.fillRect(heading, pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(heading.bottomLeft(), heading.bottomRight());
        p.setPen(pal.color(QPalette::ButtonText));
        int x = kFrame - m_scrollPositionX;
        for (int c = 0; c < m_columnWidth.size(); ++c) {
            const QRect cell(x, kFrame, m_columnWidth.at(c), kHeading - 1);
            p.save();
            p.setClipRect(cell.intersected(heading));
            p.drawText(cell.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, Heading(c));
            p.restore();
            x += m_columnWidth.at(c);
        }
    }

    if (m_rowHeight > 0) {
        const QRect area(kFrame, top, right - kFrame, bottom - top);
        const QFontMetrics metrics(font());
        // Centers the font's line in the row: a row 15 high with a 12-pixel line and an ascent of
        // 10 puts the baseline at 11.
        const int baseline = (m_rowHeight - metrics.height()) / 2 + metrics.ascent();
        for (int row = ScrollPosition(), y = top; row < ListCount() && y < bottom;
             ++row, y += m_rowHeight) {
            const bool selected = row == m_listIndex;
            int x = kFrame - m_scrollPositionX;
            for (int c = 0; c < m_columnWidth.size(); ++c) {
                const int w = m_columnWidth.at(c);
                const QRect cell(x, y, w, m_rowHeight);
                x += w;
                const QRect visible = cell.intersected(area);
                if (visible.isEmpty())
                    continue;
                p.save();
                p.setClipRect(visible);
                // The painter is clipped to the visible part of the cell and moved to its
                // top-left, so the paint signals draw in cell coordinates.
                p.translate(cell.topLeft());
                // A holder that answers true has painted the background itself, and the selection
                // fill is skipped; in the same way, CellTextPaint answering true skips the default
                // text at x 2 on the baseline.
                if (!emit CellBackgroundPaint(&p, row, c) && selected)
                    p.fillRect(QRect(0, 0, w, m_rowHeight), pal.color(QPalette::Highlight));
                p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
                p.setFont(font());
                if (!emit CellTextPaint(&p, row, c, 2, baseline))
                    p.drawText(2, baseline, m_rows.at(row).value(c));
                p.restore();
            }
        }
    }

    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CellEventsListbox::resizeEvent(QResizeEvent *event)
{
    updateScrollBar();
    // Only the scroll bar is laid out again here; the column widths change only when Resized runs.
    OpensOnFirstShow<QWidget>::resizeEvent(event);
}

void CellEventsListbox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    m_pressTaken = Event_MouseDown(p.x(), p.y());
    if (!m_pressTaken)
        selectRowAt(p.y());
}

void CellEventsListbox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click counts as one more press.
    mousePressEvent(event);
}

void CellEventsListbox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Without the left button held, a move is reported as hovering, with cell coordinates.
    if (!(event->buttons() & Qt::LeftButton)) {
        Event_MouseMove(p.x(), p.y());
        return;
    }
    if (m_pressTaken)
        Event_MouseDrag(p.x(), p.y());
    else
        selectRowAt(p.y());
}

void CellEventsListbox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Only a press the holder took gets MouseUp and CellMouseUp.
    if (m_pressTaken) {
        m_pressTaken = false;
        const QPoint p = event->position().toPoint();
        Event_MouseUp(p.x(), p.y());
    }
}

void CellEventsListbox::leaveEvent(QEvent *event)
{
    Event_MouseExit();
    OpensOnFirstShow<QWidget>::leaveEvent(event);
}

void CellEventsListbox::keyPressEvent(QKeyEvent *event)
{
    const QString key = Keyboard::KeyText(*event);
    if (key.isEmpty()) {
        OpensOnFirstShow<QWidget>::keyPressEvent(event);
        return;
    }
    // Keys the typing search does not use go on to the arrow, Home, End and page handling.
    if (!Event_KeyDown(key))
        moveSelection(key);
}

void CellEventsListbox::wheelEvent(QWheelEvent *event)
{
    // Wheel turns scroll the rows through the scroll bar's own handling.
    QCoreApplication::sendEvent(m_scrollBar, event);
}

bool CellEventsListbox::eventFilter(QObject *watched, QEvent *event)
{
    // The scroll bar is part of the list: the pointer arriving on it has left
    // every cell.
    if (watched == m_scrollBar && event->type() == QEvent::Enter) {
        // Mapped into list coordinates, the point lies in the scroll-bar strip, so hitTest finds
        // no cell and the holder hears CellMouseMove with -1 values.
        const QPoint p =
            m_scrollBar->mapTo(this, static_cast<QEnterEvent *>(event)->position().toPoint());
        Event_MouseMove(p.x(), p.y());
    }
    return OpensOnFirstShow<QWidget>::eventFilter(watched, event);
}
