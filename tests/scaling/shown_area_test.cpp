#include <gtest/gtest.h>

#include <vector>

#include "scaling/shown_area.h"

using scaling::Area;
using scaling::FourByThreeArea;
using scaling::SpaceRect;
using scaling::SpaceToPicture;

namespace {

struct AreaCase {
  int width, height;
  Area expected;
};

TEST(FourByThreeArea, IsTheLargestCentredFourByThreeArea) {
  const AreaCase cases[] = {
      {640, 480, {0, 0, 640, 480}},   {1280, 960, {0, 0, 1280, 960}}, {800, 480, {80, 0, 640, 480}},
      {640, 600, {0, 60, 640, 480}},  {1024, 768, {0, 0, 1024, 768}}, {1920, 1080, {240, 0, 1440, 1080}},
      {1000, 700, {33, 0, 933, 700}}, {0, 0, {0, 0, 1, 1}},
  };
  for (const AreaCase& c : cases) {
    Area area = FourByThreeArea(c.width, c.height);
    EXPECT_EQ(area.x, c.expected.x) << c.width << "x" << c.height;
    EXPECT_EQ(area.y, c.expected.y) << c.width << "x" << c.height;
    EXPECT_EQ(area.w, c.expected.w) << c.width << "x" << c.height;
    EXPECT_EQ(area.h, c.expected.h) << c.width << "x" << c.height;
  }
}

// Picture row y is stretched over the window rows from y * 480 / 350 up to
// (y + 1) * 480 / 350; a window row belongs to the picture row that covers its
// centre.
TEST(SpaceToPicture, StretchesThe350LinesOverTheHeightOfTheArea) {
  Area area{0, 0, 640, 480};
  for (int wy = 0; wy < 480; ++wy) {
    double centre = wy + 0.5;
    int expected = static_cast<int>(centre * 350 / 480);
    EXPECT_EQ(SpaceToPicture(area, 0, wy).y, expected) << "window row " << wy;
  }
  for (int wx = 0; wx < 640; ++wx) EXPECT_EQ(SpaceToPicture(area, wx, 0).x, wx);
}

TEST(SpaceToPicture, MapsThroughALetterboxedArea) {
  Area area = FourByThreeArea(1000, 480);  // 640 by 480 from x = 180
  EXPECT_EQ(SpaceToPicture(area, 180, 0).x, 0);
  EXPECT_EQ(SpaceToPicture(area, 180 + 639, 479).x, 639);
  EXPECT_EQ(SpaceToPicture(area, 180 + 300, 240).x, 300);
  Area doubled{0, 0, 1280, 960};
  EXPECT_EQ(SpaceToPicture(doubled, 601, 0).x, 300);
  EXPECT_EQ(SpaceToPicture(doubled, 0, 959).y, 349);
}

TEST(SpaceToPicture, ClampsPointsOutsideThePicture) {
  Area area = FourByThreeArea(1000, 480);
  EXPECT_EQ(SpaceToPicture(area, 10, 0).x, 0);  // in the letterbox on the left
  EXPECT_EQ(SpaceToPicture(area, 995, 0).x, 639);
  EXPECT_EQ(SpaceToPicture(area, -50, -50).x, 0);
  EXPECT_EQ(SpaceToPicture(area, -50, -50).y, 0);
  EXPECT_EQ(SpaceToPicture(area, 5000, 5000).x, 639);
  EXPECT_EQ(SpaceToPicture(area, 5000, 5000).y, 349);
}

TEST(BorderBars, CoverTheSpaceAroundTheArea) {
  for (auto [width, height] : {std::pair{640, 480}, std::pair{1000, 480}, std::pair{640, 700}, std::pair{1001, 703}}) {
    Area area = FourByThreeArea(width, height);
    std::vector<int> covered(static_cast<std::size_t>(width * height), 0);
    for (const SpaceRect& bar : scaling::BorderBars(width, height, area))
      for (int y = bar.y; y < bar.y + bar.h; ++y)
        for (int x = bar.x; x < bar.x + bar.w; ++x) ++covered[static_cast<std::size_t>(y * width + x)];
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
        ASSERT_EQ(covered[static_cast<std::size_t>(y * width + x)], inside ? 0 : 1)
            << width << "x" << height << " " << x << "," << y;
      }
  }
}

// The whole factors whose shape (640 fx by 350 fy) is nearest 4:3, the
// larger of two as near; the sharp area when the picture does not fit once.
TEST(ShownArea, PixelPerfectTakesTheWholeFactorsNearestFourByThree) {
  const AreaCase cases[] = {
      {640, 480, {0, 65, 640, 350}},  // 1 by 1 is all that fits
      {800, 600, {80, 125, 640, 350}},
      {1000, 700, {180, 175, 640, 350}},     // 1 by 2 (640 by 700) is further from 4:3
      {1280, 960, {0, 130, 1280, 700}},      // 2 by 2, as near as 1 by 1 and larger
      {1920, 1440, {0, 20, 1920, 1400}},     // 3 by 4
      {3840, 2160, {960, 380, 1920, 1400}},  // 3 by 4 still: 4 by 5, 5 by 6 are further
      {3200, 2450, {0, 0, 3200, 2450}},      // 5 by 7 is nearer than 3 by 4
      {600, 450, {0, 0, 600, 450}},          // too small: as sharp shows it
      {1000, 349, {267, 0, 465, 349}},
  };
  for (const AreaCase& c : cases) {
    const Area area = scaling::ShownArea(scaling::ScaleMode::PixelPerfect, c.width, c.height);
    EXPECT_EQ(area.x, c.expected.x) << c.width << "x" << c.height;
    EXPECT_EQ(area.y, c.expected.y) << c.width << "x" << c.height;
    EXPECT_EQ(area.w, c.expected.w) << c.width << "x" << c.height;
    EXPECT_EQ(area.h, c.expected.h) << c.width << "x" << c.height;
  }
  for (auto mode : {scaling::ScaleMode::Sharp, scaling::ScaleMode::Nearest}) {
    const Area area = scaling::ShownArea(mode, 1920, 1080);
    EXPECT_EQ(area.w, 1440);
    EXPECT_EQ(area.x, 240);
  }
}

TEST(ScaleMode, IsNamedAsTheCommandLineAndThePageNameIt) {
  for (auto mode : {scaling::ScaleMode::Sharp, scaling::ScaleMode::PixelPerfect, scaling::ScaleMode::Nearest})
    EXPECT_EQ(scaling::ScaleModeNamed(scaling::ScaleModeName(mode)), mode);
  EXPECT_EQ(scaling::ScaleModeName(scaling::ScaleMode::PixelPerfect), "pixel-perfect");
  EXPECT_EQ(scaling::kDefaultScaleMode, scaling::ScaleMode::Sharp);
  for (const char* wrong : {"", "Sharp", "pixel_perfect", "nearest ", "linear"})
    EXPECT_FALSE(scaling::ScaleModeNamed(wrong).has_value()) << wrong;
}

}  // namespace
