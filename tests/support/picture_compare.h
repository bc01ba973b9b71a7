// Comparing pictures: expected pictures are built from the geometry, and a
// mismatch names the first differing pixel and both attributes.
#pragma once

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "screen/display/display.h"

namespace testing_picture {

using Picture = std::array<screen::Attribute, screen::kPixelCount>;

inline screen::Attribute& At(Picture& picture, int x, int y) {
  return picture[static_cast<std::size_t>(y) * screen::kPictureWidth + static_cast<std::size_t>(x)];
}

inline screen::Attribute At(const Picture& picture, int x, int y) {
  return picture[static_cast<std::size_t>(y) * screen::kPictureWidth + static_cast<std::size_t>(x)];
}

// Fills the rectangle with both corners included.
void FillRect(Picture& picture, int x1, int y1, int x2, int y2, screen::Attribute attribute);
// The outline of the rectangle with both corners included.
void Outline(Picture& picture, int x1, int y1, int x2, int y2, screen::Attribute attribute);

// Succeeds when the display's picture equals the expected one; otherwise
// names the first differing pixel and writes both pictures as PGM files
// beside the test for a look.
::testing::AssertionResult PictureEquals(const Picture& expected, const std::string& name);
::testing::AssertionResult PicturesEqual(const Picture& expected, const Picture& actual, const std::string& name);

}  // namespace testing_picture
