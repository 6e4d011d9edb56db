/*
 * Implements the page arithmetic declared in the header. Every sum is done in 64 bits and brought
 * back into 32 bits through saturate, so positions near the parking and limit constants cannot
 * wrap. The two screen layouts are plain sums of the constants and the sizes passed in.
 */
#include "testwindow/TestPageLayout.h"

#include "common/Values.h"

#include <QtMath>

#include <algorithm>
#include <limits>

namespace TestPageLayout {

namespace {

qint32 saturate(qint64 value)
{
    // Clamps to the qint32 range instead of truncating: 3,000,000,000 becomes 2,147,483,647, and
    // -3,000,000,000 becomes -2,147,483,648.
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

} // namespace

qint32 Advance(qint32 a, qint64 b)
{
    // Both fit 33 bits, so the sum cannot overflow 64.
    if (b > std::numeric_limits<qint32>::max())
        b = std::numeric_limits<qint32>::max();
    else if (b < std::numeric_limits<qint32>::min())
        b = std::numeric_limits<qint32>::min();
    // For example, a = 2,000,000,000 and b = 500,000,000 sum to 2,500,000,000 in 64 bits, which
    // saturates to 2,147,483,647.
    return saturate(qint64(a) + b);
}

int HeaderNameWidth(int left, int right, std::optional<int> buttonLeft)
{
    qint64 end = right;
    // With right 300, the button at 250 and left 20, the width is min(300, 242) - 20 = 222. A
    // button lying left of the label gives 0.
    if (buttonLeft)
        end = std::min<qint64>(end, qint64(*buttonLeft) - HeaderNameButtonGap);
    return saturate(std::max<qint64>(end - left, 0));
}

int HeaderNameHeight(int designHeight, int firstLineHeight, int textHeight)
{
    return std::max(Advance(designHeight, qint64(textHeight) - firstLineHeight), textHeight);
}

bool ParksQuestion(qint32 top)
{
    // The test is strictly greater, so a panel whose page top is exactly 30000 stays on the page.
    return top > LastPageTop;
}

bool ParksButtons(qint32 lastTop, int buttonHeight)
{
    // With button height 30, lastTop 32,700 gives 32,760 and the buttons stay; lastTop 32,710
    // gives 32,770, which is above 32,767, so they are parked.
    return qint64(lastTop) + ButtonGap + buttonHeight + PageEndMargin > PageLimit;
}

qint32 PageEnd(qint32 lastTop, int buttonHeight)
{
    return saturate(qint64(lastTop) + ButtonGap + buttonHeight + PageEndMargin);
}

int ScrollMaximum(qint32 pageEnd, int viewHeight, bool fullScreen)
{
    // A page ending at 1000 seen through 600 pixels gives 400, or 360 in full screen. A page
    // shorter than the view gives 0.
    qint64 maximum = qint64(pageEnd) - viewHeight;
    if (fullScreen)
        maximum -= FullScreenTop;
    return saturate(std::max<qint64>(maximum, 0));
}

bool Attaches(qint32 destinationTop, int scrollValue, int height)
{
    // The panel's bottom in window y is its page y, less the scroll value, plus its height. The
    // panel attaches only while that bottom stays strictly below 32000.
    return qint64(destinationTop) - scrollValue + height < AttachLimit;
}

bool PlacesButtons(qint32 top, int buttonHeight)
{
    return qint64(top) + buttonHeight + PageEndMargin < AttachLimit;
}

KeyOutcome PageKey(int key, bool fromEssayField, int value, int maximum, int pageStep, int lineStep)
{
    const qint64 v = value;
    // Home and End jump to the ends of the range. The page keys and arrows move by a step clamped
    // into 0..maximum, so from value 50, PageUp with pageStep 100 lands on 0.
    switch (key) {
    case Qt::Key_Home:
        return {0, true};
    case Qt::Key_End:
        return {maximum, true};
    case Qt::Key_PageUp:
        return {saturate(std::max<qint64>(v - pageStep, 0)), true};
    case Qt::Key_PageDown:
        return {saturate(std::min<qint64>(v + pageStep, maximum)), true};
    case Qt::Key_Up:
        // The key is left unhandled, so the arrow moves the essay field's caret and the scroll
        // value stays as it was.
        if (fromEssayField)
            return {value, false};
        return {saturate(std::max<qint64>(v - lineStep, 0)), true};
    case Qt::Key_Down:
        if (fromEssayField)
            return {value, false};
        return {saturate(std::min<qint64>(v + lineStep, maximum)), true};
    default:
        // Any other key is not handled and goes on to its field.
        return {value, false};
    }
}

int WheelValue(int value, qint64 steps, int minimum, int maximum)
{
    // Far more steps than any range holds are as good as the range's end.
    steps = std::clamp<qint64>(steps, -(qint64(1) << 32), qint64(1) << 32);
    // Steps were clamped to ±2^32, so 20 × steps stays well inside 64 bits. The result is clamped
    // to maximum first and then to minimum, so when minimum lies above maximum, minimum wins.
    qint64 result = qint64(value) + WheelStepPixels * steps;
    result = std::min<qint64>(result, maximum);
    result = std::max<qint64>(result, minimum);
    return saturate(result);
}

int WheelSteps::Add(int angleDeltaY)
{
    // 120 is 3 steps: one step per 40.
    constexpr int perStep = 40;
    // Division truncates toward zero, so the remainder keeps the total's sign. From rest 0, a
    // delta of 100 gives 2 steps with rest 20; a later -60 makes the total -40, which is one step
    // back with rest 0.
    const qint64 total = qint64(m_rest) + angleDeltaY;
    const qint64 steps = total / perStep;
    m_rest = int(total - steps * perStep);
    return -saturate(steps);
}

FullScreenGeometry FullScreen(int availableWidth, int screenHeight, int canvasWidth, int scrollBarWidth,
                              bool wordBank, const QSize &wordBankSize, const ShadowSizes &shadow)
{
    FullScreenGeometry g;
    // Centred on the page alone; a half pixel is dropped.
    const int p = Values::ToInt32(double(availableWidth) / 2 - double(canvasWidth) / 2);
    const int t = FullScreenTop;
    // On a 1080-pixel screen the page is 1080 - 40 - 24 = 1016 high.
    const int h = screenHeight - t - FullScreenBottomMargin;
    g.pageLeft = p;
    g.pageTop = t;
    g.canvas = QRect(p, t, canvasWidth, h);
    g.scrollBar = QRect(p + canvasWidth, t, scrollBarWidth, h);
    int r = g.scrollBar.x() + scrollBarWidth;
    if (wordBank) {
        // The word bank sits 10 pixels right of the scroll bar and 10 in from the top and the
        // bottom, and the frame's right edge lies 10 beyond it.
        g.wordBank = QRect(r + 10, t + 10, wordBankSize.width(), h - 20);
        r = g.wordBank.x() + wordBankSize.width() + 10;
    }
    g.frameRight = r;

    const int b = t + h;
    // The top and bottom strips start 8 pixels in from the page's left and span the frame less 17.
    // The corners sit at p + 8 less their width and at r - 9.
    const int across = r - p - 17;
    g.left = QRect(p - shadow.left.width(), t + 6, shadow.left.width(), h - 10);
    g.right = QRect(r, t + 6, shadow.right.width(), g.left.height());
    g.top = QRect(p + 8, t - shadow.top.height(), across, shadow.top.height());
    g.bottom = QRect(p + 8, b, across, shadow.bottom.height());
    g.topLeft = QRect(QPoint(p + 8 - shadow.topLeft.width(), t + 6 - shadow.topLeft.height()), shadow.topLeft);
    g.topRight = QRect(QPoint(r - 9, t + 6 - shadow.topRight.height()), shadow.topRight);
    g.bottomLeft = QRect(QPoint(p + 8 - shadow.bottomLeft.width(), b - 4), shadow.bottomLeft);
    g.bottomRight = QRect(QPoint(r - 9, b - 4), shadow.bottomRight);
    return g;
}

int FullScreenWidth(int clientWidth, int availableWidth)
{
    return std::min(clientWidth, availableWidth);
}

ScreenHeightGeometry ScreenHeight(const QRect &availableGeometry)
{
    // A free area at y 0 that is 1040 high gives top 50 and height 975, which leaves 15 pixels
    // below the window.
    return {availableGeometry.y() + 50, availableGeometry.height() - 65};
}

} // namespace TestPageLayout
