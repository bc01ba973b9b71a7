// An image file as the editor writes it, built from the file layout alone:
// the 7-byte header (marker FD, segment 0, offset 122, length 400), the 20 by
// 20 block packed by attribute bit, then zeros up to the 400 data bytes.
#pragma once

#include <array>
#include <string>

namespace testing_files {

using ImagePixels = std::array<std::array<int, 20>, 20>;  // [row][column], attributes

std::string ImageFileModel(const ImagePixels& rows);

}  // namespace testing_files
