// How a PNG becomes the 20 by 20 attributes of an image.
//
// An indexed PNG keeps its indices as attributes only when its palette,
// entry by entry for the indices its pixels use, shows the very colours the
// attributes show under the palette in force; otherwise, and for every other
// PNG, each pixel is matched by colour: to the nearest colour value, and that
// to the lowest attribute showing it. A whole multiple of 20 by 20 is read
// when every N by N block is one colour.
#pragma once

#include <optional>
#include <string>

#include "decoded.h"
#include "picture.h"
#include "png.h"

namespace convert {

enum class IndexRule { Decide, KeepIndices, MatchColours };

struct ImportOptions {
  IndexRule rule = IndexRule::Decide;
  std::optional<int> transparent;  // --transparent A: what fully transparent pixels become
  int scale = 0;                   // --scale N; 0 to find it
};

struct RuleChoice {
  bool keepIndices = false;
  std::string reason;
};

// Which rule a 20 by 20 picture is read by, and why, under the palette in
// force (named by `paletteName`).
RuleChoice ChooseRule(const PngImage& png, const ShownPalette& palette, const ImportOptions& options,
                      const std::string& paletteName);

// The 20 by 20 picture of a whole multiple of it: the scale asked for or the
// one its size gives, every block one colour. A refusal of a mixed block
// names the first one.
Decoded<PngImage> ScaleDown(const PngImage& png, int askedScale);

Decoded<Picture> ImportPng(const PngImage& png, const ShownPalette& palette, const ImportOptions& options,
                           const std::string& paletteName);

}  // namespace convert
