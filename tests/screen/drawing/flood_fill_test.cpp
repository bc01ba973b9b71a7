#include <cstdint>
#include <deque>
#include <string>

#include <gtest/gtest.h>

#include "screen/display/display.h"
#include "screen/drawing/drawing.h"
#include "support/end_state.h"
#include "support/picture_compare.h"
#include "support/test_host.h"

using testing_end::EndStateOf;
using testing_end::kReturned;
using testing_picture::At;
using testing_picture::FillRect;
using testing_picture::Outline;
using testing_picture::Picture;
using testing_picture::PictureEquals;

namespace {

constexpr int kOutOfMemory = 7;
constexpr int kWidth = screen::kPictureWidth;
constexpr int kHeight = screen::kPictureHeight;
constexpr screen::Attribute kOutline = 7;
constexpr screen::Attribute kPaint = 3;

std::int16_t I16(int value) { return static_cast<std::int16_t>(value); }

void Fill(int x, int y, int paint, int border) { screen::FloodFill(I16(x), I16(y), I16(paint), I16(border)); }

// What a fill must reach when the region holds no paint beforehand: every
// pixel joined to the seed through left, right, up and down steps over
// pixels that are not the border.
void PaintRegion(Picture& picture, int seedX, int seedY, screen::Attribute paint, screen::Attribute border) {
  if (At(picture, seedX, seedY) == border) return;
  Picture seen{};
  std::deque<std::pair<int, int>> pending{{seedX, seedY}};
  seen[static_cast<std::size_t>(seedY * kWidth + seedX)] = 1;
  while (!pending.empty()) {
    auto [x, y] = pending.front();
    pending.pop_front();
    At(picture, x, y) = paint;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
      const int nx = x + step[0];
      const int ny = y + step[1];
      if (nx < 0 || nx >= kWidth || ny < 0 || ny >= kHeight) continue;
      auto& mark = seen[static_cast<std::size_t>(ny * kWidth + nx)];
      if (mark != 0 || At(picture, nx, ny) == border) continue;
      mark = 1;
      pending.emplace_back(nx, ny);
    }
  }
}

class FloodFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_host::InstallTestHost();
    testing_host::EnterGraphicsMode();
    start.fill(0);
  }
  void TearDown() override { screen::SetFillRoom(screen::kDefaultFillRoomBytes); }

  // Puts the start picture on the screen; returns the copy to edit into the
  // expected one.
  Picture Show() {
    screen::Display().picture = start;
    screen::Display().changed = false;
    return start;
  }

  Picture start{};
};

TEST_F(FloodFillTest, FillsAFramedInsideExactlyAndLeavesTheFrameAndOutside) {
  struct Row {
    int x1, y1, x2, y2;  // the frame
    int seedX, seedY;
  };
  const Row rows[] = {
      {10, 15, 20, 25, 15, 20},       {10, 15, 20, 25, 11, 16},       {10, 15, 20, 25, 19, 24},
      {10, 15, 20, 25, 19, 16},       {100, 100, 200, 200, 150, 150}, {100, 100, 200, 200, 101, 199},
      {100, 100, 200, 200, 199, 101},
  };
  for (const Row& row : rows) {
    start.fill(5);  // the outside holds something else than the paint
    FillRect(start, row.x1 + 1, row.y1 + 1, row.x2 - 1, row.y2 - 1, 0);
    Outline(start, row.x1, row.y1, row.x2, row.y2, kOutline);
    Picture expected = Show();
    FillRect(expected, row.x1 + 1, row.y1 + 1, row.x2 - 1, row.y2 - 1, kPaint);
    Fill(row.seedX, row.seedY, kPaint, kOutline);
    const std::string name = "framed_" + std::to_string(row.x2 - row.x1 - 1) + "_" + std::to_string(row.seedX) + "_" +
                             std::to_string(row.seedY);
    EXPECT_TRUE(PictureEquals(expected, name));
    EXPECT_TRUE(screen::Display().changed);
    // One entry for each row of the inside, never more than two held.
    const int insideRows = row.y2 - row.y1 - 1;
    EXPECT_EQ(screen::LastFillStatistics().appended, static_cast<std::size_t>(insideRows)) << name;
    EXPECT_LE(screen::LastFillStatistics().mostHeld, 2u) << name;
  }
}

