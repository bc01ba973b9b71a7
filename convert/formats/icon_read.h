// Reading Windows icon (.ico) and cursor (.cur) files: the directory, and
// each entry's picture as colours. An entry is a bitmap of 1, 4, 8, 24 or 32
// bits a pixel with its AND mask, or a PNG.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "decoded.h"
#include "picture.h"
#include "png.h"

namespace convert {

struct IconEntry {
  int width = 0, height = 0;  // the picture's own, not the directory's byte
  int bitsPerPixel = 0;
  bool png = false;                // a PNG-compressed entry
  int hotspotX = 0, hotspotY = 0;  // a cursor's
  std::size_t offset = 0, bytes = 0;
};

struct IconDirectory {
  bool cursor = false;
  std::vector<IconEntry> entries;
};

// Whether the bytes begin as an icon's or a cursor's directory does (the
// reserved word 0, the type 1 or 2, at least one entry).
bool IsIconFile(std::span<const std::uint8_t> bytes);
bool IsCursorFile(std::span<const std::uint8_t> bytes);

// The directory, each entry's header read and checked to lie in the file.
Decoded<IconDirectory> ReadIconDirectory(std::span<const std::uint8_t> bytes);

// An entry's picture, top row first. A bitmap of 8 bits or fewer is given as
// indexed, its colour table as the palette; the mask makes pixels
// transparent (alpha 0), and so does the alpha of a 32-bit bitmap that has
// any.
Decoded<PngImage> ReadIconEntry(std::span<const std::uint8_t> bytes, const IconEntry& entry);

// The entry a 20 by 20 image is best made from: one whose side is a whole
// multiple of 20 (the smallest), else the smallest side above 20 (reduced by
// area), else the largest below (enlarged); of the same size, the most bits
// a pixel. With `side` above 0, the deepest entry of that side; -1 when there
// is none.
int ChooseIconEntry(const IconDirectory& directory, int side);

// "32 by 32, 4 bits a pixel" or "256 by 256, PNG" and a cursor's hot spot.
std::string IconEntryText(const IconEntry& entry, bool cursor);

}  // namespace convert
