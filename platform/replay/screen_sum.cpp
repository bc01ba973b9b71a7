/*
 * Hashes the picture as shown, looking each attribute up in the palette and adding its colour as
 * three bytes in the order red, green, blue, so the sum depends on the palette too.
 */
#include "screen_sum.h"

#include <memory>

#include "screen/display/display.h"
#include "sha256.h"

namespace host::replay {

std::string ScreenSum() {
  const screen::DisplayState& display = screen::Display();
  auto shown = std::make_unique<std::array<screen::Attribute, screen::kPixelCount>>();
  screen::ComposeShownPicture(*shown);
  Sha256 sum;
  for (screen::Attribute attribute : *shown) {
    screen::Rgb rgb = screen::ColourValueToRgb(display.palette[attribute]);
    const std::uint8_t pixel[3] = {rgb.r, rgb.g, rgb.b};
    AddBytes(sum, pixel);
  }
  return FinishHex(sum);
}

}  // namespace host::replay
