// The generated character set against facts of the PC character set: which
// codes are blank, the block and shade characters, the pointer triangles,
// the inverse bullets, the box-drawing lines.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "screen/display/character_set.h"

namespace {

using screen::Glyph;
using screen::kCharacterSet;

constexpr int kRows = 14;

const Glyph& GlyphOf(int code) { return kCharacterSet[static_cast<std::size_t>(code)]; }

bool IsBlank(const Glyph& glyph) {
  return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

int PixelCount(const Glyph& glyph) {
  int count = 0;
  for (std::uint8_t row : glyph) count += std::popcount(row);
  return count;
}

std::uint8_t Mirrored(std::uint8_t row) {
  std::uint8_t out = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (row & (1 << bit)) out |= static_cast<std::uint8_t>(0x80 >> bit);
  return out;
}

// The glyphs of the set use the cell's first 7 columns; the 8th is the gap
// between characters. Mirrored about the middle of those 7.
std::uint8_t MirroredInGlyphColumns(std::uint8_t row) { return static_cast<std::uint8_t>(Mirrored(row) << 1); }

// The rows that hold pixels, top to bottom.
std::vector<std::uint8_t> InkedRows(const Glyph& glyph) {
  std::vector<std::uint8_t> rows;
  for (std::uint8_t row : glyph)
    if (row != 0) rows.push_back(row);
  return rows;
}

// The widths of the runs if every inked row is one run of pixels that
// touches the left edge of the cell (or, mirrored, the right edge of the
// glyph columns).
std::optional<std::vector<int>> RunsFromLeft(const Glyph& glyph, bool fromRight) {
  std::vector<int> widths;
  for (std::uint8_t row : InkedRows(glyph)) {
    const std::uint8_t r = fromRight ? MirroredInGlyphColumns(row) : row;
    const int width = std::countl_one(r);
    if (width == 0 || static_cast<std::uint8_t>(r << width) != 0) return std::nullopt;
    widths.push_back(width);
  }
  return widths;
}

// A triangle pointing sideways: rows growing to one widest row and shrinking
// again in the same steps.
bool IsSidewaysTriangle(const std::vector<int>& widths) {
  if (widths.size() < 5) return false;
  const auto widest = std::max_element(widths.begin(), widths.end());
  return std::is_sorted(widths.begin(), widest + 1) &&
         std::is_sorted(widths.rbegin(), std::make_reverse_iterator(widest)) &&
         std::equal(widths.begin(), widths.end(), widths.rbegin()) && *widest >= 6;
}

TEST(CharacterSetTest, CodeZeroAndTheSpacesAreBlankAndEveryPrintableOrSymbolCodeIsNot) {
  EXPECT_TRUE(IsBlank(GlyphOf(0)));
  EXPECT_TRUE(IsBlank(GlyphOf(32)));
  EXPECT_TRUE(IsBlank(GlyphOf(255)));  // the no-break space
  for (int code = 1; code <= 126; ++code) {
    if (code == 32) continue;
    EXPECT_FALSE(IsBlank(GlyphOf(code))) << "code " << code;
  }
  EXPECT_FALSE(IsBlank(GlyphOf(127)));  // the house
}

TEST(CharacterSetTest, TheLettersAndDigitsAreAllDifferent) {
  for (int a = 33; a <= 126; ++a)
    for (int b = a + 1; b <= 126; ++b) EXPECT_NE(GlyphOf(a), GlyphOf(b)) << a << " and " << b;
}

TEST(CharacterSetTest, BlocksFillTheWholeCellOrItsHalves) {
  const int kUpperRows = kRows / 2;  // 7 of the 14 rows
  for (int row = 0; row < kRows; ++row) {
    const bool upper = row < kUpperRows;
    EXPECT_EQ(GlyphOf(219)[row], 0xFF) << "full block, row " << row;
    EXPECT_EQ(GlyphOf(220)[row], upper ? 0x00 : 0xFF) << "lower half, row " << row;
    EXPECT_EQ(GlyphOf(223)[row], upper ? 0xFF : 0x00) << "upper half, row " << row;
    EXPECT_EQ(GlyphOf(221)[row], 0xF0) << "left half, row " << row;
    EXPECT_EQ(GlyphOf(222)[row], 0x0F) << "right half, row " << row;
  }
}

TEST(CharacterSetTest, TheShadesGrowDarkerTowardsTheFullBlock) {
  EXPECT_LT(0, PixelCount(GlyphOf(176)));
  EXPECT_LT(PixelCount(GlyphOf(176)), PixelCount(GlyphOf(177)));
  EXPECT_LT(PixelCount(GlyphOf(177)), PixelCount(GlyphOf(178)));
  EXPECT_LT(PixelCount(GlyphOf(178)), PixelCount(GlyphOf(219)));
}

TEST(CharacterSetTest, SixteenAndSeventeenAreMirrorImageTrianglesNotTheArrows) {
  const auto right = RunsFromLeft(GlyphOf(16), false);
  const auto left = RunsFromLeft(GlyphOf(17), true);
  ASSERT_TRUE(right.has_value()) << "16 is not flush with the left edge";
  ASSERT_TRUE(left.has_value()) << "17 is not flush with the right edge";
  EXPECT_TRUE(IsSidewaysTriangle(*right));
  EXPECT_TRUE(IsSidewaysTriangle(*left));
  for (int row = 0; row < kRows; ++row)
    EXPECT_EQ(GlyphOf(17)[row], MirroredInGlyphColumns(GlyphOf(16)[row])) << "row " << row;
  EXPECT_NE(GlyphOf(16), GlyphOf(26));  // the right arrow
  EXPECT_NE(GlyphOf(17), GlyphOf(27));  // the left arrow
}

TEST(CharacterSetTest, ThirtyAndThirtyOneAreTrianglesUpsideDownOfEachOtherNotTheArrows) {
  std::vector<std::uint8_t> up = InkedRows(GlyphOf(30));
  const std::vector<std::uint8_t> down = InkedRows(GlyphOf(31));
  ASSERT_GE(up.size(), 3u);
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end(), [](std::uint8_t a, std::uint8_t b) {
    return std::popcount(a) < std::popcount(b);
  })) << "30 does not widen downwards";
  std::reverse(up.begin(), up.end());
  EXPECT_EQ(up, down);
  EXPECT_NE(GlyphOf(30), GlyphOf(24));  // the up arrow
  EXPECT_NE(GlyphOf(31), GlyphOf(25));  // the down arrow
}

