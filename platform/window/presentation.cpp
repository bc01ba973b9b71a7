/*
 * Sizes the window for a screen and packs display colours into canvas pixels.
 */
#include "presentation.h"

#include <algorithm>

namespace host::window {

int WindowScale(int screenWidth, int screenHeight) {
  // Division rounds down: 1920 by 1080 gives min(3, 2) = 2.
  return std::max(1, std::min(screenWidth / kShapeWidth, screenHeight / kShapeHeight));
}

std::uint32_t PackedRgb(screen::ColourValue value) {
  screen::Rgb rgb = screen::ColourValueToRgb(value);
  return (static_cast<std::uint32_t>(rgb.r) << 16) | (static_cast<std::uint32_t>(rgb.g) << 8) | rgb.b;
}

}  // namespace host::window
