// PNG files through libpng: the 20 by 20 pictures the converter reads, and the
// indexed pictures it writes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor_files.h"
#include "screen/display/display.h"

namespace convert {

constexpr int kLargestScale = 32;

struct PngPicture {
  bool indexed = false;  // colour type 3: the indices are kept
  std::array<std::array<std::uint8_t, kImageSide>, kImageSide> indices{};  // [y][x], when indexed
  std::array<std::array<screen::Rgb, kImageSide>, kImageSide> colours{};   // [y][x], otherwise (alpha dropped)
};

// Reads a 20 by 20 PNG; any other size, or a file that is no readable PNG, is
// a Failure naming the file.
PngPicture ReadPng(const std::string& path);

// An indexed PNG of bit depth 4 whose 16 palette entries are the colours of
// attributes 0..15 in order and whose indices are the attributes; each pixel
// repeated scale by scale.
// A failure names the file the PNG is for.
std::vector<std::uint8_t> EncodeIndexedPng(const Picture& picture, const std::array<screen::Rgb, 16>& colours,
                                           int scale, const std::string& path);

}  // namespace convert
