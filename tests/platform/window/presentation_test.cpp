#include <random>

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "window/presentation.h"
#include "screen/display/display.h"

using host::window::Area;
using host::window::PictureArea;
using host::window::WindowToPicture;

namespace {

struct AreaCase {
  int width, height;
  Area expected;
};

TEST(PictureArea, IsTheLargestCentredFourByThreeArea) {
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
  Area doubled{0, 0, 1280, 960};
  EXPECT_EQ(WindowToPicture(doubled, 601, 0).x, 300);
  EXPECT_EQ(WindowToPicture(doubled, 0, 959).y, 349);
}

TEST(WindowToPicture, ClampsPointsOutsideThePicture) {
  Area area = PictureArea(1000, 480);
  EXPECT_EQ(WindowToPicture(area, 10, 0).x, 0);  // in the letterbox on the left
  EXPECT_EQ(WindowToPicture(area, 995, 0).x, 639);
  EXPECT_EQ(WindowToPicture(area, -50, -50).x, 0);
  EXPECT_EQ(WindowToPicture(area, -50, -50).y, 0);
  EXPECT_EQ(WindowToPicture(area, 5000, 5000).x, 639);
  EXPECT_EQ(WindowToPicture(area, 5000, 5000).y, 349);
}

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

using host::window::Canvas;
using host::window::Region;
using host::window::Stretch;
using host::window::WindowRect;

// A picture whose every pixel differs from its neighbours: a fault in the
// stretch shows as a wrong attribute.
std::vector<screen::Attribute> Pattern() {
  std::vector<screen::Attribute> picture(screen::kPixelCount);
  for (int y = 0; y < screen::kPictureHeight; ++y)
    for (int x = 0; x < screen::kPictureWidth; ++x)
      picture[static_cast<std::size_t>(y * screen::kPictureWidth + x)] = static_cast<screen::Attribute>((x + 3 * y) % 16);
  return picture;
}

std::array<std::uint32_t, 16> Colours() {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t a = 0; a < 16; ++a) colours[a] = 0x100 + static_cast<std::uint32_t>(a);
  return colours;
}

constexpr std::uint32_t kUntouched = 0xDEAD;

