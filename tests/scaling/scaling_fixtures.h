// Pictures, colours and canvases the scaling tests share.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "scaling/scaler.h"
#include "screen/display/display.h"

namespace scaling_test {

// A picture whose every pixel differs from its neighbours: a fault in the
// stretch shows as a wrong attribute.
inline std::vector<screen::Attribute> Pattern() {
  std::vector<screen::Attribute> picture(screen::kPixelCount);
  for (int y = 0; y < screen::kPictureHeight; ++y)
    for (int x = 0; x < screen::kPictureWidth; ++x)
      picture[static_cast<std::size_t>(y * screen::kPictureWidth + x)] =
          static_cast<screen::Attribute>((x + 3 * y) % 16);
  return picture;
}

inline std::array<std::uint32_t, 16> Colours() {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t a = 0; a < 16; ++a) colours[a] = 0x100 + static_cast<std::uint32_t>(a);
  return colours;
}

constexpr std::uint32_t kUntouched = 0xDEAD;

struct TestCanvas {
  int width, height;
  std::vector<std::uint32_t> pixels;
  TestCanvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), kUntouched) {}
  scaling::Canvas canvas() { return scaling::Canvas{pixels.data(), width, width, height}; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline std::span<const screen::Attribute, screen::kPixelCount> Whole(const std::vector<screen::Attribute>& picture) {
  return std::span<const screen::Attribute, screen::kPixelCount>(picture.data(), screen::kPixelCount);
}

}  // namespace scaling_test
