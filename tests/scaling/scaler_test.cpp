#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "scaling/scaler.h"
#include "scaling_fixtures.h"

using scaling::Area;
using scaling::DrawRegion;
using scaling::DrawRegionInView;
using scaling::FourByThreeArea;
using scaling::Region;
using scaling::ScaleMode;
using scaling::Scaler;
using scaling::ScalerFor;
using scaling::SpaceRect;
using scaling::SpaceToPicture;
using namespace scaling_test;

namespace {

// Every window pixel of the area shows the picture pixel under its centre;
// the letterbox is left to its own drawing.
TEST(NearestScaling, ShowsEachWindowPixelAsThePicturePixelUnderItsCentre) {
  // Scales 1 to 4 (each whole scale has its own path), a letterbox and a fractional scale.
  for (auto [width, height] : {std::pair{640, 480}, std::pair{800, 480}, std::pair{1280, 960}, std::pair{1920, 1440},
                               std::pair{2560, 1920}, std::pair{700, 700}}) {
    TestCanvas target(width, height);
    Area area = FourByThreeArea(width, height);
    const Scaler scaler = ScalerFor(ScaleMode::Nearest, area);
    std::vector<screen::Attribute> picture = Pattern();
    auto colours = Colours();
    SpaceRect drawn = DrawRegion(target.canvas(), scaler, Whole(picture), colours, Region{});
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
          scaling::PicturePoint point = SpaceToPicture(area, wx, wy);
          ASSERT_EQ(point.x, x);
          ASSERT_EQ(point.y, y);
        }
        ASSERT_EQ(target.at(wx, wy), expected) << width << "x" << height << " at " << wx << "," << wy;
      }
  }
}

