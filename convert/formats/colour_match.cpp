/*
 * Finds the display colour value closest to an 8-bit colour, and writes colours as text for
 * messages. The search compares squared distances as integers and takes the root only for the
 * error it returns.
 */
#include "colour_match.h"

#include <cmath>
#include <cstdio>

namespace convert {
namespace {

int SquaredDistance(screen::Rgb a, screen::Rgb b) {
  const int r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
  return r * r + g * g + bl * bl;
}

}  // namespace

ColourMatch NearestColourValue(screen::Rgb colour) {
  int best = -1;
  int bestDistance = 0;
  for (int value = 0; value < screen::kColourValueCount; ++value) {
    const int distance = SquaredDistance(colour, screen::ColourValueToRgb(static_cast<screen::ColourValue>(value)));
    // The -1 lets value 0 in whatever its distance; after that only a strictly nearer value
    // replaces the best.
    if (best < 0 || distance < bestDistance) {
      best = value;
      bestDistance = distance;
    }
  }
  return {static_cast<screen::ColourValue>(best), std::sqrt(static_cast<double>(bestDistance))};
}

std::string HexColour(screen::Rgb colour) {
  // Seven characters and the closing zero fill the array exactly.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r, colour.g, colour.b);
  return text;
}

std::string ColourValueText(screen::ColourValue value) {
  return "colour value " + std::to_string(value) + ", " + HexColour(screen::ColourValueToRgb(value));
}

}  // namespace convert
