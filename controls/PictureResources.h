#pragma once

#include <QImage>

// The application's own pictures, compiled in and found by their resource
// numbers: 173 and 174 (the icon and its mask) and 185 to 201 (the page
// shadow, the question badge and the review marks). Each is loaded on its
// first use and kept for the rest of the run, so every caller shares one
// picture. Safe from any thread.
namespace PictureResources {

// The picture of that number; a null image when the application has none,
// in which case the next call looks again.
QImage Picture(int number);

} // namespace PictureResources

// The application icon, 128 x 128.
QImage MacIconPicture();
// The icon's mask, 128 x 128: black where the icon is opaque.
QImage MacMask();

// The eight pieces of the shadow around the full-screen page: corners at
// their own size, edges to be stretched along the page.
QImage ShadowBottom();
QImage ShadowBottomLeft();
QImage ShadowLeft();
QImage ShadowBottomRight();
QImage ShadowRight();
QImage ShadowTop();
QImage ShadowTopLeft();
QImage ShadowTopRight();

// The round background of the question-number badge, 32 x 24.
QImage basecirclewide();

// The review marks of a choice, 16 x 16: square for multiple select, round
// for single choices; by state 3 correct and chosen, 2 correct and not
// chosen, 1 wrong and chosen, 0 neither.
QImage checkboxcorrect();
QImage checkboxincorrect1();
QImage checkboxincorrect2();
QImage checkboxnormal();
QImage radiocorrect();
QImage radiocorrectnoanswer();
QImage radioincorrect();
QImage radionormal();
