// What the formats make and read: the 20 by 20 picture of an image, the
// colour values the 16 attributes show, and their colours.
#pragma once

#include <array>

#include "screen/display/display.h"

namespace convert {

constexpr int kImageSide = 20;
using Picture = std::array<std::array<screen::Attribute, kImageSide>, kImageSide>;  // [y][x]

using ShownPalette = std::array<screen::ColourValue, screen::kAttributeCount>;  // what each attribute shows
using Colours = std::array<screen::Rgb, screen::kAttributeCount>;

}  // namespace convert