TEST(NearestScaling, DrawsOnlyTheWindowPixelsOfTheRegion) {
  TestCanvas target(1280, 960);
  const Scaler scaler = ScalerFor(ScaleMode::Nearest, FourByThreeArea(1280, 960));
  std::vector<screen::Attribute> picture = Pattern();
  SpaceRect drawn = DrawRegion(target.canvas(), scaler, Whole(picture), Colours(), Region{11, 16, 19, 24});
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
TEST(NearestScaling, DrawsAWideRegionAtEveryWholeScaleAndNothingElse) {
  for (int scale : {1, 2, 3, 4}) {
    for (Region region : {Region{100, 50, 300, 200}, Region{101, 0, 639, 349}, Region{0, 7, 64, 7}}) {
      const int width = 640 * scale, height = 480 * scale;
      TestCanvas target(width, height);
      Area area = FourByThreeArea(width, height);
      const Scaler scaler = ScalerFor(ScaleMode::Nearest, area);
      std::vector<screen::Attribute> picture = Pattern();
      auto colours = Colours();
      DrawRegion(target.canvas(), scaler, Whole(picture), colours, region);
      for (int wy = 0; wy < height; ++wy)
        for (int wx = 0; wx < width; ++wx) {
          const int x = static_cast<int>((wx + 0.5) * 640 / area.w);
          const int y = static_cast<int>((wy + 0.5) * 350 / area.h);
          const bool inside = x >= region.left && x <= region.right && y >= region.top && y <= region.bottom;
          const std::uint32_t expected = inside ? colours[picture[static_cast<std::size_t>(y * 640 + x)]] : kUntouched;
          ASSERT_EQ(target.at(wx, wy), expected)
              << "scale " << scale << " region from " << region.left << " at " << wx << "," << wy;
        }
    }
  }
}

// Colours whose four bytes all differ, so that a channel mixed wrongly shows.
std::array<std::uint32_t, 16> MixedColours() {
  std::array<std::uint32_t, 16> colours{};
  for (std::uint32_t a = 0; a < 16; ++a)
    colours[a] = (a * 17) << 24 | (255 - a * 13) << 16 | ((a * 71) % 256) << 8 | ((a * 101 + 7) % 256);
  return colours;
}

// The rule written out by area: picture pixel i covers the screen from
// i * size / n to (i + 1) * size / n, and a screen pixel takes each picture
// pixel by the length they share.
std::vector<std::pair<int, double>> Shares(int pixel, int size, int n) {
  std::vector<std::pair<int, double>> shares;
  const double scale = static_cast<double>(size) / n;
  for (int i = std::max(0, static_cast<int>(pixel / scale) - 1); i < n && i * scale < pixel + 1; ++i) {
    const double shared = std::min((i + 1) * scale, pixel + 1.0) - std::max(i * scale, static_cast<double>(pixel));
    if (shared > 1e-9) shares.push_back({i, shared});
  }
  return shares;
}

double ModelChannel(const std::vector<screen::Attribute>& picture, const std::array<std::uint32_t, 16>& colours,
                    const std::vector<std::pair<int, double>>& across, const std::vector<std::pair<int, double>>& down,
                    int shift) {
  double sum = 0;
  for (auto [y, sy] : down)
    for (auto [x, sx] : across)
      sum += sx * sy * ((colours[picture[static_cast<std::size_t>(y * 640 + x)]] >> shift) & 0xFF);
  return sum;
}

// Every screen pixel of the picture drawn whole in the sharp mode against
// the rule written out, at sizes above, between and below whole multiples:
// within two steps in each channel (the shares are counted in 256ths).
void ExpectSharpMixes(const std::vector<screen::Attribute>& picture) {
  const auto colours = MixedColours();
  for (auto [width, height] : {std::pair{640, 480}, std::pair{1000, 700}, std::pair{1280, 960}, std::pair{1920, 1440},
                               std::pair{600, 450}, std::pair{230, 200}, std::pair{1000, 360}}) {
    TestCanvas target(width, height);
    const Area area = scaling::ShownArea(ScaleMode::Sharp, width, height);
    DrawRegion(target.canvas(), ScalerFor(ScaleMode::Sharp, area), Whole(picture), colours, Region{});
    for (int sy = 0; sy < area.h; ++sy) {
      const auto down = Shares(sy, area.h, 350);
      for (int sx = 0; sx < area.w; ++sx) {
        const auto across = Shares(sx, area.w, 640);
        const std::uint32_t got = target.at(area.x + sx, area.y + sy);
        for (int shift : {0, 8, 16, 24}) {
          const double expected = ModelChannel(picture, colours, across, down, shift);
          ASSERT_NEAR(static_cast<double>((got >> shift) & 0xFF), expected, 2.0)
              << width << "x" << height << " at " << sx << "," << sy << " channel " << shift / 8;
        }
      }
    }
  }
}

// On a picture whose every pixel differs from its neighbours.
TEST(SharpScaling, EachScreenPixelMixesThePicturePixelsItCoversByTheirShares) { ExpectSharpMixes(Pattern()); }

// Runs of one to three rows, each run's rows alike but the last, which
// differs at one edge only (the first column after two rows, the last after
// three): rows alike are drawn once, so a row taken for a neighbour it is
// not quite like shows at that edge.
std::vector<screen::Attribute> Bands() {
  std::vector<screen::Attribute> picture = Pattern();
  const auto row = [&](int y) { return picture.begin() + static_cast<std::ptrdiff_t>(y) * screen::kPictureWidth; };
  for (int y = 0, run = 1; y < screen::kPictureHeight; y += run, run = run % 3 + 1) {
    for (int k = 1; k < run && y + k < screen::kPictureHeight; ++k) {
      std::copy_n(row(y), screen::kPictureWidth, row(y + k));
      if (k == run - 1) row(y + k)[run == 2 ? 0 : screen::kPictureWidth - 1] ^= 8;
    }
  }
  return picture;
}

TEST(SharpScaling, RowsAlikeMixAsTheirOwnPixelsDo) { ExpectSharpMixes(Bands()); }

// 200 blocks of one attribute each, of random places and sizes.
std::vector<screen::Attribute> RandomBlocks() {
  std::mt19937 random(11);
  std::vector<screen::Attribute> picture(screen::kPixelCount, 0);
  for (int block = 0; block < 200; ++block) {
    const int x = static_cast<int>(random() % 630), y = static_cast<int>(random() % 340);
    const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 30);
    const auto attribute = static_cast<screen::Attribute>(random() % 16);
    for (int j = y; j < std::min(350, y + h); ++j)
      for (int i = x; i < std::min(640, x + w); ++i) picture[static_cast<std::size_t>(j * 640 + i)] = attribute;
  }
  return picture;
}

