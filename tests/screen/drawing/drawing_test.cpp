/*
 * Checks pixel plotting, pixel reading and box drawing against the live display state. The fixture
 * installs a test host and enters graphics mode, a test draws through the screen calls, and the
 * same shape is built by simple helpers in a separate picture. Comparing the two whole pictures
 * catches stray pixels as well as missing ones. Calls that may raise run through EndStateOf, whose
 * result tells a normal return from an error number. One test stays on the text screen, where the
 * drawing calls must be refused.
 */
#include <cstdint>
#include <functional>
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

constexpr int kIllegal = 5;
constexpr int kOverflow = 6;
// The tables below spell these limits as 639 and 349, so they hold for a picture of 640 by 350 and
// must change with it.
constexpr int kLastX = screen::kPictureWidth - 1;
constexpr int kLastY = screen::kPictureHeight - 1;

class DrawingTest : public ::testing::Test {
 protected:
  // The host is installed before graphics mode is entered. The all-zero expected picture matches
  // the blank screen, so a test adds to it just what its own calls should draw.
  void SetUp() override {
    testing_host::InstallTestHost();
    testing_host::EnterGraphicsMode();
    expected.fill(0);
  }
  Picture expected{};
};

TEST_F(DrawingTest, ReadPixelGivesMinusOneOffThePictureAndTheAttributeOnIt) {
  screen::DisplayState& display = screen::Display();
  // These pixels are planted directly in the display state, so the reads below do not depend on
  // PlotPixel being right.
  screen::PixelAt(display, 0, 0) = 4;
  screen::PixelAt(display, kLastX, kLastY) = 9;
  screen::PixelAt(display, kLastX, 0) = 15;
  struct Row {
    std::int16_t x, y;
    std::int16_t expected;
  };
  const Row rows[] = {{-1, 0, -1},        {640, 0, -1}, {0, 350, -1},  {0, -1, -1},  {-32768, 0, -1},
                      {32767, 32767, -1}, {0, 0, 4},    {639, 349, 9}, {639, 0, 15}, {1, 1, 0}};
  // Cleared so that the check after the loop shows that reading, on or off the picture, does not
  // mark the display as changed.
  display.changed = false;
  for (const Row& row : rows) {
    EXPECT_EQ(screen::ReadPixel(row.x, row.y), row.expected) << row.x << "," << row.y;
  }
  EXPECT_FALSE(display.changed);
}

TEST_F(DrawingTest, PlotPixelTakesTheLowEightBitsAndDrawsAnythingAboveFifteenAsFifteen) {
  struct Row {
    std::int16_t attribute;
    screen::Attribute drawn;
  };
  // The low eight bits are taken first and the limit of fifteen comes second. So 263, which is 256
  // + 7, draws 7, and -249, which is FF07 in hexadecimal, also draws 7, while -1 gives 255 and
  // ends as 15. In the other order 263 would draw 15.
  const Row rows[] = {{0, 0},    {7, 7},   {15, 15},  {16, 15},  {255, 15},   {256, 0},   {263, 7},
                      {271, 15}, {-1, 15}, {-256, 0}, {-249, 7}, {-32768, 0}, {32767, 15}};
  for (const Row& row : rows) {
    // The unclipped forms, for points known to be inside, follow the same rule.
    screen::PixelAt(screen::Display(), 5, 6) = 3;
    screen::PlotPixel(std::int16_t{5}, std::int16_t{6}, row.attribute);
    EXPECT_EQ(screen::ReadPixel(std::int16_t{5}, std::int16_t{6}), row.drawn) << row.attribute;
    // Put back to 3, a value no row expects, so the second form has to write the pixel itself and
    // cannot pass on what the first one left.
    screen::PixelAt(screen::Display(), 5, 6) = 3;
    screen::PlotPixelInside(std::int16_t{5}, std::int16_t{6}, row.attribute);
    EXPECT_EQ(screen::ReadPixelInside(std::int16_t{5}, std::int16_t{6}), row.drawn) << row.attribute;
  }
  // The last row, 32767, leaves 15 here; the rest of the picture must still be zero.
  At(expected, 5, 6) = 15;
  EXPECT_TRUE(PictureEquals(expected, "plot_attribute"));
}