TEST_F(FloodFillTest, FillsTheWholeEmptyPictureWithOneEntryARowAndAtMostTwoHeld) {
  const int seeds[][2] = {{0, 0}, {639, 349}, {320, 175}, {639, 0}, {0, 349}, {17, 1}};
  for (const auto& seed : seeds) {
    start.fill(0);
    Picture expected = Show();
    expected.fill(kPaint);
    Fill(seed[0], seed[1], kPaint, kOutline);
    EXPECT_TRUE(PictureEquals(expected, "empty_" + std::to_string(seed[0]) + "_" + std::to_string(seed[1])));
    // One entry for the seed's row and one for each other row reached.
    EXPECT_EQ(screen::LastFillStatistics().appended, static_cast<std::size_t>(kHeight));
    EXPECT_LE(screen::LastFillStatistics().mostHeld, 2u);
  }
}

// The shaped regions, each drawn on an empty picture.
void DrawUShape(Picture& p) {
  Outline(p, 50, 50, 150, 150, kOutline);
  FillRect(p, 100, 50, 100, 140, kOutline);
}

void DrawSerpentine(Picture& p) {
  Outline(p, 200, 50, 400, 150, kOutline);
  for (int i = 0, x = 210; x < 400; x += 10, ++i)
    FillRect(p, x, i % 2 == 0 ? 50 : 60, x, i % 2 == 0 ? 140 : 150, kOutline);
}

void DrawOnePixelChannels(Picture& p) {
  Outline(p, 10, 200, 60, 240, kOutline);
  for (int x = 12; x < 60; x += 2) FillRect(p, x, x % 4 == 0 ? 200 : 202, x, x % 4 == 0 ? 238 : 240, kOutline);
}

void DrawDiagonalWall(Picture& p) {
  Outline(p, 450, 200, 550, 300, kOutline);
  for (int i = 0; i <= 100; ++i) At(p, 450 + i, 200 + i) = kOutline;
}

void DrawIslandsAndOtherAttributes(Picture& p) {
  Outline(p, 300, 200, 420, 320, kOutline);
  Outline(p, 320, 220, 340, 240, kOutline);
  FillRect(p, 350, 250, 380, 260, kOutline);
  FillRect(p, 310, 280, 400, 282, 9);
  At(p, 360, 210) = 15;
  FillRect(p, 330, 300, 410, 300, 12);
}

void DrawNoise(Picture& p) {
  std::uint32_t state = 12345;
  for (int y = 20; y < 190; ++y)
    for (int x = 420; x < 630; ++x) {
      state = state * 1664525u + 1013904223u;
      const unsigned r = state >> 24;
      At(p, x, y) = r < 90 ? kOutline : static_cast<screen::Attribute>(r % 2 == 0 ? 0 : 10);
    }
}

TEST_F(FloodFillTest, ReachesEveryJoinedPixelOfAShapedRegion) {
  struct Shape {
    const char* name;
    void (*draw)(Picture&);
    int seeds[3][2];
  };
  const Shape shapes[] = {
      {"u_shape", DrawUShape, {{60, 60}, {140, 60}, {100, 145}}},
      {"serpentine", DrawSerpentine, {{205, 100}, {395, 55}, {301, 145}}},
      {"one_pixel_channels", DrawOnePixelChannels, {{11, 220}, {59, 239}, {31, 201}}},
      {"diagonal_wall", DrawDiagonalWall, {{540, 210}, {460, 290}, {451, 202}}},
      {"islands_and_other_attributes", DrawIslandsAndOtherAttributes, {{301, 201}, {330, 230}, {419, 319}}},
      {"noise", DrawNoise, {{500, 100}, {421, 21}, {600, 180}}},
  };
  for (const Shape& shape : shapes) {
    for (const auto& seed : shape.seeds) {
      start.fill(0);
      shape.draw(start);
      Picture expected = Show();
      PaintRegion(expected, seed[0], seed[1], kPaint, kOutline);
      Fill(seed[0], seed[1], kPaint, kOutline);
      EXPECT_TRUE(PictureEquals(
          expected, std::string(shape.name) + "_" + std::to_string(seed[0]) + "_" + std::to_string(seed[1])));
    }
  }
}