// The attribute of the picture pixels a screen pixel covers, when they all
// have the same one.
std::optional<screen::Attribute> OneAttributeUnder(const std::vector<screen::Attribute>& picture,
                                                   const std::vector<std::pair<int, double>>& down,
                                                   const std::vector<std::pair<int, double>>& across) {
  const screen::Attribute first = picture[static_cast<std::size_t>(down[0].first * 640 + across[0].first)];
  for (const auto& row : down)
    for (const auto& column : across)
      if (picture[static_cast<std::size_t>(row.first * 640 + column.first)] != first) return std::nullopt;
  return first;
}

// Blocks of one colour, in every mode and at many sizes: a screen pixel that
// covers one colour only has exactly that colour.
TEST(Scaling, APixelInsideAnAreaOfOneColourHasExactlyThatColour) {
  const std::vector<screen::Attribute> picture = RandomBlocks();
  const auto colours = MixedColours();
  for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::PixelPerfect, ScaleMode::Nearest}) {
    for (auto [width, height] :
         {std::pair{800, 600}, std::pair{1000, 700}, std::pair{3840, 2160}, std::pair{500, 375}}) {
      TestCanvas target(width, height);
      const Area area = scaling::ShownArea(mode, width, height);
      DrawRegion(target.canvas(), ScalerFor(mode, area), Whole(picture), colours, Region{});
      int checked = 0;
      for (int sy = 0; sy < area.h; ++sy) {
        const auto down = Shares(sy, area.h, 350);
        for (int sx = 0; sx < area.w; ++sx) {
          const std::optional<screen::Attribute> one = OneAttributeUnder(picture, down, Shares(sx, area.w, 640));
          if (!one) continue;
          ++checked;
          ASSERT_EQ(target.at(area.x + sx, area.y + sy), colours[*one])
              << scaling::ScaleModeName(mode) << " " << width << "x" << height << " at " << sx << "," << sy;
        }
      }
      EXPECT_GT(checked, area.w * area.h / 2);
    }
  }
}

constexpr std::uint32_t kGridLine = 0xAAAAAA;

// The grid's 21 one-pixel lines across and down, in attribute 7.
std::vector<screen::Attribute> GridLines() {
  std::vector<screen::Attribute> picture(screen::kPixelCount, 0);
  for (int k = 0; k <= 20; ++k)
    for (int t = 15; t <= 215; ++t) {
      picture[static_cast<std::size_t>(t * 640 + 10 + 10 * k)] = 7;
      picture[static_cast<std::size_t>((15 + 10 * k) * 640 + t - 5)] = 7;
    }
  return picture;
}

// What each grid line adds to the screen pixels across it, in lines' worth:
// along the screen row through the middle of a cell's row for the lines
// across, down the column through the middle of a cell's column for the
// others.
std::vector<double> LineWeights(const TestCanvas& target, const Area& area, bool across) {
  auto weight = [&](int x, int y) { return static_cast<double>(target.at(x, y) & 0xFF) / (kGridLine & 0xFF); };
  const int row = area.y + (2 * 110 + 1) * area.h / 700, column = area.x + (2 * 115 + 1) * area.w / 1280;
  std::vector<double> weights;
  for (int k = 0; k <= 20; ++k) {
    const int line = across ? 10 + 10 * k : 15 + 10 * k;
    const int size = across ? area.w : area.h, n = across ? 640 : 350;
    double sum = 0;
    for (int p = line * size / n - 1; p <= (line + 1) * size / n + 1; ++p)
      sum += across ? weight(area.x + p, row) : weight(column, area.y + p);
    weights.push_back(sum);
  }
  return weights;
}

