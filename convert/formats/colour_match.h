// Colours of other programs (8 bits a gun) and the display's 64 colour values.
#pragma once

#include <string>

#include "screen/display/display.h"

namespace convert {

struct ColourMatch {
  screen::ColourValue value = 0;
  double error = 0;  // the distance from the colour, in 8-bit steps of the three guns
};

// The colour value nearest to the colour (the lowest of equally near ones).
ColourMatch NearestColourValue(screen::Rgb colour);

// "#RRGGBB", upper-case digits.
std::string HexColour(screen::Rgb colour);

// "colour value 20, #AA5500".
std::string ColourValueText(screen::ColourValue value);

}  // namespace convert