TEST(CharacterSetTest, TheInverseBulletsAreTheBulletsWithEveryPixelTurned) {
  for (int row = 0; row < kRows; ++row) {
    EXPECT_EQ(GlyphOf(8)[row], static_cast<std::uint8_t>(~GlyphOf(7)[row])) << "row " << row;
    EXPECT_EQ(GlyphOf(10)[row], static_cast<std::uint8_t>(~GlyphOf(9)[row])) << "row " << row;
  }
}

TEST(CharacterSetTest, TheSingleLinesMeetInTheCross) {
  const Glyph& vertical = GlyphOf(179);
  const Glyph& horizontal = GlyphOf(196);
  for (int row = 1; row < kRows; ++row) EXPECT_EQ(vertical[row], vertical[0]);
  EXPECT_NE(vertical[0], 0);
  EXPECT_EQ(InkedRows(horizontal), std::vector<std::uint8_t>{0xFF});
  for (int row = 0; row < kRows; ++row) EXPECT_EQ(GlyphOf(197)[row], vertical[row] | horizontal[row]);
}

TEST(CharacterSetTest, PunctuationSitsWhereItBelongsInTheCell) {
  auto lowestInkedRow = [](int code) {
    int lowest = -1;
    for (int row = 0; row < kRows; ++row)
      if (GlyphOf(code)[row] != 0) lowest = row;
    return lowest;
  };
  auto highestInkedRow = [](int code) {
    for (int row = 0; row < kRows; ++row)
      if (GlyphOf(code)[row] != 0) return row;
    return kRows;
  };
  EXPECT_GT(lowestInkedRow('_'), lowestInkedRow('A'));  // the underscore below the baseline
  EXPECT_GE(highestInkedRow('.'), kRows / 2);           // the full stop in the lower half
  EXPECT_LT(lowestInkedRow('\''), kRows / 2);           // the apostrophe in the upper half
  EXPECT_EQ(InkedRows(GlyphOf('-')).size(), 1u);        // the hyphen one line
}

}  // namespace