// Frame (100,100)-(200,200); the inside rows 150..154 already hold the paint
// from one side of the frame to the other.
class BandedFillTest : public FloodFillTest {
 protected:
  static constexpr int kLeft = 101, kRight = 199, kTop = 101, kBottom = 199;
  static constexpr int kBandTop = 150, kBandBottom = 154;
  void DrawBand(int bandTop, int bandBottom) {
    start.fill(0);
    Outline(start, 100, 100, 200, 200, kOutline);
    FillRect(start, kLeft, kTop, kRight, kBottom, 4);
    FillRect(start, kLeft, bandTop, kRight, bandBottom, kPaint);
  }
};

TEST_F(BandedFillTest, StopsAtRowsThatAlreadyHoldThePaintExceptAroundTheSeedsOwnRow) {
  enum Reach { kAboveOnly, kBelowOnly, kBoth, kNeither };
  struct Row {
    int bandTop, bandBottom;
    int seedY;
    Reach reach;
  };
  const Row rows[] = {
      {kBandTop, kBandBottom, 120, kAboveOnly},           // a seed above stops at the band
      {kBandTop, kBandBottom, kBandTop - 1, kAboveOnly},  // even right on top of it
      {kBandTop, kBandBottom, 180, kBelowOnly},
      {kBandTop, kBandBottom, kBandBottom + 1, kBelowOnly},
      // A seed in the band: its own run's rows above and below are searched
      // even though the run is not painted, the band's other rows stop it.
      {kBandTop, kBandBottom, kBandTop, kAboveOnly},
      {kBandTop, kBandBottom, kBandBottom, kBelowOnly},
      {kBandTop, kBandBottom, 152, kNeither},
      // A band of one row: seeded on it, both sides fill; seeded beside it,
      // only that side.
      {150, 150, 150, kBoth},
      {150, 150, 149, kAboveOnly},
      {150, 150, 151, kBelowOnly},
  };
  for (const Row& row : rows) {
    DrawBand(row.bandTop, row.bandBottom);
    Picture expected = Show();
    if (row.reach == kAboveOnly || row.reach == kBoth) FillRect(expected, kLeft, kTop, kRight, row.bandTop - 1, kPaint);
    if (row.reach == kBelowOnly || row.reach == kBoth)
      FillRect(expected, kLeft, row.bandBottom + 1, kRight, kBottom, kPaint);
    Fill(150, row.seedY, kPaint, kOutline);
    EXPECT_TRUE(PictureEquals(expected, "band_" + std::to_string(row.bandTop) + "_" + std::to_string(row.bandBottom) +
                                            "_seed_" + std::to_string(row.seedY)));
    EXPECT_EQ(screen::Display().changed, row.reach != kNeither) << row.seedY;
  }
}

TEST_F(BandedFillTest, PassesARowThatHoldsThePaintOnlyInPart) {
  // Row 150 has the paint except its last pixel: the run differs, so it is
  // painted and passed on.
  DrawBand(150, 150);
  At(start, kRight, 150) = 4;
  Picture expected = Show();
  FillRect(expected, kLeft, kTop, kRight, kBottom, kPaint);
  Fill(150, 120, kPaint, kOutline);
  EXPECT_TRUE(PictureEquals(expected, "band_in_part"));
}

TEST_F(BandedFillTest, ARunThatAlreadyHoldsThePaintIsNotPassedOnWhereverItLiesInTheExtent) {
  // Below the top rows a wall at x 150 makes two columns; the first row of
  // one of them already holds the paint. The entry for row 129 meets that
  // run first (left column) or after another run (right column): either
  // way the column below it is not reached.
  struct Row {
    int paintedLeft, paintedRight;  // the column whose row 130 holds the paint
  };
  const Row rows[] = {{kLeft, 149}, {151, kRight}};
  for (const Row& row : rows) {
    start.fill(0);
    Outline(start, 100, 100, 200, 200, kOutline);
    FillRect(start, 150, 130, 150, kBottom, kOutline);
    FillRect(start, row.paintedLeft, 130, row.paintedRight, 130, kPaint);
    Picture expected = Show();
    FillRect(expected, kLeft, kTop, kRight, 129, kPaint);
    if (row.paintedLeft == kLeft)
      FillRect(expected, 151, 130, kRight, kBottom, kPaint);
    else
      FillRect(expected, kLeft, 130, 149, kBottom, kPaint);
    Fill(120, 110, kPaint, kOutline);
    EXPECT_TRUE(PictureEquals(expected, "column_band_" + std::to_string(row.paintedLeft)));
  }
}

