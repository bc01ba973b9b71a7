// What part of the picture looks different from what is shown, so that only
// that part is drawn again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "screen/display/display.h"

namespace scaling {

// A rectangle of picture pixels, both corners included.
struct Region {
  int left = 0, top = 0, right = screen::kPictureWidth - 1, bottom = screen::kPictureHeight - 1;
};

// A picture with the colour of each attribute: what a screen shows.
struct Shown {
  std::span<const screen::Attribute, screen::kPixelCount> picture;
  std::span<const std::uint32_t, screen::kAttributeCount> colours;
};

// The smallest region that holds every pixel whose colour differs; none when
// the two look the same.
std::optional<Region> ChangedRegion(const Shown& before, const Shown& after);

}  // namespace scaling
