/*
 * Computes attachment panel sizes from sizes read from a quiz or a movie. Each side is first
 * clamped by ClampedSide, then scaled as a real and turned back into whole pixels, and results are
 * kept within MaxPictureHeight.
 */
#include "questionview/AttachmentSizes.h"

#include "common/Values.h"

#include <QWidget>

#include <algorithm>

namespace AttachmentSizes {

int ClampedSide(int side)
{
    return std::clamp(side, 0, QWIDGETSIZE_MAX);
}

std::optional<QSize> ShownPicture(int canvasWidth, QSize picture)
{
    const int width = ClampedSide(picture.width());
    const int height = ClampedSide(picture.height());
    if (width == 0 || height == 0)
        return std::nullopt;
    QSize shown(width, height);
    // Example: canvas 300, picture 600x401 gives factor 0.5, height 200.5, shown as 300x200.
    if (canvasWidth < width) {
        // The quotient first, then the product, as a real.
        const double factor = double(canvasWidth) / double(width);
        shown = QSize(canvasWidth, Values::ToInt32(double(height) * factor));
    }
    if (shown.width() <= 0 || shown.height() <= 0 || shown.height() > MaxPictureHeight)
        return std::nullopt;
    return shown;
}

int TextPictureHeight(int measuredHeight)
{
    return std::clamp(measuredHeight, 0, MaxPictureHeight);
}

QSize MoviePlayer(int panelWidth, QSize movie)
{
    const int panel = ClampedSide(panelWidth);
    const int width = ClampedSide(movie.width());
    const int height = ClampedSide(movie.height());
    QSize player;
    // Example: panel 408, movie 800x600 gives a player 400 wide and 408/800*600 = 306 high.
    if (width > 0 && width > panel - 8) {
        // The factor uses the panel's width, not the player's; nothing is
        // added for the controller bar.
        player = QSize(panel - 8, Values::ToInt32(double(panel) / double(width) * double(height)));
    } else {
        // A sound (0x0) gets 200x24.
        player = QSize(std::max(width, 200), std::max(height + 16, 24));
    }
    player.setWidth(std::max(player.width(), 0));
    player.setHeight(std::clamp(player.height(), 0, MaxPictureHeight));
    return player;
}

} // namespace AttachmentSizes
