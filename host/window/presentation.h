// How the display is shown in a window, apart from SDL: the 640 by 350
// picture fills a 4:3 area (its 350 lines stretched over the area's height, as
// an enhanced colour display showed them), scaled to fit the window and
// letterboxed in the border colour; window points map back into the picture.
#pragma once

#include <cstdint>
#include <span>

#include "screen/display.h"

namespace host::window {

// The shape of the display the picture was made for, and the window size that
// shows it at one screen pixel per picture column.
constexpr int kShapeWidth = 640;
constexpr int kShapeHeight = 480;

struct Area {
  int x = 0, y = 0, w = 1, h = 1;
};

// The largest 4:3 area that fits a window of this size, centred in it.
Area PictureArea(int windowWidth, int windowHeight);

// A window point as a picture point, clamped to x 0..639 and y 0..349.
struct PicturePoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
};
PicturePoint WindowToPicture(const Area& area, int windowX, int windowY);

// The largest whole multiple of 640 by 480 that fits a screen, at least 1.
int WindowScale(int screenWidth, int screenHeight);

// A pixel as the window's texture holds it: 0x00RRGGBB.
std::uint32_t PackedRgb(screen::ColourValue value);

// What the display shows now, one packed pixel per picture pixel, row by row.
void BuildFrame(std::span<std::uint32_t, screen::kPixelCount> frame);

}  // namespace host::window
