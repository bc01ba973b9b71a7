// The contact sheet: the pictures on a grid, named in the editor's own
// character set, as an indexed PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decoded.h"
#include "picture.h"

namespace convert {

struct SheetLayout {
  int columns = 0;  // 0 for as many as there are pictures, up to 8
  int scale = 0;    // 0 for 2
  bool labels = false;
};

// `labels` names each picture, under it when the layout asks for labels.
Decoded<std::vector<std::uint8_t>> EncodeSheet(const std::vector<Picture>& pictures,
                                               const std::vector<std::string>& labels, const Colours& colours,
                                               const SheetLayout& layout);

}  // namespace convert
