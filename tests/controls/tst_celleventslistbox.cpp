/*
 * Qt Test cases drive a CellEventsListbox with mouse and key events and compare what it reports to
 * its holder against expected text. Recorder connects to every mouse signal and turns each
 * emission into one line of text. Its takeCell and takePress flags are the answers returned to the
 * list from CellMouseDown and MouseDown, and those answers decide whether a press becomes a drag
 * of the holder's or a row selection. makeList builds a shown list of numbered rows, and hover
 * sends moves with no button held. FakeClock pins the tick count, so each type-to-select run
 * depends only on how far a test advances now.
 */
#include "common/RuntimeException.h"
#include "controls/CellEventsListbox.h"
#include "controls/Ticks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace {

// Gives the test the list's key handler, to see whether a key was consumed.
class ProbeList : public CellEventsListbox
{
public:
    using CellEventsListbox::CellEventsListbox;
    bool keyDown(const QString &key) { return Event_KeyDown(key); }
};

// Writes down every event the list raises for its holder, one line each.
struct Recorder
{
    // The signals are connected with the list as context object, so the lambdas are dropped when
    // the list is destroyed; the Recorder must outlive any event it records.
    explicit Recorder(CellEventsListbox *list)
    {
        // Factory for slots of the four-argument cell signals: each line reads "name row column x
        // y", with x and y relative to the cell.
        auto cell = [this](const char *name) {
            return [this, name](int row, int column, int x, int y) {
                events.append(QStringLiteral("%1 %2 %3 %4 %5")
                                  .arg(QLatin1String(name))
                                  .arg(row)
                                  .arg(column)
                                  .arg(x)
                                  .arg(y));
            };
        };
        // Factory for slots of the two-argument signals: each line reads "name x y" in widget
        // coordinates.
        auto point = [this](const char *name) {
            return [this, name](int x, int y) {
                events.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(x).arg(y));
            };
        };
        // Connected separately from the other cell signals because the list reads the slot's
        // return value back as the holder's answer: true means the holder takes the press on that
        // cell.
        QObject::connect(list, &CellEventsListbox::CellMouseDown, list,
                         [this, cell](int row, int column, int x, int y) {
                             cell("CellMouseDown")(row, column, x, y);
                             return takeCell;
                         });
        // Returning takePress tells the list whether the holder took a press that no cell took, as
        // takenPressWithoutCell shows.
        QObject::connect(list, &CellEventsListbox::MouseDown, list, [this, point](int x, int y) {
            point("MouseDown")(x, y);
            return takePress;
        });
        QObject::connect(list, &CellEventsListbox::CellMouseDrag, list, cell("CellMouseDrag"));
        QObject::connect(list, &CellEventsListbox::CellMouseUp, list, cell("CellMouseUp"));
        QObject::connect(list, &CellEventsListbox::CellMouseMove, list, cell("CellMouseMove"));
        QObject::connect(list, &CellEventsListbox::MouseDrag, list, point("MouseDrag"));
        QObject::connect(list, &CellEventsListbox::MouseUp, list, point("MouseUp"));
        QObject::connect(list, &CellEventsListbox::MouseMove, list, point("MouseMove"));
    }

    // Returns the lines recorded so far and leaves the list empty, so each check sees only the
    // events since the previous take.
    QStringList take() { return std::exchange(events, {}); }

    QStringList events;
    // Answer to CellMouseDown; while false the press is not taken on the cell.
    bool takeCell = false;
    // Answer to MouseDown; while false an untaken press selects the row, as
    // untakenPressSelectsTheRow expects.
    bool takePress = false;
};

// A list of rows "row 0", "row 1", ... shown as its own window.
std::unique_ptr<ProbeList> makeList(int width, int height, const QString &columnWidths, int columns,
                                    int rows, int rowHeight = 20, bool heading = false)
{
    // The list is created without a parent, so show() below opens it as a top-level window.
    auto list = std::make_unique<ProbeList>();
    list->resize(width, height);
    list->SetColumnCount(columns);
    list->SetColumnWidths(columnWidths);
    list->SetDefaultRowHeight(rowHeight);
    list->SetHasHeading(heading);
    for (int i = 0; i < rows; ++i)
        list->AddRow(QStringLiteral("row %1").arg(i));
    list->show();
    return list;
}