struct TestCanvas {
  int width, height;
  std::vector<std::uint32_t> pixels;
  TestCanvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), kUntouched) {}
  Canvas canvas() { return Canvas{pixels.data(), width, width, height}; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::span<const screen::Attribute, screen::kPixelCount> Whole(const std::vector<screen::Attribute>& picture) {
  return std::span<const screen::Attribute, screen::kPixelCount>(picture.data(), screen::kPixelCount);
}

// Every window pixel of the area shows the picture pixel under its centre;
// the letterbox is left to its own drawing.
TEST(DrawRegion, ShowsEachWindowPixelAsThePicturePixelUnderItsCentre) {
  // Scales 1 to 4 (each whole scale has its own path), a letterbox and a fractional scale.
  for (auto [width, height] : {std::pair{640, 480}, std::pair{800, 480}, std::pair{1280, 960}, std::pair{1920, 1440},
                               std::pair{2560, 1920}, std::pair{700, 700}}) {
    TestCanvas target(width, height);
    Area area = PictureArea(width, height);
    Stretch stretch = host::window::StretchFor(area);
    std::vector<screen::Attribute> picture = Pattern();
    auto colours = Colours();
    WindowRect drawn = host::window::DrawRegion(target.canvas(), stretch, Whole(picture), colours, Region{});
    EXPECT_EQ(drawn.x, area.x);
    EXPECT_EQ(drawn.y, area.y);
    EXPECT_EQ(drawn.w, area.w);
    EXPECT_EQ(drawn.h, area.h);
    for (int wy = 0; wy < height; ++wy)
      for (int wx = 0; wx < width; ++wx) {
        bool inside = wx >= area.x && wx < area.x + area.w && wy >= area.y && wy < area.y + area.h;
        std::uint32_t expected = kUntouched;
        if (inside) {
          int x = static_cast<int>((wx - area.x + 0.5) * 640 / area.w);
          int y = static_cast<int>((wy - area.y + 0.5) * 350 / area.h);
          expected = colours[picture[static_cast<std::size_t>(y * 640 + x)]];
          // The mouse maps the window pixel to the same picture pixel.
          host::window::PicturePoint point = WindowToPicture(area, wx, wy);
          ASSERT_EQ(point.x, x);
          ASSERT_EQ(point.y, y);
        }
        ASSERT_EQ(target.at(wx, wy), expected) << width << "x" << height << " at " << wx << "," << wy;
      }
  }
}

TEST(DrawRegion, DrawsOnlyTheWindowPixelsOfTheRegion) {
  TestCanvas target(1280, 960);
  Stretch stretch = host::window::StretchFor(PictureArea(1280, 960));
  std::vector<screen::Attribute> picture = Pattern();
  WindowRect drawn = host::window::DrawRegion(target.canvas(), stretch, Whole(picture), Colours(), Region{11, 16, 19, 24});
  // Columns 11..19 are window columns 22..39; rows 16..24 are the window rows
  // whose centres lie in 16 * 960 / 350 .. 25 * 960 / 350.
  EXPECT_EQ(drawn.x, 22);
  EXPECT_EQ(drawn.w, 18);
  EXPECT_EQ(drawn.y, 44);
  EXPECT_EQ(drawn.h, 69 - 44);
  for (int wy = 0; wy < 960; ++wy)
    for (int wx = 0; wx < 1280; ++wx) {
      bool inside = wx >= drawn.x && wx < drawn.x + drawn.w && wy >= drawn.y && wy < drawn.y + drawn.h;
      ASSERT_EQ(target.at(wx, wy) != kUntouched, inside) << wx << "," << wy;
    }
}

// A wide region (drawn a pair of picture pixels at a time) at each whole
// scale, starting and ending on odd and even columns: inside it every window
// pixel shows the pixel under its centre, outside it nothing is touched.
TEST(DrawRegion, DrawsAWideRegionAtEveryWholeScaleAndNothingElse) {
  for (int scale : {1, 2, 3, 4}) {
    for (Region region : {Region{100, 50, 300, 200}, Region{101, 0, 639, 349}, Region{0, 7, 64, 7}}) {
      const int width = 640 * scale, height = 480 * scale;
      TestCanvas target(width, height);
      Area area = PictureArea(width, height);
      Stretch stretch = host::window::StretchFor(area);
      std::vector<screen::Attribute> picture = Pattern();
      auto colours = Colours();
      host::window::DrawRegion(target.canvas(), stretch, Whole(picture), colours, region);
      for (int wy = 0; wy < height; ++wy)
        for (int wx = 0; wx < width; ++wx) {
          const int x = static_cast<int>((wx + 0.5) * 640 / area.w);
          const int y = static_cast<int>((wy + 0.5) * 350 / area.h);
          const bool inside = x >= region.left && x <= region.right && y >= region.top && y <= region.bottom;
          const std::uint32_t expected = inside ? colours[picture[static_cast<std::size_t>(y * 640 + x)]] : kUntouched;
          ASSERT_EQ(target.at(wx, wy), expected) << "scale " << scale << " region from " << region.left << " at " << wx
                                                 << "," << wy;
        }
    }
  }
}

std::optional<Region> Changed(const std::vector<screen::Attribute>& before, const std::array<std::uint32_t, 16>& beforeColours,
                              const std::vector<screen::Attribute>& after, const std::array<std::uint32_t, 16>& afterColours) {
  return host::window::ChangedRegion({Whole(before), beforeColours}, {Whole(after), afterColours});
}

void ExpectRegion(const std::optional<Region>& region, int left, int top, int right, int bottom) {
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->left, left);
  EXPECT_EQ(region->top, top);
  EXPECT_EQ(region->right, right);
  EXPECT_EQ(region->bottom, bottom);
}

