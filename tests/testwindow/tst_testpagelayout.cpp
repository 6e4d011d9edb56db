/*
 * Checks the test window's page arithmetic with Qt Test data-driven cases. Each _data slot fills a
 * table of inputs and expected results, and its paired slot fetches one row at a time and compares
 * it with a free function from TestPageLayout. The functions cover the header's name row, key and
 * wheel scrolling, the 30000 and 32767 limits past which panels and buttons are kept off the page,
 * the scroll range, saturating addition, and the full-screen and screen-height geometries. No
 * widget is built, so QTEST_GUILESS_MAIN is enough.
 */
#include "testwindow/TestPageLayout.h"

#include <QTest>

#include <limits>
#include <optional>

using namespace TestPageLayout;

// Qt Test runs every private slot as a test function; a slot named X_data runs first and supplies
// the rows that X is then called with, once per row.
class tst_TestPageLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageKeys_data();
    void pageKeys();
    void wheelStepsAddUp_data();
    void wheelStepsAddUp();
    void wheelValue_data();
    void wheelValue();

    void parkingLimits();
    void scrollMaximum_data();
    void scrollMaximum();
    void advanceSaturates();
    void headerNameWidth_data();
    void headerNameWidth();
    void headerNameHeight_data();
    void headerNameHeight();

    void fullScreen_data();
    void fullScreen();
    void screenHeight();
};

// --- The header's name row

void tst_TestPageLayout::headerNameWidth_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<std::optional<int>>("buttonLeft");
    QTest::addColumn<int>("width");

    // Every row fits width = min(right − left, buttonLeft − 8 − left), never below 0 and capped at
    // the int maximum. For example, 531 − 8 − 20 = 503, and a button at 628 gives 628 − 28 = 600,
    // exactly the margin width.
    constexpr int max = std::numeric_limits<int>::max();
    constexpr int min = std::numeric_limits<int>::min();
    QTest::newRow("no button: to the margin") << 20 << 620 << std::optional<int>() << 600;
    QTest::newRow("no button, beside the word bank") << 20 << 440 << std::optional<int>() << 420;
    QTest::newRow("the button at its design place") << 20 << 620 << std::optional<int>(531) << 503;
    QTest::newRow("the button beside the word bank") << 20 << 440 << std::optional<int>(351) << 323;
    QTest::newRow("the button right of the margin") << 20 << 620 << std::optional<int>(700) << 600;
    QTest::newRow("the button just past the gap") << 20 << 620 << std::optional<int>(628) << 600;
    QTest::newRow("the button left of the name") << 20 << 620 << std::optional<int>(10) << 0;
    QTest::newRow("a margin left of the name") << 20 << 10 << std::optional<int>() << 0;
    // max − min would overflow an int; the row expects the width to saturate at max instead of
    // wrapping.
    QTest::newRow("wider than a number holds") << min << max << std::optional<int>() << max;
    // buttonLeft − 8 with buttonLeft at the int minimum would underflow; the row expects 0.
    QTest::newRow("the button at the far left") << 0 << 620 << std::optional<int>(min) << 0;
}

void tst_TestPageLayout::headerNameWidth()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(std::optional<int>, buttonLeft);
    QTEST(HeaderNameWidth(left, right, buttonLeft), "width");
}

void tst_TestPageLayout::headerNameHeight_data()
{
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("height");

    // The design's one line is 30 high throughout.
    QTest::newRow("one line") << 28 << 28 << 30;
    // Every row fits height = text + max(0, 30 − firstLine). A 28-high first line adds 2, so 84
    // becomes 86 and 61 becomes 63. A first line of 33 already exceeds the design and adds
    // nothing. With no text the row keeps the full 30.
    QTest::newRow("three lines") << 28 << 84 << 86;
    QTest::newRow("a taller second line") << 28 << 61 << 63;
    QTest::newRow("one line taller than the design") << 33 << 33 << 33;
    QTest::newRow("two lines taller than the design") << 33 << 66 << 66;
    QTest::newRow("no text") << 0 << 0 << 30;
    // Adding 2 to the int maximum would overflow; the expected result saturates at the maximum.
    QTest::newRow("more lines than a number holds") << 28 << std::numeric_limits<int>::max()
                                                    << std::numeric_limits<int>::max();
}

void tst_TestPageLayout::headerNameHeight()
{
    QFETCH(int, firstLine);
    QFETCH(int, text);
    // The design line height 30 is passed as the first argument for every row.
    QTEST(HeaderNameHeight(30, firstLine, text), "height");
}

// --- Keys and wheel