void hover(QWidget *w, const QPoint &p)
{
    // Sent straight to the widget with no button down, so the list sees plain hovering rather than
    // a drag.
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

struct FakeClock
{
    // The start value only has to be nonzero; the tests rely only on the gaps they add to now.
    qint64 now = 5000;
    // While this object lives, ticks read through the scoped clock return now, so typing gaps are
    // set by hand instead of waiting.
    Ticks::ScopedClock clock{[this] { return now; }};
};

} // namespace

class tst_CellEventsListbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnWidths_data();
    void columnWidths();
    void columnWidthOutsideTheTable();
    void openSetsRowHeight_data();
    void openSetsRowHeight();

    void pressFindsTheCell_data();
    void pressFindsTheCell();
    void takenCellGetsDragAndRelease();
    void takenPressWithoutCell();
    void untakenPressSelectsTheRow();
    void rowHeightZeroHasNoCells();

    void movementReportsTheCell();
    void movementFailureStillReportsMouseMove();

    void typeToSelect();
    void typingWindowAndRestarts();
    void typeToSelectIsOfferedToTheHolderFirst();
    void typingWithCommandKeysSelectsNothing();
};

// --- Column widths

void tst_CellEventsListbox::columnWidths_data()
{
    QTest::addColumn<QString>("columnWidths");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("free");
    QTest::addColumn<QList<int>>("widths");

    QTest::newRow("one column, no widths") << QString() << 1 << 200 << QList<int>{200};
    QTest::newRow("pixels and a star") << QStringLiteral("100,*") << 2 << 300 << QList<int>{100, 200};
    // A last column that is not a star comes out one pixel narrower than asked, here 50 becomes
    // 49; the same happens to 60 in the press tests.
    QTest::newRow("last column not a star") << QStringLiteral("50%,50") << 2 << 200 << QList<int>{100, 49};
    // 100 split three ways leaves 1 over: the rows expect it on the first column, and for 101 the
    // 2 left over go to the first and last columns.
    QTest::newRow("three stars of 100") << QStringLiteral("*,*,*") << 3 << 100 << QList<int>{34, 33, 33};
    QTest::newRow("three stars of 101") << QStringLiteral("*,*,*") << 3 << 101 << QList<int>{34, 33, 34};
    QTest::newRow("two shares and one") << QStringLiteral("2*,*") << 2 << 100 << QList<int>{67, 33};
    QTest::newRow("spaces ignored") << QStringLiteral(" 100 , * ") << 2 << 300 << QList<int>{100, 200};
    QTest::newRow("missing entries are stars") << QStringLiteral("100") << 3 << 300 << QList<int>{100, 100, 100};
    QTest::newRow("surplus entries ignored") << QStringLiteral("50,60,70") << 2 << 300 << QList<int>{50, 59};
    QTest::newRow("text counts as 0") << QStringLiteral("abc,*") << 2 << 100 << QList<int>{0, 100};
    // 1.9 shares round down to 1, so the two stars split 100 evenly.
    QTest::newRow("shares rounded down") << QStringLiteral("1.9*,*") << 2 << 100 << QList<int>{50, 50};
    QTest::newRow("percentage rounded") << QStringLiteral("33.5%,*") << 2 << 100 << QList<int>{34, 66};
    // Fixed widths may exceed the free space; the star then gets 0, not a negative width.
    QTest::newRow("no room for stars") << QStringLiteral("150,*") << 2 << 100 << QList<int>{150, 0};
}

void tst_CellEventsListbox::columnWidths()
{
    QFETCH(QString, columnWidths);
    QFETCH(int, columns);
    QFETCH(int, free);
    QFETCH(QList<int>, widths);

    CellEventsListbox list;
    // 16 pixels are added so that free is exactly what the columns get, e.g. 300 + 16 = 316 as in
    // the press tests.
    list.resize(free + 16, 100);
    list.SetColumnCount(columns);
    list.SetColumnWidths(columnWidths);
    // ColumnWidth reads the table built by Resized, so the widths must be recomputed before they
    // are read.
    list.Resized();
    QList<int> actual;
    for (int c = 0; c < columns; ++c)
        actual.append(list.ColumnWidth(c));
    QCOMPARE(actual, widths);
}

void tst_CellEventsListbox::columnWidthOutsideTheTable()
{
    CellEventsListbox list;
    list.SetColumnCount(2);
    list.Resized();
    // Both a column past the end and a negative index raise OutOfBoundsException rather than
    // returning a width.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.ColumnWidth(2));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.ColumnWidth(-1));
    // The table describes the list as it was when last computed.
    list.SetColumnCount(3);
    // Without another Resized the table still has two columns, so index 2 throws even though the
    // count is now 3.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.ColumnWidth(2));
}

