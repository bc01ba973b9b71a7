/*
 * Turns what the display holds into pixels for a window and maps window points back to picture
 * points. PictureArea lays the 4:3 area out first, and WindowToPicture needs that same area to
 * undo the stretch. BuildFrame goes the other way, resolving the palette into packed colours and
 * looking each attribute up in them. It reads the shared display state without changing it.
 */
#include "host/window/presentation.h"

#include <algorithm>
#include <array>
#include <memory>

namespace host::window {
namespace {

// Floor division, so that points left of or above the area stay outside it.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int16_t Clamp(std::int64_t value, int highest) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, 0, highest));
}

}  // namespace

Area PictureArea(int windowWidth, int windowHeight) {
  int width = std::max(windowWidth, 1), height = std::max(windowHeight, 1);
  Area area;
  // Cross-multiplying in 64 bits compares the shapes without rounding or overflow. A window of
  // 1000 by 600 gives 480000 against 384000, so the height limits: the area is 800 by 600 at x
  // 100, y 0.
  if (static_cast<std::int64_t>(width) * kShapeHeight <= static_cast<std::int64_t>(height) * kShapeWidth) {
    area.w = width;
    area.h = std::max(1, static_cast<int>(static_cast<std::int64_t>(width) * kShapeHeight / kShapeWidth));
  } else {
    area.h = height;
    area.w = std::max(1, static_cast<int>(static_cast<std::int64_t>(height) * kShapeWidth / kShapeHeight));
  }
  area.x = (width - area.w) / 2;
  area.y = (height - area.h) / 2;
  return area;
}

// The picture pixel whose stretched image covers the centre of the window
// pixel, as the stretch itself picks it.
PicturePoint WindowToPicture(const Area& area, int windowX, int windowY) {
  auto along = [](int offset, int size, int pictureSize) {
    return FloorDivide((2 * static_cast<std::int64_t>(offset) + 1) * pictureSize, 2 * static_cast<std::int64_t>(size));
  };
  std::int64_t x = along(windowX - area.x, area.w, screen::kPictureWidth);
  std::int64_t y = along(windowY - area.y, area.h, screen::kPictureHeight);
  return {Clamp(x, screen::kPictureWidth - 1), Clamp(y, screen::kPictureHeight - 1)};
}

int WindowScale(int screenWidth, int screenHeight) {
  // A screen of 1920 by 1080 allows 3 across but 2 down, so the scale is 2.
  return std::max(1, std::min(screenWidth / kShapeWidth, screenHeight / kShapeHeight));
}

std::uint32_t PackedRgb(screen::ColourValue value) {
  screen::Rgb rgb = screen::ColourValueToRgb(value);
  return (static_cast<std::uint32_t>(rgb.r) << 16) | (static_cast<std::uint32_t>(rgb.g) << 8) | rgb.b;
}

void BuildFrame(std::span<std::uint32_t, screen::kPixelCount> frame) {
  const screen::DisplayState& display = screen::Display();
  std::array<std::uint32_t, screen::kAttributeCount> colours{};
  for (std::size_t a = 0; a < colours.size(); ++a) colours[a] = PackedRgb(display.palette[a]);
  auto paint = [&](const std::array<screen::Attribute, screen::kPixelCount>& attributes) {
    // The mask keeps the index within the first 16 colours whatever the attribute's upper bits
    // hold.
    for (std::size_t i = 0; i < attributes.size(); ++i) frame[i] = colours[attributes[i] & 0x0F];
  };
  if (display.kind == screen::ScreenKind::Graphics) {
    paint(display.picture);
    return;
  }
  // The text screen is drawn through the character set first.
  auto shown = std::make_unique<std::array<screen::Attribute, screen::kPixelCount>>();
  screen::ComposeShownPicture(*shown);
  paint(*shown);
}

}  // namespace host::window