void tst_TestPageLayout::pageKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("essay");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("handled");

    // Maximum 1000, page step 300, line step 20 throughout.
    QTest::newRow("Home from the last page") << int(Qt::Key_Home) << false << 1000 << 0 << true;
    QTest::newRow("End from the top") << int(Qt::Key_End) << false << 0 << 1000 << true;
    // Page keys move by the page step 300 and arrows by the line step 20, clamped into 0..1000.
    // For example, 100 − 300 gives 0 and 995 + 20 gives 1000.
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << false << 500 << 200 << true;
    QTest::newRow("Page Up stops at 0") << int(Qt::Key_PageUp) << false << 100 << 0 << true;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << false << 500 << 800 << true;
    QTest::newRow("Page Down stops at the maximum") << int(Qt::Key_PageDown) << false << 900 << 1000 << true;
    QTest::newRow("Up") << int(Qt::Key_Up) << false << 500 << 480 << true;
    QTest::newRow("Up stops at 0") << int(Qt::Key_Up) << false << 10 << 0 << true;
    QTest::newRow("Down") << int(Qt::Key_Down) << false << 500 << 520 << true;
    QTest::newRow("Down stops at the maximum") << int(Qt::Key_Down) << false << 995 << 1000 << true;
    // In an essay the arrow keys come back unhandled with the value unchanged, while Home, End and
    // the page keys still scroll.
    QTest::newRow("Up stays in an essay") << int(Qt::Key_Up) << true << 500 << 500 << false;
    QTest::newRow("Down stays in an essay") << int(Qt::Key_Down) << true << 500 << 500 << false;
    QTest::newRow("Home leaves an essay") << int(Qt::Key_Home) << true << 500 << 0 << true;
    QTest::newRow("End leaves an essay") << int(Qt::Key_End) << true << 500 << 1000 << true;
    QTest::newRow("Page Down leaves an essay") << int(Qt::Key_PageDown) << true << 500 << 800 << true;
    QTest::newRow("Page Up leaves an essay") << int(Qt::Key_PageUp) << true << 500 << 200 << true;
    // Keys are Qt key codes, never typed characters: the letters whose codes
    // the old system gave these keys do nothing.
    QTest::newRow("a letter") << int(Qt::Key_A) << false << 500 << 500 << false;
    QTest::newRow("Left") << int(Qt::Key_Left) << false << 500 << 500 << false;
    // Codes 1 and 31 are raw low numbers, not Qt::Key values; each must come back unhandled with
    // the value unchanged.
    QTest::newRow("code 1") << 1 << false << 500 << 500 << false;
    QTest::newRow("code 31") << 31 << false << 500 << 500 << false;
}

void tst_TestPageLayout::pageKeys()
{
    QFETCH(int, key);
    QFETCH(bool, essay);
    QFETCH(int, value);
    QFETCH(int, expected);
    QFETCH(bool, handled);
    // KeyOutcome carries both the new value and whether the key was consumed. Both are compared,
    // so a key that moved the value but reported unhandled would fail.
    const KeyOutcome outcome = PageKey(key, essay, value, 1000, 300, 20);
    QCOMPARE(outcome.value, expected);
    QCOMPARE(outcome.handled, handled);
}

void tst_TestPageLayout::wheelStepsAddUp_data()
{
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<QList<int>>("steps");

    // Every row fits one step per 40 units of angle, with the sign flipped so a downward
    // (negative) angle scrolls forward: −120 gives 3, and 120 gives −3.
    QTest::newRow("one notch down") << QList<int>{-120} << QList<int>{3};
    QTest::newRow("one notch up") << QList<int>{120} << QList<int>{-3};
    QTest::newRow("two notches at once") << QList<int>{-240} << QList<int>{6};
    // Remainders carry across calls. −15, −30, −45 passes −40 and yields 1 with −5 left. Then −20,
    // −35, −50 yields 1 with −10 left. Then −25, −40 yields the last 1 with nothing left.
    QTest::newRow("a fine wheel's eighths") << QList<int>{-15, -15, -15, -15, -15, -15, -15, -15}
                                            << QList<int>{0, 0, 1, 0, 0, 1, 0, 1};
    QTest::newRow("half steps add up") << QList<int>{-20, -20, -20} << QList<int>{0, 1, 0};
    // −30 then +30 brings the running amount back to 0, so the next −30 starts from 0 again and
    // yields no step.
    QTest::newRow("a turn back cancels the rest") << QList<int>{-30, 30, -30} << QList<int>{0, 0, 0};
    // 50 yields −1 and leaves 10, which with the next 30 reaches 40 for a second −1.
    QTest::newRow("up keeps its own rest") << QList<int>{50, 30} << QList<int>{-1, -1};
    QTest::newRow("no vertical part") << QList<int>{0} << QList<int>{0};
}

