// The 16 colour values, among the display's 64, that serve a picture best.
//
// The values are chosen to make the sum of squared OKLab distances from each
// opaque pixel to its nearest value least: values are added one at a time,
// each the one that lowers the sum most, then any value is swapped for one
// left out while that lowers the sum (a k-medoids search; the 64 values are
// all the candidates there are). Attribute 7, which draws the outlines and
// words of the editor's layout, keeps its value unless it is freed, and so
// does the attribute of the transparent pixels.
#pragma once

#include <optional>
#include <string>

#include "colour_mapping.h"

namespace convert {

struct ChosenPalette {
  ShownPalette values{};
  int chosen = 0;                // values the picture asked for; the other attributes kept theirs
  bool keptTransparent = false;  // the transparent pixels' attribute kept its value
};

// Attributes that already show a chosen value keep it; the other chosen
// values go to the other attributes in order; attributes past them keep the
// values of `inForce`. The attribute that the picture's transparent pixels
// become keeps its value too, as the background they show.
ChosenPalette ChoosePalette(const WantedPicture& wanted, const ShownPalette& inForce, bool freeOutline,
                            std::optional<int> transparent);

}  // namespace convert