TEST_F(DrawingTest, PlotPixelOffThePictureChangesNothingAndRaisesNothing) {
  const std::int16_t points[][2] = {{-1, 0}, {640, 0}, {0, 350}, {0, -1}, {-32768, -32768}, {32767, 100}};
  for (const auto& point : points) {
    EXPECT_EQ(EndStateOf([&] { screen::PlotPixel(point[0], point[1], std::int16_t{9}); }), kReturned);
  }
  screen::PlotPixel(std::int16_t{639}, std::int16_t{349}, std::int16_t{9});
  At(expected, 639, 349) = 9;
  EXPECT_TRUE(PictureEquals(expected, "plot_clipped"));
}

TEST_F(DrawingTest, SinglePrecisionPointsRoundHalfToEvenAndKeepTheLowSixteenBits) {
  struct Row {
    float x, y;
    int pixelX, pixelY;  // -1: off the picture
  };
  // Rounding comes first, then the cut to a signed 16-bit coordinate, then the test against the
  // picture. For example 65636 keeps 100 as its low sixteen bits and is drawn, while 349.5 rounds
  // to 350 and is off. The drawn rows land on different y values, so no point hides another.
  const Row rows[] = {
      {2.5f, 10.0f, 2, 10},           {3.5f, 11.0f, 4, 11},     {100.0f + 65536.0f, 12.0f, 100, 12},
      {-0.5f, 13.4f, 0, 13},          {638.6f, 14.5f, 639, 14}, {15.0f, 65536.0f * 3 + 20, 15, 20},
      {-2147483648.0f, 21.0f, 0, 21},                           // low 16 bits of -2^31 are 0
      {40000.0f, 22.0f, -1, -1},                                // 40000 is -25536 as a 16-bit coordinate
      {-1.0f, 23.0f, -1, -1},         {30.0f, 349.5f, -1, -1},  // rounds to 350
  };
  for (const Row& row : rows) {
    screen::PlotPixel(row.x, row.y, std::int16_t{6});
    if (row.pixelX >= 0) {
      At(expected, row.pixelX, row.pixelY) = 6;
      EXPECT_EQ(screen::ReadPixel(row.x, row.y), 6) << row.x << "," << row.y;
    } else {
      EXPECT_EQ(screen::ReadPixel(row.x, row.y), -1) << row.x << "," << row.y;
    }
  }
  EXPECT_TRUE(PictureEquals(expected, "single_points"));
}

TEST_F(DrawingTest, SinglePrecisionCoordinatesBeyondThirtyTwoBitsRaiseOverflow) {
  // Above the 32-bit limit of 2147483647, so the rounding itself fails before any low bits can be
  // kept. The last call uses 2147483648, just one past the limit, whereas -2147483648 still fits
  // and is accepted in the test above.
  const float huge = 3e9f;
  const std::function<void()> calls[] = {
      [&] { screen::PlotPixel(huge, 0.0f, std::int16_t{1}); },
      [&] { screen::PlotPixel(0.0f, -huge, std::int16_t{1}); },
      [&] { screen::ReadPixel(huge, 0.0f); },
      [&] { screen::DrawBox(0.0f, 0.0f, 10.0f, huge, std::int16_t{1}); },
      [&] { screen::DrawBox(-huge, 0.0f, 10.0f, 10.0f, std::int16_t{1}); },
      [&] { screen::FloodFill(2147483648.0f, 0.0f, std::int16_t{1}, std::int16_t{7}); },
  };
  for (const auto& call : calls) EXPECT_EQ(EndStateOf(call), kOverflow);
  // A box with a single bad corner must raise before any edge is drawn.
  EXPECT_TRUE(PictureEquals(expected, "overflow_untouched"));
}

