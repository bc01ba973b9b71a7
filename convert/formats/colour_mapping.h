// Colours that no attribute shows, brought to the nearest that one does.
//
// Distances are measured in OKLab, a perceptual space in which equal steps
// look about equally far apart; colours are mixed (averaged, diffused) in
// linear light, never in the gamma-encoded values a file holds.
#pragma once

#include <array>
#include <string>

#include "picture.h"
#include "png.h"

namespace convert {

enum class Dither { None, Ordered, Diffusion };

// "none", "ordered", "diffusion".
std::string DitherName(Dither dither);

struct LinearColour {
  float r = 0, g = 0, b = 0;  // 0 to 1, linear light
};

struct OkLab {
  float l = 0, a = 0, b = 0;
};

// One pixel of a 20 by 20 picture before it is mapped: its colour in linear
// light, or none.
struct WantedPixel {
  LinearColour colour;
  bool transparent = false;
};
using WantedPicture = std::array<WantedPixel, kImageSide * kImageSide>;  // row by row

// The standard transfer of 8-bit sRGB to linear light and back, and OKLab.
float LinearOfSrgb(std::uint8_t encoded);
float SrgbOfLinear(float linear);  // 0 to 1, gamma encoded
LinearColour LinearOf(screen::Rgb colour);
OkLab OkLabOf(LinearColour colour);
float Distance(OkLab a, OkLab b);

WantedPixel WantedOf(const Rgba& pixel);  // transparent when alpha is 0

struct Mapping {
  Picture picture{};
  int changed = 0;  // opaque pixels whose colour their attribute does not show exactly
  int opaque = 0;
  float largestError = 0;  // OKLab distance of a pixel's colour to its attribute's
  int largestAt = -1;      // the pixel of it (row by row); -1 when none changed
};

// Each opaque pixel becomes the attribute whose colour under the palette is
// nearest (the lowest of equally near ones), after the dither's offset or
// the error diffused from the pixels before it; transparent pixels become
// `transparentAttribute`.
Mapping MapColours(const WantedPicture& wanted, const ShownPalette& palette, Dither dither, int transparentAttribute);

// "37 of the 400 pixels changed colour, mapped to the nearest of
// PALETTE by OKLab distance (dither none); the largest error is ...".
std::string MappingRemark(const Mapping& mapping, const WantedPicture& wanted, const ShownPalette& palette,
                          Dither dither, const std::string& paletteName);

}  // namespace convert