void tst_CellEventsListbox::openSetsRowHeight_data()
{
    QTest::addColumn<int>("defaultRowHeight");
    QTest::addColumn<bool>("hierarchical");
    QTest::addColumn<int>("rowHeight");
    // -1 asks for an automatic height; the rows expect 15 for a plain list and 18 for a
    // hierarchical one.
    QTest::newRow("automatic") << -1 << false << 15;
    QTest::newRow("automatic, hierarchical") << -1 << true << 18;
    QTest::newRow("given") << 18 << false << 18;
}

void tst_CellEventsListbox::openSetsRowHeight()
{
    QFETCH(int, defaultRowHeight);
    QFETCH(bool, hierarchical);
    QFETCH(int, rowHeight);

    CellEventsListbox list;
    list.resize(166, 100);
    list.SetDefaultRowHeight(defaultRowHeight);
    list.SetHierarchical(hierarchical);
    int seenAtOpen = -1;
    int widthAtOpen = -1;
    // Open is raised during show(); capturing the values there checks that row height and column
    // widths are ready before the holder's first look.
    connect(&list, &CellEventsListbox::Open, this, [&] {
        seenAtOpen = list.RowHeight();
        widthAtOpen = list.ColumnWidth(0);
    });
    list.show();
    QCOMPARE(seenAtOpen, rowHeight);
    // 166 wide less the 16 unused pixels leaves 150 for the single column.
    QCOMPARE(widthAtOpen, 150);
}

// --- Presses

void tst_CellEventsListbox::pressFindsTheCell_data()
{
    QTest::addColumn<QString>("columnWidths");
    QTest::addColumn<bool>("heading");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<QPoint>("point");
    // x and y in the cell string are the point's offset inside the cell found.
    QTest::addColumn<QString>("cell"); // "row column x y", empty for none

    // Width 316: the columns are 100, 141 and 59 pixels from x 1.
    const QString widths = QStringLiteral("100,*,60");
    // Cells start at x 1 and y 1 behind the frame line, so point 1,1 is pixel 0,0 of row 0, column
    // 0.
    QTest::newRow("first cell") << widths << false << 10 << 0 << QPoint(1, 1) << QStringLiteral("0 0 0 0");
    // Column 1 starts at x 101: 105 - 101 = 4, and 7 - 1 = 6 inside row 0.
    QTest::newRow("second column") << widths << false << 10 << 0 << QPoint(105, 7) << QStringLiteral("0 1 4 6");
    QTest::newRow("third row") << widths << false << 10 << 0 << QPoint(50, 41) << QStringLiteral("2 0 49 0");
    QTest::newRow("last pixel before the strip") << widths << false << 10 << 0 << QPoint(299, 20) << QStringLiteral("0 2 57 19");
    // Scrolled by 3, y 21 is (21 - 1) / 20 = 1 row down from the top, so row 4 at its first pixel.
    QTest::newRow("scrolled") << widths << false << 10 << 3 << QPoint(50, 21) << QStringLiteral("4 0 49 0");
    QTest::newRow("scroll-bar strip") << widths << false << 10 << 0 << QPoint(300, 20) << QString();
    QTest::newRow("left frame line") << widths << false << 10 << 0 << QPoint(0, 20) << QString();
    QTest::newRow("top frame line, scrolled") << widths << false << 10 << 3 << QPoint(50, 0) << QString();
    // Only 3 rows exist: y 81 would be row 4, so no cell.
    QTest::newRow("below the last row") << widths << false << 3 << 0 << QPoint(50, 81) << QString();
    QTest::newRow("right of the last column") << QStringLiteral("50,50,50") << false << 10 << 0 << QPoint(151, 5) << QString();
    // Under the heading the first visible row begins at y 17; scrolled by 2 it is row 2.
    QTest::newRow("first row under the heading") << widths << true << 10 << 2 << QPoint(10, 17) << QStringLiteral("2 0 9 0");
    QTest::newRow("heading, scrolled") << widths << true << 10 << 2 << QPoint(10, 8) << QString();
}

