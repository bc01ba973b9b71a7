// Where the page shows the display: the 640 by 350 picture fills a 4:3 area
// (its 350 lines stretched over the area's height, as an enhanced colour
// display showed them) at the largest whole multiple of 640 by 480 that
// fits, centred in the border colour; points on it map back into the
// picture.
#pragma once

#include <cstdint>

namespace host::web {

constexpr int kShapeWidth = 640;
constexpr int kShapeHeight = 480;

// The largest whole scale whose 640s by 480s area fits the space, at least 1.
int StageScale(double spaceWidth, double spaceHeight);

struct PicturePoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

// A point given relative to the shown picture's top left corner, on a
// picture shown `shownWidth` by `shownHeight` large, as a picture point
// clamped to x 0..639 and y 0..349 (the pointer may leave the picture while
// a button is held).
PicturePoint ToPicture(double x, double y, double shownWidth, double shownHeight);

}  // namespace host::web
