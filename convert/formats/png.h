// PNG files through libpng: the pictures the converter reads, and the indexed
// pictures it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decoded.h"
#include "screen/display/display.h"

namespace convert {

constexpr int kLargestScale = 32;
constexpr int kLargestPngSide = 20 * kLargestScale;  // the largest whole multiple of 20 by 20
constexpr int kLargestPictureSide = 4096;            // the largest side of a picture read at all
constexpr std::size_t kLargestPngFile = 16 << 20;

struct Rgba {
  std::uint8_t r, g, b, a;
};

struct PngImage {
  int width = 0, height = 0;
  int bitDepth = 0;
  int colourType = 0;  // libpng's PNG_COLOR_TYPE_*
  bool interlaced = false;
  bool indexed = false;               // colour type 3
  std::vector<Rgba> palette;          // PLTE with tRNS, when indexed
  std::vector<std::uint8_t> indices;  // width * height, row by row, when indexed
  std::vector<Rgba> pixels;           // width * height, row by row: the colours
};

// Whether the bytes begin with the PNG signature.
bool IsPng(std::span<const std::uint8_t> bytes);

// The header of a PNG, its palette included.
Decoded<PngImage> ReadPngHeader(std::span<const std::uint8_t> bytes);

// The whole picture. One with a side above kLargestPictureSide comes without
// its pixels, no row read, and nothing past the last row is read: a file whose data would
// inflate to far more costs no more than one of its size.
Decoded<PngImage> ReadPng(std::span<const std::uint8_t> bytes);

// "grey", "indexed", "RGB with alpha", ... for a colour type of the header.
std::string ColourTypeName(int colourType);

// An indexed PNG whose palette is the colours in order and whose pixels are
// the indices (row by row), of the least bit depth that holds them; entries
// listed in `transparent` get alpha 0 in a tRNS chunk.
Decoded<std::vector<std::uint8_t>> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                                    const std::vector<screen::Rgb>& colours,
                                                    std::optional<int> transparent);

}  // namespace convert