TEST_F(FloodFillTest, AnInsideThatIsAlreadyAllPaintIsNotChanged) {
  Outline(start, 10, 15, 20, 25, kOutline);
  FillRect(start, 11, 16, 19, 24, kPaint);
  const Picture expected = Show();
  Fill(15, 20, kPaint, kOutline);
  EXPECT_TRUE(PictureEquals(expected, "all_paint"));
  EXPECT_FALSE(screen::Display().changed);
}

TEST_F(FloodFillTest, SeedsOnTheBorderOrOffThePictureDoNothing) {
  Outline(start, 10, 15, 20, 25, kOutline);
  const Picture expected = Show();
  const int seeds[][2] = {{10, 15}, {15, 25}, {20, 20}, {-1, 0}, {640, 0}, {0, 350}, {0, -1}, {-32768, 32767}};
  for (const auto& seed : seeds) {
    EXPECT_EQ(EndStateOf([&] { Fill(seed[0], seed[1], kPaint, kOutline); }), kReturned);
    EXPECT_EQ(screen::LastFillStatistics().appended, 0u);
  }
  EXPECT_TRUE(PictureEquals(expected, "border_seeds"));
  EXPECT_FALSE(screen::Display().changed);
}

TEST_F(FloodFillTest, PaintSevenWithBorderSevenMakesTheRegionBorderForLaterFills) {
  Outline(start, 100, 100, 200, 200, kOutline);
  Outline(start, 120, 120, 140, 140, kOutline);
  Picture expected = Show();
  Fill(130, 130, kOutline, kOutline);
  FillRect(expected, 120, 120, 140, 140, kOutline);
  EXPECT_TRUE(PictureEquals(expected, "seven_inner"));

  Fill(130, 130, kPaint, kOutline);  // now a border pixel
  EXPECT_TRUE(PictureEquals(expected, "seven_seed_on_it"));

  Fill(110, 110, kPaint, kOutline);
  FillRect(expected, 101, 101, 199, 199, kPaint);
  FillRect(expected, 120, 120, 140, 140, kOutline);
  EXPECT_TRUE(PictureEquals(expected, "seven_then_ring"));
}

TEST_F(FloodFillTest, MinusOneMeansTheForegroundForThePaintAndThePaintForTheBorder) {
  screen::SetForeground(12);
  Outline(start, 10, 10, 50, 50, 12);
  Outline(start, 20, 20, 30, 30, kOutline);  // not a border for these fills
  Picture expected = Show();
  screen::FloodFill(I16(15), I16(15));
  FillRect(expected, 11, 11, 49, 49, 12);
  EXPECT_TRUE(PictureEquals(expected, "minus_one_both"));

  start.fill(0);
  Outline(start, 10, 10, 50, 50, 9);
  expected = Show();
  screen::FloodFill(I16(15), I16(15), I16(9));  // border not given: the paint, 9
  FillRect(expected, 11, 11, 49, 49, 9);
  EXPECT_TRUE(PictureEquals(expected, "minus_one_border"));

  start.fill(0);
  Outline(start, 10, 10, 50, 50, kOutline);
  expected = Show();
  screen::FloodFill(I16(15), I16(15), I16(-1), I16(263));  // border 263 is 7
  FillRect(expected, 11, 11, 49, 49, 12);
  EXPECT_TRUE(PictureEquals(expected, "minus_one_paint"));
}

TEST_F(FloodFillTest, PaintAndBorderFollowTheAttributeRule) {
  struct Row {
    std::int16_t paint, border;
    screen::Attribute painted, frame;
  };
  const Row rows[] = {{16, 7, 15, 7}, {255, 263, 15, 7}, {256, 7, 0, 7}, {3, 271, 3, 15}, {-2, 7, 15, 7}};
  for (const Row& row : rows) {
    start.fill(5);
    Outline(start, 10, 10, 50, 50, row.frame);
    Picture expected = Show();
    FillRect(expected, 11, 11, 49, 49, row.painted);
    screen::FloodFill(I16(30), I16(30), row.paint, row.border);
    EXPECT_TRUE(PictureEquals(expected, "rule_" + std::to_string(row.paint) + "_" + std::to_string(row.border)));
  }
}

