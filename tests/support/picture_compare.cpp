/*
 * Draws plain rectangles into pictures and compares two pictures pixel by pixel. PictureEquals
 * hands the live display to PicturesEqual, which scans rows from the top, stops at the first
 * difference and writes both pictures out before it fails, so a passing comparison leaves no
 * files.
 */
#include "support/picture_compare.h"

#include <fstream>

namespace testing_picture {

// Nothing is clipped, so the corners must lie inside the picture; x1 > x2 or y1 > y2 fills
// nothing.
void FillRect(Picture& picture, int x1, int y1, int x2, int y2, screen::Attribute attribute) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) At(picture, x, y) = attribute;
}

void Outline(Picture& picture, int x1, int y1, int x2, int y2, screen::Attribute attribute) {
  FillRect(picture, x1, y1, x2, y1, attribute);
  FillRect(picture, x1, y2, x2, y2, attribute);
  FillRect(picture, x1, y1, x1, y2, attribute);
  FillRect(picture, x2, y1, x2, y2, attribute);
}

namespace {
void WritePgm(const Picture& picture, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  // With 15 as the largest grey, attributes 0 to 15 span black to white, and a maximum below 256
  // means one byte per pixel.
  out << "P5\n" << screen::kPictureWidth << ' ' << screen::kPictureHeight << "\n15\n";
  out.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
}
}  // namespace

::testing::AssertionResult PictureEquals(const Picture& expected, const std::string& name) {
  return PicturesEqual(expected, screen::Display().picture, name);
}

::testing::AssertionResult PicturesEqual(const Picture& expected, const Picture& actual, const std::string& name) {
  for (int y = 0; y < screen::kPictureHeight; ++y)
    for (int x = 0; x < screen::kPictureWidth; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * screen::kPictureWidth + static_cast<std::size_t>(x);
      if (actual[i] != expected[i]) {
        WritePgm(expected, name + ".expected.pgm");
        WritePgm(actual, name + ".actual.pgm");
        return ::testing::AssertionFailure() << name << ": first difference at x " << x << ", y " << y << ": expected "
                                             << int(expected[i]) << ", actual " << int(actual[i]);
      }
    }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_picture
