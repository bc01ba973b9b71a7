// A 20 by 20 picture at another size, no line of it lost.
//
// Larger sizes enlarge it by the largest whole factor that fits, centred on
// the background attribute (the margin's odd pixel right and below).
// Smaller sizes give each output pixel a block of whole pixels of the
// picture (one or two a side at 16, from 20 by 20 split as evenly as whole
// pixels allow); it takes the attribute covering most of its block, a tie
// going to the attribute less common in the whole picture, then to the lower
// attribute. So a one-pixel line, which covers at least half of every block
// it crosses, is kept.
#pragma once

#include <vector>

#include "picture.h"

namespace convert {

struct FittedPicture {
  int side = 0;
  std::vector<screen::Attribute> pixels;  // side * side, top row first
  int factor = 1;                         // the enlargement; 1 for a reduction
  int offset = 0;                         // the margin left and above
};

FittedPicture FitPicture(const Picture& picture, int side, screen::Attribute background);

// Where the picture's pixel (or a hot spot) at `at` lands.
int FittedPosition(const FittedPicture& fitted, int at);

}  // namespace convert
