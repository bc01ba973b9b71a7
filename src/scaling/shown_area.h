// Where in a space of screen pixels (a window, the page's stage) the 640 by
// 350 picture is shown: at 4:3, as an enhanced colour display showed it, or
// at whole factors; centred, with the border colour around. Points of the
// space map back into the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "scale_mode.h"

namespace scaling {

// The shape of the display the picture was made for.
constexpr int kShapeWidth = 640;
constexpr int kShapeHeight = 480;

struct Area {
  int x = 0, y = 0, w = 1, h = 1;
};

// The largest 4:3 area that fits a space of this size, centred in it.
Area FourByThreeArea(int spaceWidth, int spaceHeight);

// The area the mode shows the picture in. Pixel-perfect takes the whole
// factors whose shape is nearest 4:3 (of two as near, the larger); a space
// too small for the picture once over is shown as sharp shows it.
Area ShownArea(ScaleMode mode, int spaceWidth, int spaceHeight);

// A point of the space as a picture point: the picture pixel under the
// centre of the screen pixel, clamped to x 0..639 and y 0..349.
struct PicturePoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
};
PicturePoint SpaceToPicture(const Area& area, int spaceX, int spaceY);

// A rectangle of screen pixels.
struct SpaceRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The parts of the space around the area (none when the area fills it).
std::vector<SpaceRect> BorderBars(int spaceWidth, int spaceHeight, const Area& area);

}  // namespace scaling