void tst_CellEventsListbox::pressFindsTheCell()
{
    QFETCH(QString, columnWidths);
    QFETCH(bool, heading);
    QFETCH(int, rows);
    QFETCH(int, scroll);
    QFETCH(QPoint, point);
    QFETCH(QString, cell);

    auto list = makeList(316, 102, columnWidths, 3, rows, 20, heading);
    list->SetScrollPosition(scroll);
    // The expected cells assume the scroll position was applied as given, not clamped.
    QCOMPARE(list->ScrollPosition(), scroll);
    Recorder recorder(list.get());
    // Press and release at the same point; the release records nothing because neither flag is
    // set.
    QTest::mousePress(list.get(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(list.get(), Qt::LeftButton, {}, point);

    QStringList expected;
    // CellMouseDown is expected only when the point is on a cell, and MouseDown always follows it,
    // in widget coordinates.
    if (!cell.isEmpty())
        expected << QStringLiteral("CellMouseDown ") + cell;
    expected << QStringLiteral("MouseDown %1 %2").arg(point.x()).arg(point.y());
    QCOMPARE(recorder.take(), expected);
}

void tst_CellEventsListbox::takenCellGetsDragAndRelease()
{
    auto list = makeList(316, 102, QStringLiteral("100,*,60"), 3, 10);
    Recorder recorder(list.get());
    recorder.takeCell = true;

    QTest::mousePress(list.get(), Qt::LeftButton, {}, QPoint(120, 45));
    // Row (45 - 1) / 20 = 2 at y 4, column 1 from x 101 at x 19.
    QCOMPARE(recorder.take(), (QStringList{QStringLiteral("CellMouseDown 2 1 19 4"),
                                           QStringLiteral("MouseDown 120 45")}));
    QCOMPARE(list->CurrentDragRow(), 2);
    QCOMPARE(list->CurrentDragColumn(), 1);
    // The drag offsets are the cell's origin inside the cell area: column 1 at 100 and row 2 at
    // 40.
    QCOMPARE(list->CurrentDragXDiff(), 100);
    QCOMPARE(list->CurrentDragYDiff(), 40);

    // Out of the cell up and left: coordinates stay relative to it.
    QTest::mouseMove(list.get(), QPoint(90, 30));
    // 90 - 1 - 100 = -11 and 30 - 1 - 40 = -11: the point is measured from the cell fixed at the
    // press.
    QCOMPARE(recorder.take(), QStringList{QStringLiteral("CellMouseDrag 2 1 -11 -11")});
    // The list scrolling meanwhile changes nothing: the offsets are the press's.
    list->SetScrollPosition(1);
    QTest::mouseMove(list.get(), QPoint(130, 50));
    // 130 - 1 - 100 = 29 and 50 - 1 - 40 = 9, the same offsets as before the scroll.
    QCOMPARE(recorder.take(), QStringList{QStringLiteral("CellMouseDrag 2 1 29 9")});
    QTest::mouseRelease(list.get(), Qt::LeftButton, {}, QPoint(130, 50));
    QCOMPARE(recorder.take(), QStringList{QStringLiteral("CellMouseUp 2 1 29 9")});
    // The list left the selection alone.
    QCOMPARE(list->ListIndex(), -1);
}

void tst_CellEventsListbox::takenPressWithoutCell()
{
    auto list = makeList(316, 102, QStringLiteral("100,*,60"), 3, 10);
    Recorder recorder(list.get());
    recorder.takePress = true;

    QTest::mousePress(list.get(), Qt::LeftButton, {}, QPoint(20, 25));
    // The cell is still reported, but the holder answers false to it and true to MouseDown.
    QCOMPARE(recorder.take(), (QStringList{QStringLiteral("CellMouseDown 1 0 19 4"),
                                           QStringLiteral("MouseDown 20 25")}));
    // With no cell taken, every drag field reads -1.
    QCOMPARE(list->CurrentDragRow(), -1);
    QCOMPARE(list->CurrentDragColumn(), -1);
    QCOMPARE(list->CurrentDragXDiff(), -1);
    QCOMPARE(list->CurrentDragYDiff(), -1);
    QTest::mouseMove(list.get(), QPoint(30, 35));
    QTest::mouseRelease(list.get(), Qt::LeftButton, {}, QPoint(31, 36));
    QCOMPARE(recorder.take(),
             (QStringList{QStringLiteral("MouseDrag 30 35"), QStringLiteral("MouseUp 31 36")}));
    QCOMPARE(list->ListIndex(), -1);
}

void tst_CellEventsListbox::untakenPressSelectsTheRow()
{
    auto list = makeList(316, 102, QStringLiteral("100,*,60"), 3, 10);
    Recorder recorder(list.get());
    QSignalSpy changes(list.get(), &CellEventsListbox::Change);

    QTest::mousePress(list.get(), Qt::LeftButton, {}, QPoint(20, 65));
    // Discards the press's CellMouseDown and MouseDown lines; only what follows matters here.
    recorder.take();
    QTest::mouseMove(list.get(), QPoint(30, 75));
    QTest::mouseRelease(list.get(), Qt::LeftButton, {}, QPoint(30, 75));
    // No drag or release events of the list's own.
    QCOMPARE(recorder.take(), QStringList());
    // (65 - 1) / 20 = 3, so the press selected row 3 and raised Change once.
    QCOMPARE(list->ListIndex(), 3);
    QCOMPARE(changes.size(), 1);
}

void tst_CellEventsListbox::rowHeightZeroHasNoCells()
{
    // Rows of height 0 leave no point inside any row.
    auto list = makeList(316, 102, QString(), 1, 10, 0);
    Recorder recorder(list.get());
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, QPoint(20, 20));
    // No CellMouseDown is raised when no cell can be found, but MouseDown still is.
    QCOMPARE(recorder.take(), QStringList{QStringLiteral("MouseDown 20 20")});
    hover(list.get(), QPoint(20, 30));
    QCOMPARE(recorder.take(), (QStringList{QStringLiteral("CellMouseMove -1 -1 -1 -1"),
                                           QStringLiteral("MouseMove 20 30")}));
    // Painting with zero row height is run too; the test only needs it to return.
    list->grab();
}

// --- Movement

void tst_CellEventsListbox::movementReportsTheCell()
{
    auto list = makeList(316, 102, QStringLiteral("100,*,60"), 3, 10);
    Recorder recorder(list.get());

    hover(list.get(), QPoint(110, 30));
    // Row (30 - 1) / 20 = 1 at y 9, column 1 from x 101 at x 9.
    QCOMPARE(recorder.take(), (QStringList{QStringLiteral("CellMouseMove 1 1 9 9"),
                                           QStringLiteral("MouseMove 110 30")}));
    hover(list.get(), QPoint(305, 30));
    // x 305 lies in the scroll-bar strip, so the cell part reads -1 everywhere while MouseMove
    // still reports the point.
    QCOMPARE(recorder.take(), (QStringList{QStringLiteral("CellMouseMove -1 -1 -1 -1"),
                                           QStringLiteral("MouseMove 305 30")}));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list.get(), &leave);
    // Leaving raises only the no-cell CellMouseMove, with no MouseMove.
    QCOMPARE(recorder.take(), QStringList{QStringLiteral("CellMouseMove -1 -1 -1 -1")});
}

