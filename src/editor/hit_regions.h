// The fixed rectangles of the main loop, in the order they are tested. Each
// bound is strict: a region holds the points with yAbove < y < yBelow and
// xLeftOf < x < xRightOf.
#pragma once

#include <array>
#include <cstdint>

namespace editor {

enum class Region : std::uint8_t {
  PaletteStrip,
  DecreaseArrow,
  IncreaseArrow,
  ImageGrid,
  Exit,
  New,
  SaveImage,
  LoadImage,
  SavePalette,
  LoadPalette,
};

struct HitRegion {
  Region region;
  std::int16_t yAbove, yBelow, xLeftOf, xRightOf;
  bool latched;  // runs only while ClickLatch is clear
};

constexpr std::array<HitRegion, 10> kHitRegions = {{
    {Region::PaletteStrip, 300, 336, 29, 570, false},
    {Region::DecreaseArrow, 127, 137, 398, 407, true},
    {Region::IncreaseArrow, 127, 137, 494, 503, true},
    {Region::ImageGrid, 15, 215, 9, 210, false},
    {Region::Exit, 154, 165, 286, 319, false},
    {Region::New, 154, 166, 390, 415, true},
    {Region::SaveImage, 238, 250, 390, 471, true},
    {Region::LoadImage, 266, 277, 390, 471, true},
    {Region::SavePalette, 182, 193, 390, 487, true},
    {Region::LoadPalette, 210, 221, 390, 487, true},
}};

constexpr bool Contains(const HitRegion& r, std::int16_t x, std::int16_t y) {
  return r.yAbove < y && y < r.yBelow && r.xLeftOf < x && x < r.xRightOf;
}

}  // namespace editor