TEST(ChangedRegion, IsTheSmallestRectangleAroundEveryChangedPixel) {
  auto colours = Colours();
  std::vector<screen::Attribute> before = Pattern(), after = before;
  EXPECT_FALSE(Changed(before, colours, after, colours).has_value());
  after[static_cast<std::size_t>(20 * 640 + 100)] ^= 1;
  after[static_cast<std::size_t>(35 * 640 + 30)] ^= 1;
  after[static_cast<std::size_t>(25 * 640 + 245)] ^= 1;
  ExpectRegion(Changed(before, colours, after, colours), 30, 20, 245, 35);
  after = before;
  after[0] ^= 1;
  after[screen::kPixelCount - 1] ^= 1;
  ExpectRegion(Changed(before, colours, after, colours), 0, 0, 639, 349);
}

TEST(ChangedRegion, ANewColourChangesThePixelsOfItsAttributeOnly) {
  std::vector<screen::Attribute> picture(screen::kPixelCount, 0);
  picture[static_cast<std::size_t>(300 * 640 + 180)] = 4;  // a strip box's pixel
  picture[static_cast<std::size_t>(65 * 640 + 445)] = 4;   // the swatch's
  picture[static_cast<std::size_t>(100 * 640 + 600)] = 5;
  auto before = Colours(), after = before;
  after[4] = 0xFF0000;
  ExpectRegion(Changed(picture, before, picture, after), 180, 65, 445, 300);
  // Another attribute that now shows the colour it replaced looks the same.
  std::vector<screen::Attribute> recoloured = picture;
  recoloured[static_cast<std::size_t>(100 * 640 + 600)] = 6;
  auto same = before;
  same[6] = before[5];
  EXPECT_FALSE(Changed(picture, before, recoloured, same).has_value());
}

// The definition itself: every pixel compared, the box around those that
// look different.
std::optional<Region> BruteForceChanged(const std::vector<screen::Attribute>& before,
                                        const std::array<std::uint32_t, 16>& beforeColours,
                                        const std::vector<screen::Attribute>& after,
                                        const std::array<std::uint32_t, 16>& afterColours) {
  std::optional<Region> box;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * 640 + x);
      if (beforeColours[before[i]] == afterColours[after[i]]) continue;
      if (!box) box = Region{x, y, x, y};
      box->left = std::min(box->left, x);
      box->right = std::max(box->right, x);
      box->top = std::min(box->top, y);
      box->bottom = std::max(box->bottom, y);
    }
  return box;
}

// Scattered changes of pixels, of colours or of both, in every corner and
// in none, against the definition.
TEST(ChangedRegion, MatchesEveryPixelComparedOverManyChanges) {
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<screen::Attribute> before(screen::kPixelCount);
    for (auto& pixel : before) pixel = static_cast<screen::Attribute>(pick(3) == 0 ? pick(16) : 0);
    std::vector<screen::Attribute> after = before;
    auto beforeColours = Colours(), afterColours = beforeColours;
    const int pixels = pick(4) == 0 ? 0 : 1 + pick(6);
    for (int k = 0; k < pixels; ++k) after[static_cast<std::size_t>(pick(screen::kPixelCount))] = static_cast<screen::Attribute>(pick(16));
    if (pick(2) == 0) afterColours[static_cast<std::size_t>(pick(16))] = 0xABCDEF;
    const std::optional<Region> expected = BruteForceChanged(before, beforeColours, after, afterColours);
    const std::optional<Region> got = Changed(before, beforeColours, after, afterColours);
    ASSERT_EQ(got.has_value(), expected.has_value()) << "trial " << trial;
    if (expected) ExpectRegion(got, expected->left, expected->top, expected->right, expected->bottom);
  }
}

TEST(LetterboxBars, CoverTheWindowAroundTheArea) {
  for (auto [width, height] : {std::pair{640, 480}, std::pair{1000, 480}, std::pair{640, 700}, std::pair{1001, 703}}) {
    Area area = PictureArea(width, height);
    std::vector<int> covered(static_cast<std::size_t>(width * height), 0);
    for (const WindowRect& bar : host::window::LetterboxBars(width, height, area))
      for (int y = bar.y; y < bar.y + bar.h; ++y)
        for (int x = bar.x; x < bar.x + bar.w; ++x) ++covered[static_cast<std::size_t>(y * width + x)];
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
        ASSERT_EQ(covered[static_cast<std::size_t>(y * width + x)], inside ? 0 : 1) << width << "x" << height << " " << x << "," << y;
      }
  }
}

}  // namespace