void tst_CellEventsListbox::movementFailureStillReportsMouseMove()
{
    auto list = makeList(316, 102, QString(), 1, 10);
    int moves = 0;
    connect(list.get(), &CellEventsListbox::CellMouseMove, this,
            [](int, int, int, int) { throw std::runtime_error("holder failed"); });
    connect(list.get(), &CellEventsListbox::MouseMove, this, [&](int, int) { ++moves; });
    hover(list.get(), QPoint(20, 20));
    QCOMPARE(moves, 1);
}

// --- Type-to-select

void tst_CellEventsListbox::typeToSelect()
{
    FakeClock clock;
    auto list = makeList(166, 102, QString(), 1, 0);
    for (const char *word : {"banana", "Apple", "berry", "cherry", "bean", "Bean"})
        list->AddRow(QString::fromLatin1(word));

    // In sorted order, letter case ignored: Apple, banana, Bean, bean, berry,
    // cherry; of two equal texts the later row comes first.
    QVERIFY(list->keyDown(QStringLiteral("b")));
    // Row indices follow insertion: banana 0, Apple 1, berry 2, cherry 3, bean 4, Bean 5.
    QCOMPARE(list->ListIndex(), 0);
    // 29 ticks after the last key the run goes on; the gap is measured from the previous key, as
    // 29 then 10 more shows.
    clock.now += 29;
    QVERIFY(list->keyDown(QStringLiteral("E")));
    // "be" finds Bean (row 5) ahead of bean (row 4), the later of two equal texts.
    QCOMPARE(list->ListIndex(), 5);
    clock.now += 10;
    QVERIFY(list->keyDown(QStringLiteral("r")));
    QCOMPARE(list->ListIndex(), 2);
    // No row begins with "bex": the first row after it is selected.
    list->SetListIndex(-1);
    clock.now += 40;
    list->keyDown(QStringLiteral("b"));
    clock.now += 1;
    list->keyDown(QStringLiteral("e"));
    clock.now += 1;
    list->keyDown(QStringLiteral("x"));
    // "bex" sorts after berry, so cherry, row 3, is taken.
    QCOMPARE(list->ListIndex(), 3);
    // Every row sorts before "z": the selection stays, the key is consumed.
    clock.now += 40;
    QVERIFY(list->keyDown(QStringLiteral("z")));
    QCOMPARE(list->ListIndex(), 3);
}