void tst_TestPageLayout::wheelStepsAddUp()
{
    QFETCH(QList<int>, angles);
    QFETCH(QList<int>, steps);
    // One WheelSteps object is kept across the whole row, so its leftover amount builds up between
    // Add calls.
    WheelSteps wheel;
    QList<int> got;
    for (const int angle : std::as_const(angles))
        got << wheel.Add(angle);
    QCOMPARE(got, steps);
}

void tst_TestPageLayout::wheelValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<qint64>("steps");
    QTest::addColumn<int>("expected");

    // Range 0 to 1000.
    QTest::newRow("deltaY 3 moves 60") << 100 << qint64(3) << 160;
    // Each step is worth 20, the line step, so 3 steps move 60 and −3 steps move −60; the result
    // is then clamped into 0..1000.
    QTest::newRow("deltaY -3 moves -60") << 100 << qint64(-3) << 40;
    QTest::newRow("clamped at the top") << 40 << qint64(-3) << 0;
    QTest::newRow("clamped at the bottom") << 980 << qint64(3) << 1000;
    // Steps are qint64. At the extremes the rows expect the value to clamp to the range ends
    // rather than overflow when scaled.
    QTest::newRow("a huge turn down") << 0 << qint64(std::numeric_limits<qint64>::max()) << 1000;
    QTest::newRow("a huge turn up") << 500 << qint64(std::numeric_limits<qint64>::min()) << 0;
}

void tst_TestPageLayout::wheelValue()
{
    QFETCH(int, value);
    QFETCH(qint64, steps);
    QFETCH(int, expected);
    QCOMPARE(WheelValue(value, steps, 0, 1000), expected);
}

// --- The page

void tst_TestPageLayout::parkingLimits()
{
    // A panel that would start at 30000 stays on the page; at 30001 it parks.
    QVERIFY(!ParksQuestion(30000));
    // 30000 is the last start that stays on the page; ParksQuestion is true only above it.
    QVERIFY(ParksQuestion(30001));
    // Buttons 20 high under a page ending 50 above 32767 fit exactly.
    QVERIFY(!ParksButtons(32767 - 50, 20));
    // PageEnd adds 10 + button height + 20 to the end of the page: 32717 + 10 + 20 + 20 = 32767,
    // the largest end that keeps the buttons on the page. One pixel more parks them.
    QCOMPARE(PageEnd(32767 - 50, 20), 32767);
    QVERIFY(ParksButtons(32767 - 49, 20));
    // A parked panel whose bottom would be at 32000 stays; one pixel more
    // scroll attaches it.
    QVERIFY(!Attaches(31000, 0, 1000));
    // Attaching needs top + height − scroll below 32000. 31000 + 1000 − 0 = 32000 stays parked,
    // while a scroll of 1 gives 31999 and attaches.
    QVERIFY(Attaches(31000, 1, 1000));
    QVERIFY(Attaches(31000, 40000, 1000)); // far above the view: attached, top negative
    // Buttons are placed only below a threshold: with 20-high buttons, 32000 − 40 is refused and
    // one pixel less is accepted.
    QVERIFY(!PlacesButtons(32000 - 40, 20));
    QVERIFY(PlacesButtons(32000 - 41, 20));
    // Page ends near the top of the range do not wrap.
    QVERIFY(ParksButtons(std::numeric_limits<qint32>::max(), 20));
    // PageEnd saturates at the qint32 maximum instead of wrapping to a negative end, and
    // ParksButtons reports that such an end parks.
    QCOMPARE(PageEnd(std::numeric_limits<qint32>::max(), 20), std::numeric_limits<qint32>::max());
}

void tst_TestPageLayout::scrollMaximum_data()
{
    QTest::addColumn<int>("pageEnd");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<int>("expected");

    // Each row fits max(0, pageEnd − view, minus 40 more in full screen). For example, 2000 − 535
    // = 1465 and 2000 − 704 − 40 = 1256; pages shorter than the view give 0.
    QTest::newRow("normal") << 2000 << 535 << false << 1465;
    QTest::newRow("full screen takes 40 off") << 2000 << 704 << true << 1256;
    QTest::newRow("a page that fits") << 300 << 535 << false << 0;
    QTest::newRow("a page that fits full screen") << 700 << 704 << true << 0;
}

void tst_TestPageLayout::scrollMaximum()
{
    QFETCH(int, pageEnd);
    QFETCH(int, view);
    QFETCH(bool, fullScreen);
    QFETCH(int, expected);
    QCOMPARE(ScrollMaximum(pageEnd, view, fullScreen), expected);
}

