// Windows icon (.ico) and cursor (.cur) files of an image: one 4-bit
// picture per size, its 16-colour table in attribute order, and an AND mask
// that is set (transparent) where the transparent attribute is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decoded.h"
#include "picture.h"
#include "screen/display/display.h"

namespace convert {

constexpr int kLargestIconSide = 256;

struct IconRequest {
  std::vector<int> sizes{kImageSide};
  bool fit = false;                // sizes below 20 are reduced
  std::optional<int> transparent;  // the attribute the mask leaves out
  bool cursor = false;
  int hotspotX = 0, hotspotY = 0;  // in the 20 by 20 picture, for a cursor
};

// Each size as FitPicture makes it, the margins of the transparent attribute
// (or attribute 0); sizes below 20 are refused unless `fit`.
Decoded<std::vector<std::uint8_t>> EncodeIcon(const Picture& picture, const std::array<screen::Rgb, 16>& colours,
                                              const IconRequest& request);

}  // namespace convert
