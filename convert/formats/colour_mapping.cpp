/*
 * Gives each pixel of a 20 by 20 picture the palette attribute nearest in colour, with optional
 * dithering, and words a remark on the outcome. WantedOf turns a source pixel into linear light;
 * MapColours goes through the rows from the top, shifts the colour as the dither asks, picks an
 * attribute and gathers counts and the largest error in a Mapping; MappingRemark makes text of it.
 * Light is diffused in linear values, the ordered dither shifts gamma-encoded ones, and colours
 * are compared in OKLab.
 */
#include "colour_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "colour_match.h"

namespace convert {
namespace {

// Below this OKLab distance a colour is the attribute's own: far under what
// an eye tells apart (about 0.02), above the rounding of averaged colours.
constexpr float kSameColour = 1e-3f;

// The ordered dither's thresholds, a 4 by 4 Bayer matrix, and its reach in
// gamma-encoded units: one step of the display's guns (85 of 255), so that a
// colour halfway between two levels comes out as an even mixture of them.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
constexpr float kOrderedReach = 85.0f / 255.0f;

// The shares of Floyd and Steinberg's diffusion: right, below left, below,
// below right.
constexpr float kRight = 7.0f / 16, kBelowLeft = 3.0f / 16, kBelow = 5.0f / 16, kBelowRight = 1.0f / 16;

// The palette in both forms, indexed by attribute: OKLab for finding the nearest colour, linear
// light for the error to diffuse. Computed once for a picture, not for each pixel.
struct AttributeColours {
  std::array<LinearColour, screen::kAttributeCount> linear;
  std::array<OkLab, screen::kAttributeCount> lab;
};

AttributeColours ColoursOfAttributes(const ShownPalette& palette) {
  AttributeColours colours;
  for (std::size_t a = 0; a < palette.size(); ++a) {
    colours.linear[a] = LinearOf(screen::ColourValueToRgb(palette[a]));
    colours.lab[a] = OkLabOf(colours.linear[a]);
  }
  return colours;
}

int NearestAttribute(const AttributeColours& colours, OkLab lab) {
  int best = 0;
  float bestDistance = Distance(lab, colours.lab[0]);
  for (int a = 1; a < screen::kAttributeCount; ++a) {
    const float distance = Distance(lab, colours.lab[static_cast<std::size_t>(a)]);
    // A strict comparison, so of several attributes with the same colour the lowest is chosen.
    if (distance < bestDistance) {
      best = a;
      bestDistance = distance;
    }
  }
  return best;
}

float Unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// How far the diffused error may carry a colour past black and white: far
// enough that the light is kept (a dark grey's error after a white pixel is
// nearly -1, spread over four), not so far that a colour no mixture of the
// palette gives gathers error without end.
float Reach(float value) { return std::clamp(value, -0.5f, 1.5f); }

// The sRGB curve, undone: an encoded 0.5 is only about 0.214 of full light.
float LinearOfEncoded(float encoded) {
  return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

LinearColour Ordered(LinearColour colour, int x, int y) {
  // The added half centres the sixteen thresholds on zero, so the dither does not brighten or
  // darken on average: entry 0 gives about -0.156 and entry 15 about +0.156. All three guns get
  // the same shift.
  const float offset = ((static_cast<float>(kBayer[y % 4][x % 4]) + 0.5f) / 16.0f - 0.5f) * kOrderedReach;
  const auto shift = [&](float linear) { return LinearOfEncoded(Unit(SrgbOfLinear(linear) + offset)); };
  return {shift(colour.r), shift(colour.g), shift(colour.b)};
}

// SrgbOfLinear clamps to 0..1, which keeps the rounded product within a byte.
std::uint8_t EightBits(float linear) {
  return static_cast<std::uint8_t>(std::nearbyint(SrgbOfLinear(linear) * 255.0f));
}

// Column first, then row: pixel 45 reads (5, 2).
std::string PixelText(int i) {
  return "(" + std::to_string(i % kImageSide) + ", " + std::to_string(i / kImageSide) + ")";
}

}  // namespace

std::string DitherName(Dither dither) {
  switch (dither) {
    case Dither::Ordered: return "ordered";
    case Dither::Diffusion: return "diffusion";
    case Dither::None: break;
  }
  return "none";
}

float LinearOfSrgb(std::uint8_t encoded) {
  // Filled on the first call and kept; a byte as index cannot leave its 256 entries.
  static const std::array<float, 256> table = [] {
    std::array<float, 256> linear{};
    for (int i = 0; i < 256; ++i) linear[static_cast<std::size_t>(i)] = LinearOfEncoded(static_cast<float>(i) / 255.0f);
    return linear;
  }();
  return table[encoded];
}

float SrgbOfLinear(float linear) {
  const float c = Unit(linear);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

LinearColour LinearOf(screen::Rgb colour) {
  return {LinearOfSrgb(colour.r), LinearOfSrgb(colour.g), LinearOfSrgb(colour.b)};
}

// The cube root must take negative values, because diffusion can carry a gun down to -0.5;
// std::pow with a fractional exponent would give NaN there.
OkLab OkLabOf(LinearColour c) {
  const float l = std::cbrt(0.4122214708f * c.r + 0.5363325363f * c.g + 0.0514459929f * c.b);
  const float m = std::cbrt(0.2119034982f * c.r + 0.6806995451f * c.g + 0.1073969566f * c.b);
  const float s = std::cbrt(0.0883024619f * c.r + 0.2817188376f * c.g + 0.6299787005f * c.b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

float Distance(OkLab a, OkLab b) {
  const float l = a.l - b.l, da = a.a - b.a, db = a.b - b.b;
  return std::sqrt(l * l + da * da + db * db);
}

WantedPixel WantedOf(const Rgba& pixel) {
  // Only an alpha of 0 is transparent. Any other alpha counts as opaque, and the pixel's colour is
  // taken unblended.
  if (pixel.a == 0) return {{}, true};
  return {LinearOf({pixel.r, pixel.g, pixel.b}), false};
}

Mapping MapColours(const WantedPicture& wanted, const ShownPalette& palette, Dither dither, int transparentAttribute) {
  const AttributeColours colours = ColoursOfAttributes(palette);
  Mapping mapping;
  // The error diffused into this row and the next.
  std::array<LinearColour, kImageSide + 2> here{}, below{};
  for (int y = 0; y < kImageSide; ++y) {
    for (int x = 0; x < kImageSide; ++x) {
      const int i = y * kImageSide + x;
      screen::Attribute& attribute = mapping.picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const WantedPixel& pixel = wanted[static_cast<std::size_t>(i)];
      if (pixel.transparent) {
        attribute = static_cast<screen::Attribute>(transparentAttribute);
        // A transparent pixel stays out of the counts and passes nothing on, so error diffused
        // into it ends there.
        continue;
      }
      LinearColour aim = pixel.colour;
      // The error rows have a spare cell at each end, hence the shift by one: column 0 can spread
      // to its lower left and column 19 to its right without a test. What lands in the spare cells
      // is dropped.
      const std::size_t e = static_cast<std::size_t>(x) + 1;
      if (dither == Dither::Ordered) aim = Ordered(aim, x, y);
      if (dither == Dither::Diffusion)
        aim = {Reach(aim.r + here[e].r), Reach(aim.g + here[e].g), Reach(aim.b + here[e].b)};
      const int chosen = NearestAttribute(colours, OkLabOf(aim));
      attribute = static_cast<screen::Attribute>(chosen);
      const LinearColour shown = colours.linear[static_cast<std::size_t>(chosen)];
      if (dither == Dither::Diffusion) {
        // Taken from the aim, which already includes the error received, so what is left over
        // travels on. An aim of 0.32 shown as black leaves 0.32: 0.14 goes right, 0.06 below left,
        // 0.10 below and 0.02 below right.
        const LinearColour error{aim.r - shown.r, aim.g - shown.g, aim.b - shown.b};
        const auto spread = [&](LinearColour& into, float share) {
          into.r += error.r * share;
          into.g += error.g * share;
          into.b += error.b * share;
        };
        spread(here[e + 1], kRight);
        spread(below[e - 1], kBelowLeft);
        spread(below[e], kBelow);
        spread(below[e + 1], kBelowRight);
      }
      ++mapping.opaque;
      // Measured from the pixel's own colour, not from the aim, so a shift made by the dither
      // counts as a change too.
      const float error = Distance(OkLabOf(pixel.colour), colours.lab[static_cast<std::size_t>(chosen)]);
      if (error < kSameColour) continue;
      ++mapping.changed;
      // Equal errors keep the earlier pixel, in reading order.
      if (error > mapping.largestError) {
        mapping.largestError = error;
        mapping.largestAt = i;
      }
    }
    // Moves down a row: the error gathered for the next row becomes the current one, and the row
    // after it must start from zero.
    here = below;
    below = {};
  }
  return mapping;
}

std::string MappingRemark(const Mapping& mapping, const WantedPicture& wanted, const ShownPalette& palette,
                          Dither dither, const std::string& paletteName) {
  std::string remark = std::to_string(mapping.changed) + " of the " + std::to_string(mapping.opaque) +
                       " pixels changed colour, each mapped to the nearest colour of " + paletteName +
                       " by OKLab distance (dither " + DitherName(dither) + ")";
  // A negative index means no pixel changed colour, so there is no largest error to describe.
  if (mapping.largestAt < 0) return remark;
  const int i = mapping.largestAt;
  const LinearColour own = wanted[static_cast<std::size_t>(i)].colour;
  const screen::Attribute a =
      mapping.picture[static_cast<std::size_t>(i / kImageSide)][static_cast<std::size_t>(i % kImageSide)];
  char error[16];
  std::snprintf(error, sizeof error, "%.3f", static_cast<double>(mapping.largestError));
  return remark + "; the largest error, " + error + ", is at " + PixelText(i) + ": " +
         HexColour({EightBits(own.r), EightBits(own.g), EightBits(own.b)}) + " shown by attribute " +
         std::to_string(a) + " as " + HexColour(screen::ColourValueToRgb(palette[a])) + " (--exact refuses instead)";
}

}  // namespace convert