TEST_F(FloodFillTest, SinglePrecisionSeedsRoundHalfToEven) {
  FillRect(start, 3, 0, 3, kHeight - 1, kOutline);  // a wall at x = 3
  Picture expected = Show();
  screen::FloodFill(2.5f, 10.0f, I16(kPaint), I16(kOutline));  // x 2: the left side
  FillRect(expected, 0, 0, 2, kHeight - 1, kPaint);
  EXPECT_TRUE(PictureEquals(expected, "single_left"));
  screen::FloodFill(3.5f, 10.0f, I16(9), I16(kOutline));  // x 4: the right side
  FillRect(expected, 4, 0, kWidth - 1, kHeight - 1, 9);
  EXPECT_TRUE(PictureEquals(expected, "single_right"));
}

// 9 bytes an entry, one entry's room held back: 27 bytes hold one entry,
// 36 bytes two; under 27 bytes a fill cannot start.
TEST_F(FloodFillTest, WithoutRoomForTheQueueRaisesOutOfMemoryBeforePainting) {
  Outline(start, 10, 15, 20, 25, kOutline);
  const Picture expected = Show();
  const std::size_t rooms[] = {0, 9, 26};
  const int seeds[][2] = {{15, 20}, {-1, 0}, {10, 15}};  // inside, off the picture, on the border
  for (std::size_t room : rooms) {
    screen::SetFillRoom(room);
    for (const auto& seed : seeds) {
      EXPECT_EQ(EndStateOf([&] { Fill(seed[0], seed[1], kPaint, kOutline); }), kOutOfMemory) << room;
    }
  }
  EXPECT_TRUE(PictureEquals(expected, "no_room"));
  EXPECT_FALSE(screen::Display().changed);
  EXPECT_NE(testing_host::CurrentTestHost().console.find("Out of memory"), std::string::npos);
}

TEST_F(FloodFillTest, AFullQueueRaisesOutOfMemoryAndKeepsWhatWasPainted) {
  Outline(start, 10, 15, 20, 25, kOutline);
  Picture expected = Show();
  screen::SetFillRoom(27);
  // The seed's row and the row above are painted; holding the entry for the
  // row above beside the one for the row below would fill the room.
  EXPECT_EQ(EndStateOf([] { Fill(15, 20, kPaint, kOutline); }), kOutOfMemory);
  FillRect(expected, 11, 19, 19, 20, kPaint);
  EXPECT_TRUE(PictureEquals(expected, "full_queue"));
  EXPECT_TRUE(screen::Display().changed);
  EXPECT_EQ(screen::LastFillStatistics().mostHeld, 1u);
}

TEST_F(FloodFillTest, ARoomThatHoldsTheEntriesNeededIsEnough) {
  struct Row {
    std::size_t room;
    int seedY;
  };
  // From the top row the rows above end at once, so one entry is held at a
  // time; from the middle two are.
  const Row rows[] = {{27, 16}, {36, 20}, {36, 16}};
  for (const Row& row : rows) {
    start.fill(0);
    Outline(start, 10, 15, 20, 25, kOutline);
    Picture expected = Show();
    FillRect(expected, 11, 16, 19, 24, kPaint);
    screen::SetFillRoom(row.room);
    EXPECT_EQ(EndStateOf([&] { Fill(15, row.seedY, kPaint, kOutline); }), kReturned) << row.room;
    EXPECT_TRUE(PictureEquals(expected, "room_" + std::to_string(row.room) + "_" + std::to_string(row.seedY)));
  }
}

TEST_F(FloodFillTest, AComblikeRegionNeedsOneEntryPerTooth) {
  // Below a full row hang 20 teeth; the entry for the full row appends one
  // entry for each tooth, so 20 are held at once.
  Outline(start, 0, 0, 200, 60, kOutline);
  for (int x = 10; x < 200; x += 10) FillRect(start, x, 11, x, 59, kOutline);
  Picture expected = Show();
  PaintRegion(expected, 5, 5, kPaint, kOutline);
  const std::size_t tooTight = screen::kFillEntryBytes * 20 + screen::kFillEntryBytes;  // 20 entries fill it
  screen::SetFillRoom(tooTight);
  EXPECT_EQ(EndStateOf([] { Fill(5, 5, kPaint, kOutline); }), kOutOfMemory);
  screen::SetFillRoom(tooTight + 1);
  Show();
  EXPECT_EQ(EndStateOf([] { Fill(5, 5, kPaint, kOutline); }), kReturned);
  EXPECT_TRUE(PictureEquals(expected, "comb"));
  EXPECT_EQ(screen::LastFillStatistics().mostHeld, 20u);
}

}  // namespace
