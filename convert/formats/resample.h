// Pictures of other sizes brought to 20 by 20: a block of a whole multiple
// taken by its most common colour, any size averaged by area, a 20 by 20
// part cut out.
#pragma once

#include "colour_mapping.h"
#include "png.h"

namespace convert {

// The 20 by 20 picture of a square picture `scale` times its side: each block
// becomes the colour (and index) most of its pixels have, the first in
// reading order of equally common ones; every fully transparent pixel counts
// as one colour. `mixedBlocks` gets the number of blocks not of one colour.
PngImage BlockMajority(const PngImage& picture, int scale, int& mixedBlocks);

// The whole picture averaged over the 20 by 20 areas that divide it (each
// side stretched to 20), in linear light and weighted by each pixel's opacity:
// an area less than half covered is transparent.
WantedPicture AreaAverage(const PngImage& picture);

// The 20 by 20 part of the picture whose top left is (x, y); the caller sees
// that it lies within.
PngImage Crop(const PngImage& picture, int x, int y);

}  // namespace convert
