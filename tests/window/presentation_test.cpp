/*
 * Checks the arithmetic between the 640 by 350 picture and a window of another size, then the
 * colours of a finished frame. The geometry tests need no display: they pass sizes and points and
 * compare whole numbers, some through an area that PictureArea itself worked out. The BuildFrame
 * tests go through the one shared display, so each resets it before setting up its own screen and
 * reading the frame back pixel by pixel.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/window/presentation.h"
#include "screen/character_set.h"
#include "screen/display.h"

using host::window::Area;
using host::window::PictureArea;
using host::window::WindowToPicture;

namespace {

struct AreaCase {
  int width, height;
  Area expected;
};

TEST(PictureArea, IsTheLargestCentredFourByThreeArea) {
  // The spare space is halved and rounded down: a window of 1000 by 700 gives a width of 700 * 4 /
  // 3 = 933 and a left margin of 67 / 2 = 33. A window of no size still gets an area of 1 by 1, so
  // the area is never empty.
  const AreaCase cases[] = {
      {640, 480, {0, 0, 640, 480}},     {1280, 960, {0, 0, 1280, 960}},
      {800, 480, {80, 0, 640, 480}},    {640, 600, {0, 60, 640, 480}},
      {1024, 768, {0, 0, 1024, 768}},   {1920, 1080, {240, 0, 1440, 1080}},
      {1000, 700, {33, 0, 933, 700}},   {0, 0, {0, 0, 1, 1}},
  };
  for (const AreaCase& c : cases) {
    Area area = PictureArea(c.width, c.height);
    EXPECT_EQ(area.x, c.expected.x) << c.width << "x" << c.height;
    EXPECT_EQ(area.y, c.expected.y) << c.width << "x" << c.height;
    EXPECT_EQ(area.w, c.expected.w) << c.width << "x" << c.height;
    EXPECT_EQ(area.h, c.expected.h) << c.width << "x" << c.height;
  }
}

TEST(WindowScale, IsTheLargestWholeMultipleOf640By480ThatFits) {
  EXPECT_EQ(host::window::WindowScale(1024, 768), 1);
  EXPECT_EQ(host::window::WindowScale(1280, 960), 2);
  // The tighter direction decides: 1920 holds 640 three times, but 1080 holds 480 only twice.
  EXPECT_EQ(host::window::WindowScale(1920, 1080), 2);
  EXPECT_EQ(host::window::WindowScale(2560, 1440), 3);
  EXPECT_EQ(host::window::WindowScale(3840, 2160), 4);
  EXPECT_EQ(host::window::WindowScale(600, 400), 1);  // smaller than one: still one
}

// Picture row y is stretched over the window rows from y * 480 / 350 up to
// (y + 1) * 480 / 350; a window row belongs to the picture row that covers its
// centre.
TEST(WindowToPicture, StretchesThe350LinesOverTheHeightOfTheArea) {
  Area area{0, 0, 640, 480};
  for (int wy = 0; wy < 480; ++wy) {
    // Window rows 1 and 2 have centres 1.5 and 2.5, which give 1.09 and 1.82, so both show picture
    // row 1. No centre falls exactly on the edge between two picture rows, so the cut to a whole
    // number is never in doubt.
    double centre = wy + 0.5;
    int expected = static_cast<int>(centre * 350 / 480);
    EXPECT_EQ(WindowToPicture(area, 0, wy).y, expected) << "window row " << wy;
  }
  for (int wx = 0; wx < 640; ++wx) EXPECT_EQ(WindowToPicture(area, wx, 0).x, wx);
}

TEST(WindowToPicture, MapsThroughALetterboxedArea) {
  Area area = PictureArea(1000, 480);  // 640 by 480 from x = 180
  EXPECT_EQ(WindowToPicture(area, 180, 0).x, 0);
  EXPECT_EQ(WindowToPicture(area, 180 + 639, 479).x, 639);
  EXPECT_EQ(WindowToPicture(area, 180 + 300, 240).x, 300);
  // At double size two window columns share a picture column, so 600 and 601 both give 300.
  Area doubled{0, 0, 1280, 960};
  EXPECT_EQ(WindowToPicture(doubled, 601, 0).x, 300);
  EXPECT_EQ(WindowToPicture(doubled, 0, 959).y, 349);
}

TEST(WindowToPicture, ClampsPointsOutsideThePicture) {
  Area area = PictureArea(1000, 480);
  EXPECT_EQ(WindowToPicture(area, 10, 0).x, 0);  // in the letterbox on the left
  // The picture ends at window column 180 + 639 = 819, so this point is in the right letterbox.
  EXPECT_EQ(WindowToPicture(area, 995, 0).x, 639);
  EXPECT_EQ(WindowToPicture(area, -50, -50).x, 0);
  EXPECT_EQ(WindowToPicture(area, -50, -50).y, 0);
  EXPECT_EQ(WindowToPicture(area, 5000, 5000).x, 639);
  EXPECT_EQ(WindowToPicture(area, 5000, 5000).y, 349);
}

// For example 20 is 4 + 16: red at two thirds (AA) and green at one third (55), hence AA5500. A
// colour with both of its bits set adds up to FF.
TEST(PackedRgb, FollowsTheBitsOfTheColourValue) {
  // Bits 0..2 blue, green, red at two thirds; bits 3..5 the same at one third.
  const std::pair<int, std::uint32_t> cases[] = {
      {0, 0x000000},  {1, 0x0000AA},  {2, 0x00AA00},  {4, 0xAA0000},  {7, 0xAAAAAA},
      {8, 0x000055},  {20, 0xAA5500}, {56, 0x555555}, {57, 0x5555FF}, {62, 0xFFFF55},
      {63, 0xFFFFFF}, {36, 0xFF0000},
  };
  for (auto [value, rgb] : cases)
    EXPECT_EQ(host::window::PackedRgb(static_cast<screen::ColourValue>(value)), rgb) << value;
}

TEST(BuildFrame, ShowsThePictureThroughThePalette) {
  screen::ResetDisplayForNewRun();
  screen::DisplayState& display = screen::Display();
  display.kind = screen::ScreenKind::Graphics;
  for (int y = 0; y < screen::kPictureHeight; ++y)
    for (int x = 0; x < screen::kPictureWidth; ++x) screen::PixelAt(display, x, y) = static_cast<screen::Attribute>((x + y) % 16);
  // One entry differs from the default palette, so a frame built from the defaults alone would
  // fail.
  display.palette[3] = 63;
  std::vector<std::uint32_t> frame(screen::kPixelCount);
  host::window::BuildFrame(std::span<std::uint32_t, screen::kPixelCount>(frame.data(), screen::kPixelCount));
  for (int y = 0; y < screen::kPictureHeight; ++y)
    for (int x = 0; x < screen::kPictureWidth; ++x) {
      int attribute = (x + y) % 16;
      std::uint32_t expected = attribute == 3 ? 0xFFFFFF : host::window::PackedRgb(screen::kDefaultPalette[static_cast<std::size_t>(attribute)]);
      // Stops at the first wrong pixel; a broken frame could otherwise report thousands.
      ASSERT_EQ(frame[static_cast<std::size_t>(y * screen::kPictureWidth + x)], expected) << x << "," << y;
    }
}

TEST(BuildFrame, ShowsTheTextScreenThroughTheCharacterSet) {
  // The kind of screen is not set here: the test relies on the reset leaving the text screen on.
  screen::ResetDisplayForNewRun();
  screen::DisplayState& display = screen::Display();
  display.textCells[0] = screen::TextCell{'M', 0x07};               // light grey on black
  display.textCells[screen::kTextColumns + 1] = screen::TextCell{219, 0x1E};  // yellow on blue, row 2 column 2
  std::vector<std::uint32_t> frame(screen::kPixelCount);
  host::window::BuildFrame(std::span<std::uint32_t, screen::kPixelCount>(frame.data(), screen::kPixelCount));
  auto at = [&frame](int x, int y) { return frame[static_cast<std::size_t>(y * screen::kPictureWidth + x)]; };
  const screen::Glyph& m = screen::kCharacterSet['M'];
  for (int line = 0; line < screen::kCellHeight; ++line)
    for (int bit = 0; bit < screen::kCellWidth; ++bit)
      EXPECT_EQ(at(bit, line), ((m[static_cast<std::size_t>(line)] >> (7 - bit)) & 1) ? 0xAAAAAAu : 0u) << bit << "," << line;
  const screen::Glyph& block = screen::kCharacterSet[219];
  for (int line = 0; line < screen::kCellHeight; ++line) {
    // The leftmost pixel of the second cell is enough to tell ink from background, here 0xE on 1.
    bool on = (block[static_cast<std::size_t>(line)] & 0x80) != 0;
    EXPECT_EQ(at(8, 14 + line), on ? 0xFFFF55u : 0x0000AAu) << line;
  }
  EXPECT_EQ(at(639, 349), 0u);  // a blank cell
}

}  // namespace