TEST(DrawingOnTheTextScreen, EveryOperationRaisesIllegalFunctionCallAndChangesNothing) {
  testing_host::InstallTestHost();
  // A copy, not a reference, so it keeps the state from before the calls.
  const screen::DisplayState before = screen::Display();
  const std::function<void()> calls[] = {
      [] { screen::PlotPixel(std::int16_t{1}, std::int16_t{1}, std::int16_t{3}); },
      [] { screen::PlotPixel(1.0f, 1.0f, std::int16_t{3}); },
      [] { screen::ReadPixel(std::int16_t{1}, std::int16_t{1}); },
      [] { screen::ReadPixel(-5.0f, 1.0f); },
      [] { screen::PlotPixelInside(std::int16_t{1}, std::int16_t{1}, std::int16_t{3}); },
      [] { screen::ReadPixelInside(std::int16_t{1}, std::int16_t{1}); },
      [] { screen::DrawBox(std::int16_t{0}, std::int16_t{0}, std::int16_t{9}, std::int16_t{9}); },
      [] { screen::DrawBox(0.0f, 0.0f, 9.0f, 9.0f, std::int16_t{7}); },
      [] { screen::FloodFill(std::int16_t{1}, std::int16_t{1}, std::int16_t{3}, std::int16_t{7}); },
      [] { screen::FloodFill(std::int16_t{-1}, std::int16_t{-1}); },
      [] { screen::FloodFill(1.0f, 1.0f); },
  };
  // The points at -5 and -1 would merely be clipped in graphics mode; here they raise too, so the
  // screen kind is checked ahead of the position.
  for (const auto& call : calls) EXPECT_EQ(EndStateOf(call), kIllegal);
  EXPECT_EQ(screen::Display().picture, before.picture);
  EXPECT_EQ(screen::Display().textCells[0].code, before.textCells[0].code);
  EXPECT_EQ(screen::Display().kind, screen::ScreenKind::Text);
}

TEST_F(DrawingTest, DrawBoxDrawsTheOutlineWhateverTheOrderOfTheCorners) {
  struct Row {
    std::int16_t x1, y1, x2, y2;
  };
  // The editor's cell box and its corners given in all four orders.
  const Row rows[] = {{10, 15, 20, 25}, {20, 25, 10, 15}, {20, 15, 10, 25}, {10, 25, 20, 15}};
  Outline(expected, 10, 15, 20, 25, 7);
  for (const Row& row : rows) {
    screen::ClearScreen();
    // Reset after ClearScreen, so that a change noted by the clearing cannot satisfy the check on
    // DrawBox.
    screen::Display().changed = false;
    screen::DrawBox(row.x1, row.y1, row.x2, row.y2, std::int16_t{7});
    EXPECT_TRUE(PictureEquals(expected, "box_" + std::to_string(row.x1) + "_" + std::to_string(row.y1)));
    EXPECT_TRUE(screen::Display().changed);
  }
  // The inside is 9 by 9 and untouched.
  int inside = 0;
  for (int y = 16; y <= 24; ++y)
    for (int x = 11; x <= 19; ++x)
      inside += screen::ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)) == 0;
  EXPECT_EQ(inside, 81);
}

TEST_F(DrawingTest, DrawBoxKeepsOnlyTheEdgesInsideThePicture) {
  struct Row {
    std::int16_t x1, y1, x2, y2;
    std::function<void(Picture&)> draw;  // the outline cut to the picture
  };
  // Edges off the picture are dropped, not moved to its rim: for the first row the sides at x 650
  // and y 360 vanish and the other two stop at 639 and 349. In the third row the corners are 65535
  // apart, more than a signed 16-bit value holds, yet both horizontal edges must span the full
  // width.
  const Row rows[] = {
      {630, 340, 650, 360,
       [](Picture& p) {
         FillRect(p, 630, 340, 639, 340, 7);
         FillRect(p, 630, 340, 630, 349, 7);
       }},
      {-5, -5, 5, 5,
       [](Picture& p) {
         FillRect(p, 0, 5, 5, 5, 7);
         FillRect(p, 5, 0, 5, 5, 7);
       }},
      {-32768, 10, 32767, 20,
       [](Picture& p) {
         FillRect(p, 0, 10, 639, 10, 7);
         FillRect(p, 0, 20, 639, 20, 7);
       }},
      {0, 0, 639, 349, [](Picture& p) { Outline(p, 0, 0, 639, 349, 7); }},
      {640, 0, 700, 349, [](Picture&) {}},
      {-10, 100, -1, 200, [](Picture&) {}},
      {100, 350, 200, 32767, [](Picture&) {}},
  };
  for (const Row& row : rows) {
    screen::ClearScreen();
    expected.fill(0);
    row.draw(expected);
    screen::DrawBox(row.x1, row.y1, row.x2, row.y2, std::int16_t{7});
    EXPECT_TRUE(PictureEquals(expected, "box_clipped_" + std::to_string(row.x1) + "_" + std::to_string(row.y1)));
  }
}

