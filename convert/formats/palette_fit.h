// Another program's colours made into the colour values of the 16 attributes.
//
// Colours of another program's palette become attributes in their order:
// repeated colours are dropped first (the first one kept); more than 16 are
// refused unless the first N are asked for, or the 16 most spread; each is
// matched to the nearest colour value; attributes past the last colour keep
// the default palette's values. Asked to, each attribute instead takes the
// colour nearest its default colour, so that the layout keeps its look.
#pragma once

#include <string>
#include <vector>

#include "decoded.h"
#include "picture.h"
#include "screen/display/display.h"

namespace convert {

struct PaletteChoice {
  int first = 0;                // --first N: take the first N colours; 0 for none
  bool reduce = false;          // --reduce: take the 16 most spread colours
  bool nearestDefault = false;  // --order nearest-default: by nearness, not the file's order
};

struct LoadedPalette {
  ShownPalette values{};
  std::string kind;                // "the editor's palette file", "GIMP palette", ...
  std::vector<std::string> notes;  // what was done to fit the palette to 16 attributes
};

// The colours as the attributes' colour values, with the notes of what was
// done, or why the list cannot be fitted.
Decoded<LoadedPalette> FitColours(const std::vector<screen::Rgb>& colours, const PaletteChoice& choice,
                                  const std::string& kind);

}  // namespace convert