// The grid's lines, light on black. Each line's weight (what it adds to the
// pixels across it) is the same for every line, to within 2 per cent, and
// none is lost, at sizes above and below the picture's own; whole factors
// give every line the same whole pixels.
TEST(Scaling, EveryGridLineHasTheSameWeight) {
  const std::vector<screen::Attribute> picture = GridLines();
  std::array<std::uint32_t, 16> colours{};
  colours[7] = kGridLine;
  for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::PixelPerfect}) {
    for (auto [width, height] :
         {std::pair{640, 480}, std::pair{800, 600}, std::pair{1000, 700}, std::pair{1280, 960}, std::pair{1920, 1440},
          std::pair{3840, 2160}, std::pair{600, 450}, std::pair{1000, 400}}) {
      TestCanvas target(width, height);
      const Area area = scaling::ShownArea(mode, width, height);
      DrawRegion(target.canvas(), ScalerFor(mode, area), Whole(picture), colours, Region{});
      for (bool across : {true, false}) {
        const std::vector<double> weights = LineWeights(target, area, across);
        const auto [least, most] = std::minmax_element(weights.begin(), weights.end());
        const double expected = across ? area.w / 640.0 : area.h / 350.0;
        EXPECT_GT(*least, 0.97 * expected) << scaling::ScaleModeName(mode) << " " << width << "x" << height;
        EXPECT_LT(*most, 1.03 * expected) << scaling::ScaleModeName(mode) << " " << width << "x" << height;
        EXPECT_LE((*most - *least) / expected, 0.02)
            << scaling::ScaleModeName(mode) << " " << width << "x" << height << (across ? " across" : " down");
      }
    }
  }
}

// The picture with every pixel of the region changed: rows alike within the
// region but not beyond it.
std::vector<screen::Attribute> ChangedInside(const std::vector<screen::Attribute>& before, const Region& region) {
  std::vector<screen::Attribute> after = before;
  for (int y = region.top; y <= region.bottom; ++y)
    for (int x = region.left; x <= region.right; ++x)
      after[static_cast<std::size_t>(y * 640 + x)] = static_cast<screen::Attribute>((x * (y / 3)) % 16);
  return after;
}

// The screen with a region drawn over what it showed before against the
// same picture drawn whole, and outside the rectangle drawn against what
// it showed before: the first pixel that differs.
testing::AssertionResult DrawnOverIsDrawnWhole(const TestCanvas& shown, const TestCanvas& whole,
                                               const std::vector<std::uint32_t>& old, const SpaceRect& drawn) {
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      if (shown.at(x, y) != whole.at(x, y))
        return testing::AssertionFailure()
               << "at " << x << "," << y << ": " << shown.at(x, y) << ", drawn whole " << whole.at(x, y);
      const bool inside = x >= drawn.x && x < drawn.x + drawn.w && y >= drawn.y && y < drawn.y + drawn.h;
      const std::uint32_t before = old[static_cast<std::size_t>(y * shown.width + x)];
      if (!inside && shown.at(x, y) != before)
        return testing::AssertionFailure()
               << "outside the rectangle drawn at " << x << "," << y << ": " << shown.at(x, y) << ", before " << before;
    }
  return testing::AssertionSuccess();
}