void tst_CellEventsListbox::typingWindowAndRestarts()
{
    FakeClock clock;
    auto list = makeList(166, 102, QString(), 1, 0);
    for (const char *word : {"ant", "bat", "cat", "cow"})
        list->AddRow(QString::fromLatin1(word));

    list->keyDown(QStringLiteral("c"));
    QCOMPARE(list->ListIndex(), 2);
    // 30 ticks later the key starts a new search of its own.
    clock.now += 30;
    list->keyDown(QStringLiteral("o"));
    QCOMPARE(list->ListIndex(), 2); // "o" sorts after every row
    clock.now += 30;
    list->keyDown(QStringLiteral("c"));
    clock.now += 29;
    list->keyDown(QStringLiteral("o"));
    QCOMPARE(list->ListIndex(), 3);

    // A key the search does not take is not consumed.
    clock.now += 30;
    // Character 30 is not taken by the search, so keyDown returns false and the selection is kept.
    QVERIFY(!list->keyDown(QString(QChar(30))));
    QCOMPARE(list->ListIndex(), 3);

    // Rows added during a run are found once the count no longer matches.
    clock.now += 30;
    list->keyDown(QStringLiteral("b"));
    QCOMPARE(list->ListIndex(), 1);
    list->AddRow(QStringLiteral("bee"));
    clock.now += 1;
    list->keyDown(QStringLiteral("e"));
    // Sorted, "be" falls after bat and before bee, so the new row 4 is selected, though the run
    // started before it was added.
    QCOMPARE(list->ListIndex(), 4);
}

void tst_CellEventsListbox::typeToSelectIsOfferedToTheHolderFirst()
{
    FakeClock clock;
    auto list = makeList(166, 102, QString(), 1, 0);
    for (const char *word : {"ant", "bat"})
        list->AddRow(QString::fromLatin1(word));
    QStringList offered;
    bool take = true;
    connect(list.get(), &CellEventsListbox::KeyDown, this, [&](const QString &key) {
        offered.append(key);
        return take;
    });

    // Taken by the holder: no search, and the list's own handling still runs.
    QVERIFY(!list->keyDown(QStringLiteral("b")));
    QCOMPARE(list->ListIndex(), -1);
    QTest::keyClick(list.get(), Qt::Key_Down);
    // Down moves the selection from none to row 0.
    QCOMPARE(list->ListIndex(), 0);

    take = false;
    clock.now += 30;
    QTest::keyClick(list.get(), Qt::Key_B);
    QCOMPARE(list->ListIndex(), 1);
    // The Down key reached the holder as character 31 between the two b keys.
    QCOMPARE(offered, (QStringList{QStringLiteral("b"), QString(QChar(31)), QStringLiteral("b")}));
}

void tst_CellEventsListbox::typingWithCommandKeysSelectsNothing()
{
    auto list = makeList(166, 102, QString(), 1, 0);
    for (const char *word : {"ant", "bat"})
        list->AddRow(QString::fromLatin1(word));
    QStringList offered;
    connect(list.get(), &CellEventsListbox::KeyDown, this, [&](const QString &key) {
        offered.append(key);
        return false;
    });
    // No FakeClock here: nothing is selected, so typing gaps do not matter.
    for (Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
        QTest::keyClick(list.get(), Qt::Key_B, modifier);
    QCOMPARE(list->ListIndex(), -1);
    // Each key with a command modifier is still offered to the holder, but none of them starts a
    // search.
    QCOMPARE(offered.size(), 3);
    QCOMPARE(offered.first(), QStringLiteral("b"));
}

QTEST_MAIN(tst_CellEventsListbox)
#include "tst_celleventslistbox.moc"
