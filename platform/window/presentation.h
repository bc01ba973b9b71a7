// How the display is shown in a window, apart from SDL: the 640 by 350
// picture fills a 4:3 area (its 350 lines stretched over the area's height, as
// an enhanced colour display showed them), scaled to fit the window and
// letterboxed in the border colour; window points map back into the picture.
// Each window pixel shows the picture pixel under its centre, and after a
// change only the window pixels of the changed part are drawn again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "screen/display/display.h"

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

// A pixel as the window's canvas holds it: 0x00RRGGBB.
std::uint32_t PackedRgb(screen::ColourValue value);

// A rectangle of picture pixels, both corners included.
struct Region {
  int left = 0, top = 0, right = screen::kPictureWidth - 1, bottom = screen::kPictureHeight - 1;
};

// A picture with the colour of each attribute: what a window shows.
struct Shown {
  std::span<const screen::Attribute, screen::kPixelCount> picture;
  std::span<const std::uint32_t, screen::kAttributeCount> colours;
};

// The smallest region that holds every pixel whose colour differs; none when
// the two look the same.
std::optional<Region> ChangedRegion(const Shown& before, const Shown& after);

// Where an area shows the picture: for each column of the area the picture
// column under its centre, likewise for the rows.
struct Stretch {
  Area area;
  std::vector<int> columnOf;
  std::vector<int> rowOf;
};
Stretch StretchFor(const Area& area);

// A 32-bit canvas the size of the window.
struct Canvas {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0, height = 0;
};

// A rectangle of window pixels.
struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Draws the window pixels that show the region, each in the colour of its
// picture pixel's attribute; returns the rectangle drawn.
WindowRect DrawRegion(const Canvas& canvas, const Stretch& stretch,
                      std::span<const screen::Attribute, screen::kPixelCount> picture,
                      std::span<const std::uint32_t, screen::kAttributeCount> colours, const Region& region);

// The parts of the window around the area (none when the area fills it).
std::vector<WindowRect> LetterboxBars(int windowWidth, int windowHeight, const Area& area);

}  // namespace host::window
