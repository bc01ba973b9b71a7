/*
 * Checks that the region reported between two pictures is the smallest box around the pixels whose
 * shown colour differs. Each picture is a set of attributes plus a table of 16 colours, so a pixel
 * can change through either one. Hand-made cases fix the expected box by number. A run of random
 * cases then compares the result with a plain scan of every pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <vector>

#include "scaling/changed_region.h"
#include "scaling_fixtures.h"

using scaling::Region;
using namespace scaling_test;

namespace {

// Whole only views the vectors, so each must hold kPixelCount attributes and outlive the call.
std::optional<Region> Changed(const std::vector<screen::Attribute>& before,
                              const std::array<std::uint32_t, 16>& beforeColours,
                              const std::vector<screen::Attribute>& after,
                              const std::array<std::uint32_t, 16>& afterColours) {
  return scaling::ChangedRegion({Whole(before), beforeColours}, {Whole(after), afterColours});
}

// All four bounds are inclusive: right and bottom are the last changed column and row. The ASSERT
// leaves this helper before an empty region is dereferenced; it does not end the calling test.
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
  // The changed pixels are (100,20), (30,35) and (245,25), so no single one sets the box: the
  // second gives left and bottom, the first top, the third right.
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
  // The box spans (180,300) and (445,65). The pixel at (600,100) has attribute 5, whose colour
  // stays, so the right edge stops at 445.
  ExpectRegion(Changed(picture, before, picture, after), 180, 65, 445, 300);
  // Another attribute that now shows the colour it replaced looks the same.
  std::vector<screen::Attribute> recoloured = picture;
  recoloured[static_cast<std::size_t>(100 * 640 + 600)] = 6;
  auto same = before;
  same[6] = before[5];
  // The pixel goes from attribute 5 to 6, but both show 0x105, and no other pixel uses 6: colours
  // decide, not attributes.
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
      // The first differing pixel starts a box of one pixel; without one the result stays empty.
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
  // The fixed seed repeats the same trials on each run, so a reported trial number can be found
  // again. Adding or reordering draws changes the trials that follow.
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<screen::Attribute> before(screen::kPixelCount);
    for (auto& pixel : before) pixel = static_cast<screen::Attribute>(pick(3) == 0 ? pick(16) : 0);
    std::vector<screen::Attribute> after = before;
    auto beforeColours = Colours(), afterColours = beforeColours;
    // A quarter of the trials redraw no pixel, the others one to six. A redraw may pick the
    // attribute already there, so even those can end with no change.
    const int pixels = pick(4) == 0 ? 0 : 1 + pick(6);
    for (int k = 0; k < pixels; ++k)
      after[static_cast<std::size_t>(pick(screen::kPixelCount))] = static_cast<screen::Attribute>(pick(16));
    // Colours() gives 0x100 to 0x10F, so 0xABCDEF differs from whatever it replaces. If attribute
    // 0 is picked, most of the picture changes at once.
    if (pick(2) == 0) afterColours[static_cast<std::size_t>(pick(16))] = 0xABCDEF;
    const std::optional<Region> expected = BruteForceChanged(before, beforeColours, after, afterColours);
    const std::optional<Region> got = Changed(before, beforeColours, after, afterColours);
    ASSERT_EQ(got.has_value(), expected.has_value()) << "trial " << trial;
    if (expected) ExpectRegion(got, expected->left, expected->top, expected->right, expected->bottom);
  }
}

}  // namespace