TEST_F(DrawingTest, DrawBoxWithEqualCornersDrawsALineOrAPoint) {
  screen::DrawBox(std::int16_t{30}, std::int16_t{40}, std::int16_t{30}, std::int16_t{60}, std::int16_t{2});
  screen::DrawBox(std::int16_t{50}, std::int16_t{40}, std::int16_t{80}, std::int16_t{40}, std::int16_t{3});
  screen::DrawBox(std::int16_t{90}, std::int16_t{90}, std::int16_t{90}, std::int16_t{90}, std::int16_t{4});
  FillRect(expected, 30, 40, 30, 60, 2);
  FillRect(expected, 50, 40, 80, 40, 3);
  At(expected, 90, 90) = 4;
  EXPECT_TRUE(PictureEquals(expected, "box_lines"));
}

TEST_F(DrawingTest, DrawBoxAttributeMinusOneIsTheForegroundAndOthersFollowTheAttributeRule) {
  // Twelve differs from 15, the result of -1 under the plain attribute rule, so the boxes show
  // that DrawBox treats -1 specially. The value -2 gets no such treatment.
  screen::SetForeground(12);
  screen::DrawBox(std::int16_t{10}, std::int16_t{10}, std::int16_t{20}, std::int16_t{20});
  screen::DrawBox(std::int16_t{30}, std::int16_t{10}, std::int16_t{40}, std::int16_t{20}, std::int16_t{-1});
  screen::DrawBox(std::int16_t{50}, std::int16_t{10}, std::int16_t{60}, std::int16_t{20}, std::int16_t{16});
  screen::DrawBox(std::int16_t{70}, std::int16_t{10}, std::int16_t{80}, std::int16_t{20}, std::int16_t{263});
  screen::DrawBox(std::int16_t{90}, std::int16_t{10}, std::int16_t{100}, std::int16_t{20}, std::int16_t{-2});
  Outline(expected, 10, 10, 20, 20, 12);
  Outline(expected, 30, 10, 40, 20, 12);
  Outline(expected, 50, 10, 60, 20, 15);
  Outline(expected, 70, 10, 80, 20, 7);
  Outline(expected, 90, 10, 100, 20, 15);  // -2 has the low 8 bits 254
  EXPECT_TRUE(PictureEquals(expected, "box_attributes"));
}

TEST_F(DrawingTest, DrawBoxWithSinglePrecisionCornersRoundsThem) {
  // Ties go to the even neighbour, so 10.5 and 20.5 go down but 25.5 goes up; rounding halves
  // upward would give 11 and 21.
  screen::DrawBox(10.5f, 15.4f, 20.5f, 25.5f, std::int16_t{7});  // 10, 15, 20, 26
  Outline(expected, 10, 15, 20, 26, 7);
  EXPECT_TRUE(PictureEquals(expected, "box_single"));
}

TEST_F(DrawingTest, NeighbouringBoxesShareTheirCommonEdge) {
  for (int column = 0; column < 3; ++column) {
    // The step equals the box width, so one box's right edge is the next one's left edge: three
    // boxes give four vertical lines, at 10, 20, 30 and 40.
    const auto x = static_cast<std::int16_t>(10 + 10 * column);
    screen::DrawBox(x, std::int16_t{15}, static_cast<std::int16_t>(x + 10), std::int16_t{25}, std::int16_t{7});
  }
  FillRect(expected, 10, 15, 40, 15, 7);
  FillRect(expected, 10, 25, 40, 25, 7);
  for (int x = 10; x <= 40; x += 10) FillRect(expected, x, 15, x, 25, 7);
  EXPECT_TRUE(PictureEquals(expected, "box_neighbours"));
}

}  // namespace