// A change drawn over what was shown gives what a whole new drawing gives,
// the mixed pixels at the region's edges included, and nothing outside the
// rectangle drawn is touched.
TEST(Scaling, ARegionDrawnOverTheOldPictureMatchesTheNewPictureDrawnWhole) {
  const std::vector<screen::Attribute> before = Pattern();
  const auto colours = MixedColours();
  for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Nearest}) {
    for (auto [width, height] :
         {std::pair{1000, 700}, std::pair{1920, 1440}, std::pair{600, 450}, std::pair{1280, 960}}) {
      for (Region region :
           {Region{11, 16, 19, 24}, Region{100, 50, 300, 200}, Region{0, 0, 639, 349}, Region{639, 349, 639, 349}}) {
        const std::vector<screen::Attribute> after = ChangedInside(before, region);
        const Area area = scaling::ShownArea(mode, width, height);
        const Scaler scaler = ScalerFor(mode, area);
        TestCanvas shown(width, height), whole(width, height);
        DrawRegion(shown.canvas(), scaler, Whole(before), colours, Region{});
        const std::vector<std::uint32_t> old = shown.pixels;
        const SpaceRect drawn = DrawRegion(shown.canvas(), scaler, Whole(after), colours, region);
        DrawRegion(whole.canvas(), scaler, Whole(after), colours, Region{});
        ASSERT_TRUE(DrawnOverIsDrawnWhole(shown, whole, old, drawn))
            << scaling::ScaleModeName(mode) << " " << width << "x" << height;
      }
    }
  }
}

// A view shows the part of an area larger than its canvas that lies on the
// canvas: each canvas pixel is the pixel of the whole area drawn into a
// canvas of its own at the same place, and nothing is drawn off the canvas.
TEST(Scaling, AViewDrawsThePartOfAnEnlargedAreaOnItsCanvasAsTheWholeAreaShowsIt) {
  struct Case {
    ScaleMode mode;
    Area area;
    Region region;
  };
  const Region all{};
  const Case cases[] = {
      {ScaleMode::Sharp, {-700, -300, 1500, 1125}, all},                // every side past the canvas
      {ScaleMode::Sharp, {-1000, -900, 1500, 1125}, {5, 3, 200, 100}},  // the region partly on the canvas
      {ScaleMode::Nearest, {30, -50, 350, 600}, all},                   // narrower than the canvas, taller
      {ScaleMode::PixelPerfect, {-1280, -350, 1920, 1050}, {600, 300, 639, 349}},
      {ScaleMode::Sharp, {-2000, 0, 1500, 1125}, all},  // wholly left of the canvas
  };
  const std::vector<screen::Attribute> picture = Pattern();
  const auto colours = Colours();
  for (const Case& c : cases) {
    TestCanvas whole(c.area.w, c.area.h);
    const Scaler atCorner = ScalerFor(c.mode, {0, 0, c.area.w, c.area.h});
    const SpaceRect all = DrawRegion(whole.canvas(), atCorner, Whole(picture), colours, c.region);
    TestCanvas view(400, 300);
    const SpaceRect drawn =
        DrawRegionInView(view.canvas(), ScalerFor(c.mode, c.area), Whole(picture), colours, c.region);
    const int left = std::max(0, c.area.x + all.x), top = std::max(0, c.area.y + all.y);
    const int right = std::min(view.width, c.area.x + all.x + all.w),
              bottom = std::min(view.height, c.area.y + all.y + all.h);
    if (right <= left || bottom <= top) {
      EXPECT_EQ(drawn.w * drawn.h, 0) << c.area.x;
    } else {
      EXPECT_EQ(drawn.x, left);
      EXPECT_EQ(drawn.y, top);
      EXPECT_EQ(drawn.w, right - left);
      EXPECT_EQ(drawn.h, bottom - top);
    }
    for (int y = 0; y < view.height; ++y)
      for (int x = 0; x < view.width; ++x) {
        const bool shown = x >= left && x < right && y >= top && y < bottom;
        const std::uint32_t expected = shown ? whole.at(x - c.area.x, y - c.area.y) : kUntouched;
        ASSERT_EQ(view.at(x, y), expected) << c.area.x << "," << c.area.y << " at " << x << "," << y;
      }
  }
}

}  // namespace
