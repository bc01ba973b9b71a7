// How a PNG becomes the 20 by 20 attributes of an image.
//
// An indexed PNG keeps its indices as attributes only when its palette,
// entry by entry for the indices its pixels use, shows the very colours the
// attributes show under the palette in force; otherwise, and for every other
// PNG, each pixel is matched by colour: to the nearest colour value, and that
// to the lowest attribute showing it. A whole multiple of 20 by 20 is read
// when every N by N block is one colour.
//
// ImportPicture goes further for pictures that path refuses: a picture of any
// RGBA pixels and size (a decoder of another format fills width, height and
// pixels alone) is brought to 20 by 20 and its colours mapped to the
// attributes' (colour_mapping.h), the changes told in remarks.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "colour_mapping.h"

#include "decoded.h"
#include "picture.h"
#include "png.h"

namespace convert {

enum class IndexRule { Decide, KeepIndices, MatchColours };

struct ImportOptions {
  IndexRule rule = IndexRule::Decide;
  std::optional<int> transparent;  // --transparent A: what fully transparent pixels become
  int scale = 0;                   // --scale N; 0 to find it
  bool exact = false;              // --exact: refuse what the exact path refuses
  Dither dither = Dither::None;
  bool fit = false;                         // --fit: average any other size to 20 by 20
  std::optional<std::pair<int, int>> crop;  // --crop X,Y: the 20 by 20 part from (X, Y)
  bool choosePalette = false;               // --palette-from-picture
  bool freeOutline = false;                 // --free-outline: attribute 7 is chosen too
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

struct ImportedPicture {
  Picture picture{};
  ShownPalette palette{};            // the palette in force, or the one chosen from the picture
  std::vector<std::string> remarks;  // what was changed to bring the picture in
};

// The picture under the palette in force: by the exact path where it takes
// the picture as it is, otherwise (unless `exact`) brought to 20 by 20 and
// mapped. A size neither path takes is refused naming --fit and --crop.
Decoded<ImportedPicture> ImportPicture(const PngImage& png, const ShownPalette& palette, const ImportOptions& options,
                                       const std::string& paletteName);

}  // namespace convert