void tst_TestPageLayout::advanceSaturates()
{
    constexpr qint32 top = std::numeric_limits<qint32>::max();
    constexpr qint32 bottom = std::numeric_limits<qint32>::min();
    // Advance adds a qint64 delta to a qint32 position and saturates at either end of qint32
    // instead of wrapping.
    QCOMPARE(Advance(100, 20), 120);
    QCOMPARE(Advance(top - 5, 100), top);
    QCOMPARE(Advance(bottom + 5, -100), bottom);
    QCOMPARE(Advance(0, std::numeric_limits<qint64>::max()), top);
    QCOMPARE(Advance(-1, std::numeric_limits<qint64>::min()), bottom);
}

// --- Screen layouts

void tst_TestPageLayout::fullScreen_data()
{
    QTest::addColumn<int>("canvasWidth");
    QTest::addColumn<bool>("wordBank");
    QTest::addColumn<int>("pageLeft");
    QTest::addColumn<QRect>("scrollBar");
    QTest::addColumn<QRect>("list");
    QTest::addColumn<int>("right");

    // A screen 768 high with 1024 pixels of free width.
    QTest::newRow("without word bank") << 640 << false << 192 << QRect(832, 40, 16, 704) << QRect() << 848;
    // The canvas is centred in the free width: (1024 − 640) / 2 = 192 and (1024 − 460) / 2 = 282.
    // The bar follows the canvas at y 40 and is 704 high. With a word bank, the list sits 10 right
    // of the bar at 742 + 16 + 10 = 768, is 10 lower and 20 shorter, and the frame's right edge
    // moves from the bar's right (848) to 10 past the list (928).
    QTest::newRow("with word bank") << 460 << true << 282 << QRect(742, 40, 16, 704)
                                    << QRect(768, 50, 150, 684) << 928;
}

void tst_TestPageLayout::fullScreen()
{
    QFETCH(int, canvasWidth);
    QFETCH(bool, wordBank);
    QFETCH(int, pageLeft);
    QFETCH(QRect, scrollBar);
    QFETCH(QRect, list);
    QFETCH(int, right);

    // The free width 1024 and screen height 768 are fixed for both rows, the scroll bar is 16
    // wide, and default ShadowSizes are used.
    const FullScreenGeometry g = FullScreen(1024, 768, canvasWidth, 16, wordBank, QSize(150, 466), ShadowSizes());
    const int p = pageLeft;
    const int r = right;
    QCOMPARE(g.pageLeft, p);
    QCOMPARE(g.pageTop, 40);
    QCOMPARE(g.canvas, QRect(p, 40, canvasWidth, 704));
    QCOMPARE(g.scrollBar, scrollBar);
    QCOMPARE(g.wordBank, list);
    QCOMPARE(g.frameRight, r);
    // B, the page's bottom edge, is 744.
    QCOMPARE(g.left, QRect(p - 10, 46, 10, 694));
    // Side edges start 6 below the page top, at 46, and end at 739, just above the bottom corners
    // at 740. The top and bottom edges run from P + 8 to R − 10, between the corners.
    QCOMPARE(g.right, QRect(r, 46, 10, 694));
    QCOMPARE(g.top, QRect(p + 8, 30, r - p - 17, 10));
    QCOMPARE(g.bottom, QRect(p + 8, 744, r - p - 17, 13));
    QCOMPARE(g.topLeft, QRect(p - 10, 32, 18, 14));
    QCOMPARE(g.topRight, QRect(r - 9, 32, 21, 14));
    QCOMPARE(g.bottomLeft, QRect(p - 10, 740, 18, 17));
    QCOMPARE(g.bottomRight, QRect(r - 9, 740, 21, 17));
    // The frame runs from P - 10 to R + 12 across and from T - 10 to B + 13
    // down.
    const QRect frame = g.left | g.right | g.top | g.bottom | g.topLeft | g.topRight | g.bottomLeft | g.bottomRight;
    // QRect's | operator gives the bounding rectangle, so only the outer extent of the eight
    // pieces together is compared here, not gaps between them.
    QCOMPARE(frame, QRect(QPoint(p - 10, 30), QPoint(r + 11, 756)));
}

void tst_TestPageLayout::screenHeight()
{
    // A free area starting at y 25 and 775 high gives a top 50 lower (75) and a height 65 smaller
    // (710).
    const ScreenHeightGeometry g = ScreenHeight(QRect(0, 25, 1280, 775));
    QCOMPARE(g.top, 75);
    QCOMPARE(g.height, 710);
}

// The macro creates only a QCoreApplication, which is enough because nothing here is a widget.
QTEST_GUILESS_MAIN(tst_TestPageLayout)
#include "tst_testpagelayout.moc"
