#pragma once

#include <QSize>

#include <optional>

// The arithmetic of the attachment panels' sizes, kept apart from the
// widgets so that it can be checked case by case. Sizes that come from a quiz
// or a movie are clamped before they are multiplied, and reals become whole
// pixels by dropping the fraction.
namespace AttachmentSizes {

// The tallest picture an attachment panel draws: pictures and windows of the
// display system end there.
constexpr int MaxPictureHeight = 32767;

// A side length from a quiz or a movie, clamped to 0 … the largest widget
// side, so that no product or sum of them can overflow.
int ClampedSide(int side);

// The size a picture is shown at in a canvas of that width: a picture wider
// than the canvas is scaled down to the canvas's width, its height in
// proportion; any other picture keeps its size (none is enlarged). None when
// the picture is empty, when the result would have no pixels, or when it would
// be taller than MaxPictureHeight.
std::optional<QSize> ShownPicture(int canvasWidth, QSize picture);

// The height of the picture a text is drawn into: the text's measured height,
// cut at MaxPictureHeight.
int TextPictureHeight(int measuredHeight);

// The movie player's size in a movie panel panelWidth wide, for a movie whose
// own size is movie (0 x 0 for a sound, or while the size is not known yet).
// A movie wider than the panel less 8 is scaled to that width, its height
// panelWidth / width * height; any other keeps its width, at least 200, and
// gets 16 pixels for the controller bar, at least 24 in all.
QSize MoviePlayer(int panelWidth, QSize movie);

// The movie panel's height around a player of that height.
inline int MoviePanelHeight(int playerHeight)
{
    return playerHeight + 10;
}

} // namespace AttachmentSizes
