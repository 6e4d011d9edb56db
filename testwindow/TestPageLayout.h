#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <optional>

// The arithmetic of the test window's page: where the page building parks
// panels and buttons, when scrolling attaches them, the scroll range, the
// page keys and the wheel, and the two screen layouts. Window coordinates
// throughout; a page y is the window y a thing has at the scroll value 0.
namespace TestPageLayout {

// A question panel or a button off the page lies at this left, a parked
// panel at ParkedTop, as a direct child of the window.
inline constexpr int ParkedLeft = 10000;
inline constexpr int ParkedTop = 10;
// The page building parks a question panel whose page top is greater.
inline constexpr int LastPageTop = 30000;
// Scrolling attaches a parked panel, and places parked buttons, only when
// their bottom would then lie above this window y.
inline constexpr int AttachLimit = 32000;
// The buttons are parked when the page would end below this y.
inline constexpr int PageLimit = 32767;
// The gap between the last panel and the buttons, the margin below them,
// the Done button's left on the page and the gap between Done and Stop.
inline constexpr int ButtonGap = 10;
inline constexpr int PageEndMargin = 20;
inline constexpr int DoneLeft = 20;
inline constexpr int StopGap = 8;
// Pixels of one wheel step.
inline constexpr int WheelStepPixels = 20;
// The page's top in the full-screen layout, and what that takes off the
// scroll range.
inline constexpr int FullScreenTop = 40;
inline constexpr int FullScreenBottomMargin = 24;
// The first panel lies this far below the header.
inline constexpr int HeaderGap = 10;

// a + b, saturating at the ends of the 32-bit range.
qint32 Advance(qint32 a, qint64 b);

// The header's name row, in the header's own coordinates. The name's label,
// whose left edge is at left, reaches to right, the header's right margin;
// where the top Done button shows (its left edge at buttonLeft), it ends
// this far before the button instead. Never below 0.
inline constexpr int HeaderNameButtonGap = 8;
int HeaderNameWidth(int left, int right, std::optional<int> buttonLeft);
// The name label's height for lines that take textHeight pixels, the first
// of them firstLineHeight: the design's height for one line, designHeight,
// and every further line's height below it; never less than the lines take.
int HeaderNameHeight(int designHeight, int firstLineHeight, int textHeight);

// Whether the page building parks a question panel whose page top is top.
bool ParksQuestion(qint32 top);
// Whether buttons of this height, placed ButtonGap below a page that ends at
// lastTop, are parked.
bool ParksButtons(qint32 lastTop, int buttonHeight);
// The page's bottom below the buttons: lastTop + gap + button + margin.
qint32 PageEnd(qint32 lastTop, int buttonHeight);
// The scroll maximum for a page ending at pageEnd seen through viewHeight
// pixels; 40 less in the full-screen layout; never below 0.
int ScrollMaximum(qint32 pageEnd, int viewHeight, bool fullScreen);
// Whether a parked panel of this height, whose page y is destinationTop, is
// attached at the scroll value.
bool Attaches(qint32 destinationTop, int scrollValue, int height);
// Whether parked buttons go on the page at window y top.
bool PlacesButtons(qint32 top, int buttonHeight);

// A page key applied to the scroll value: the new value and whether the key
// was used (and must not reach the field it was typed in).
struct KeyOutcome
{
    int value;
    bool handled;
};
// key is a Qt key code; fromEssayField: the key was typed in a multi-line
// essay field, whose Up and Down arrows stay in the field.
KeyOutcome PageKey(int key, bool fromEssayField, int value, int maximum, int pageStep, int lineStep);

// The scroll value after steps wheel steps (negative: towards the top),
// clamped to the maximum and then to the minimum.
int WheelValue(int value, qint64 steps, int minimum, int maximum);

// Turns the wheel's angle deltas into steps: one notch (120, an eighth of a
// degree each) is 3 steps, and parts of a step are kept for the next event.
// Rolling the wheel up (a positive angle) gives negative steps, towards the
// top of the page.
class WheelSteps
{
public:
    int Add(int angleDeltaY);

private:
    int m_rest = 0;
};

// The sizes of the eight pieces of the page's shadow; the full-screen layout
// stretches the edges along one side and keeps the rest.
struct ShadowSizes
{
    QSize left{10, 100};
    QSize right{10, 100};
    QSize top{63, 10};
    QSize bottom{63, 13};
    QSize topLeft{18, 14};
    QSize topRight{21, 14};
    QSize bottomLeft{18, 17};
    QSize bottomRight{21, 17};
};

struct FullScreenGeometry
{
    int pageLeft = 0;   // the page column's left
    int pageTop = 0;    // the page's top
    QRect canvas;       // the page
    QRect scrollBar;
    QRect wordBank;     // only with a word bank
    int frameRight = 0; // the right edge the shadow encloses
    QRect left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight;
};

// The full-screen layout on a screen of screenHeight whose free area is
// availableWidth wide: the page column centred on its own width, 40 pixels
// from the top and 24 from the bottom, the scroll bar to its right, the word
// bank (when shown) to the right of that, and the shadow around all of them.
FullScreenGeometry FullScreen(int availableWidth, int screenHeight, int canvasWidth, int scrollBarWidth,
                              bool wordBank, const QSize &wordBankSize, const ShadowSizes &shadow);

// The width the full-screen layout centres the page on: the screen's free
// width, or the window's while it is narrower (a window manager has not yet
// made it full screen).
int FullScreenWidth(int clientWidth, int availableWidth);

// The normal layout: the window's top and height in the screen's free area.
struct ScreenHeightGeometry
{
    int top;
    int height;
};
ScreenHeightGeometry ScreenHeight(const QRect &availableGeometry);

} // namespace TestPageLayout
