// How a PNG's pixels become the attributes of an image.
#include "convert/formats/png_import.h"

#include <gtest/gtest.h>

namespace {

// Only the size and the pixels are filled, row by row, so pixel (x, y) lies at y * side + x.
convert::PngImage Rgba(int side, const std::function<convert::Rgba(int x, int y)>& pixel) {
  convert::PngImage png;
  png.width = png.height = side;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) png.pixels.push_back(pixel(x, y));
  return png;
}

// Goes from the attribute through the default palette to its colour value and then to RGB. The
// alpha of 255 keeps the pixel from counting as transparent.
convert::Rgba Shown(int attribute) {
  const screen::Rgb c = screen::ColourValueToRgb(screen::kDefaultPalette[static_cast<std::size_t>(attribute)]);
  return {c.r, c.g, c.b, 255};
}

TEST(PngImport, EachPixelBecomesTheAttributeShowingItsColourAtTheScaleOfItsSize) {
  // At scale 3 the picture is 60 by 60, and pixel (7, 4) falls in block (2, 1), which holds
  // attribute 2 + 2 * 1 = 4. Weighting y by 2 makes swapped axes show up.
  for (int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    const convert::PngImage png =
        Rgba(20 * scale, [&](int x, int y) { return Shown((x / scale + 2 * (y / scale)) % 16); });
    const convert::Decoded<convert::Picture> picture =
        convert::ImportPng(png, screen::kDefaultPalette, {}, "the default palette");
    ASSERT_TRUE(picture) << picture.reason;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ((*picture.value)[y][x], (x + 2 * y) % 16) << x << ", " << y;
  }
}

TEST(PngImport, AWrongSizeAMixedBlockAndAnUnnamedTransparentPixelAreRefused) {
  const convert::Rgba black = Shown(0);
  // 30 is within the limit of 640 but is no multiple of 20.
  const convert::PngImage odd = Rgba(30, [&](int, int) { return black; });
  EXPECT_EQ(convert::ScaleDown(odd, 0).reason,
            "the picture is 30 by 30, not 20 by 20 or a whole multiple of it up to 640 by 640");
  // Pixel (7, 3) is the last of the four in its block, so the whole block has to be compared to
  // find it.
  const convert::PngImage mixed = Rgba(40, [&](int x, int y) { return x == 7 && y == 3 ? Shown(1) : black; });
  EXPECT_EQ(convert::ScaleDown(mixed, 0).reason,
            "the picture is 40 by 40, 20 by 20 at scale 2, but its 2 by 2 block (3, 1) (from pixel (6, 2)) is not one "
            "colour: pixel (7, 3) differs");
  const convert::PngImage clear = Rgba(20, [&](int x, int y) { return x == 4 && y == 2 ? convert::Rgba{} : black; });
  EXPECT_EQ(convert::ImportPng(clear, screen::kDefaultPalette, {}, "the default palette").reason,
            "pixel (4, 2) is transparent; --transparent A names the attribute A that transparent pixels become");
  convert::ImportOptions named;
  named.transparent = 5;
  const convert::Decoded<convert::Picture> picture =
      convert::ImportPng(clear, screen::kDefaultPalette, named, "the default palette");
  ASSERT_TRUE(picture) << picture.reason;
  // Rows come first, so pixel (4, 2) is [2][4]. Its right neighbour stays black, attribute 0.
  EXPECT_EQ((*picture.value)[2][4], 5);
  EXPECT_EQ((*picture.value)[2][5], 0);
}

}  // namespace
