/*
 * Checks the capture of picture rectangles into byte blocks and their placement back on the
 * screen. The fixture fills the picture with a known pattern, a test captures or places through
 * the shared display state, and the outcome is compared with bytes or a picture worked out
 * separately. Refused calls run inside EndStateOf, after which the buffer or the picture must be
 * as it was. Graphics mode has to be entered first, as both calls are refused on the text screen.
 */
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen/display/display.h"
#include "screen/drawing/block.h"
#include "support/end_state.h"
#include "support/picture_compare.h"
#include "support/test_host.h"

using testing_end::EndStateOf;
using testing_end::kReturned;
using testing_picture::At;
using testing_picture::FillRect;
using testing_picture::Picture;
using testing_picture::PictureEquals;

namespace {

constexpr int kIllegal = 5;
// Far larger than the preview block, so the tail shows whether a capture writes more than it
// should.
constexpr std::size_t kEditorBufferBytes = 1604;
constexpr std::uint8_t kUntouched = 0xAA;

// The editor's preview rectangle.
constexpr int kPreviewLeft = 226, kPreviewTop = 16, kPreviewRight = 245, kPreviewBottom = 35;
// 20 pixels take 3 bytes per bit-row, so the block is 4 + 20 * 4 * 3 = 244 bytes.
constexpr std::size_t kPreviewBlockBytes = 244;

// Narrows to the coordinate type of the block calls, so the tests can calculate in int. Callers
// keep to the range -32768 to 32767.
std::int16_t I16(int value) { return static_cast<std::int16_t>(value); }

// The x * y term makes the step along a row depend on y, so a block shifted by some pixels or rows
// does not easily match by chance.
screen::Attribute Pattern(int x, int y) { return static_cast<screen::Attribute>((x * 3 + y * 5 + x * y) % 16); }

void DrawPattern(Picture& picture) {
  for (int y = 0; y < screen::kPictureHeight; ++y)
    for (int x = 0; x < screen::kPictureWidth; ++x) At(picture, x, y) = Pattern(x, y);
}

// The bytes of a block of the picture, written out from the layout: header
// w, h; per row four bit-rows of (w + 7) / 8 bytes, leftmost pixel in bit 7.
std::vector<std::uint8_t> ExpectedBlock(const Picture& picture, int left, int top, int w, int h) {
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8),
                                  static_cast<std::uint8_t>(h & 0xFF), static_cast<std::uint8_t>(h >> 8)};
  // Rounded up to whole bytes: 8 pixels take 1 byte, 9 take 2 and 20 take 3.
  const int perBitRow = (w + 7) / 8;
  for (int j = 0; j < h; ++j)
    for (int k = 0; k < 4; ++k)
      for (int m = 0; m < perBitRow; ++m) {
        int byte = 0;
        for (int i = 0; i < 8 && 8 * m + i < w; ++i) {
          // Bits are counted from the rectangle's left edge, not from the picture's, so the pixel
          // at left lands in bit 7 whatever left is.
          const int a = picture[static_cast<std::size_t>((top + j) * screen::kPictureWidth + left + 8 * m + i)];
          if ((a >> k) & 1) byte |= 0x80 >> i;
        }
        bytes.push_back(static_cast<std::uint8_t>(byte));
      }
  return bytes;
}

// A block of the given size with every pixel 0. BlockSize gives 4 for a zero side, so the four
// header bytes fit even then.
std::vector<std::uint8_t> Header(int w, int h) {
  std::vector<std::uint8_t> block(screen::BlockSize(w, h), 0);
  block[0] = static_cast<std::uint8_t>(w & 0xFF);
  block[1] = static_cast<std::uint8_t>(w >> 8);
  block[2] = static_cast<std::uint8_t>(h & 0xFF);
  block[3] = static_cast<std::uint8_t>(h >> 8);
  return block;
}

class BlockTest : public ::testing::Test {
 protected:
  // The order matters: entering the mode clears the picture, so the pattern goes in afterwards.
  void SetUp() override {
    testing_host::InstallTestHost();
    testing_host::EnterGraphicsMode();
    DrawPattern(start);
    screen::Display().picture = start;
    buffer.fill(kUntouched);
  }
  // The picture as every test of the fixture finds it. Tests put it back on the display between
  // cases and compare against it, so it must not be changed after SetUp.
  Picture start{};
  std::array<std::uint8_t, kEditorBufferBytes> buffer{};
};

TEST(BlockSize, IsTheHeaderAndFourBitRowsOfWholeBytesPerRow) {
  struct Row {
    int w, h;
    std::size_t bytes;
  };
  // 9 by 1 needs 2 bytes per bit-row, so 4 + 4 * 2 = 12, and 16 by 2 gives 4 + 2 * 4 * 2 = 20. A
  // zero side leaves the header alone, 4 bytes.
  const Row rows[] = {{20, 20, 244}, {1, 1, 8}, {8, 1, 8}, {9, 1, 12}, {16, 2, 20}, {640, 350, 4 + 350 * 4 * 80},
                      {0, 5, 4},     {5, 0, 4}};
  for (const Row& row : rows) EXPECT_EQ(screen::BlockSize(row.w, row.h), row.bytes) << row.w << "x" << row.h;
}

TEST_F(BlockTest, CapturingThePreviewWritesExactly244BytesWhateverTheCornerOrder) {
  const std::vector<std::uint8_t> expected = ExpectedBlock(start, kPreviewLeft, kPreviewTop, 20, 20);
  ASSERT_EQ(expected.size(), kPreviewBlockBytes);
  // The same rectangle given from each of its four corners to the opposite one.
  const int corners[][4] = {{kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom},
                            {kPreviewRight, kPreviewBottom, kPreviewLeft, kPreviewTop},
                            {kPreviewRight, kPreviewTop, kPreviewLeft, kPreviewBottom},
                            {kPreviewLeft, kPreviewBottom, kPreviewRight, kPreviewTop}};
  for (const auto& c : corners) {
    // Filled again for each order, since the bytes of the previous capture would otherwise satisfy
    // the checks.
    buffer.fill(kUntouched);
    screen::CaptureBlock(I16(c[0]), I16(c[1]), I16(c[2]), I16(c[3]), buffer);
    EXPECT_EQ(buffer[0], 0x14);
    EXPECT_EQ(buffer[1], 0x00);
    EXPECT_EQ(buffer[2], 0x14);
    EXPECT_EQ(buffer[3], 0x00);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin())) << c[0] << "," << c[1];
    for (std::size_t i = kPreviewBlockBytes; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kUntouched) << i;
  }
  EXPECT_TRUE(PictureEquals(start, "capture_leaves_screen"));
}

TEST_F(BlockTest, ARowOfOneAttributeIsStoredAsFourBitRowsWithZeroPadding) {
  struct Row {
    screen::Attribute attribute;
    std::array<std::uint8_t, 12> bytes;
  };
  // The 20 pixels of a row fill two bytes and the high half of a third, hence 0xFF, 0xFF, 0xF0.
  // Attribute 10 is binary 1010, so the bit-rows for bits 1 and 3 are set and the other two are
  // zero.
  const Row rows[] = {
      {15, {0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xF0}},
      {1, {0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {10, {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xF0}},
      {0, {}},
  };
  for (const Row& row : rows) {
    // Just the top row is filled, because the check covers only the first 12 bytes after the
    // header.
    FillRect(screen::Display().picture, kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewTop, row.attribute);
    screen::CaptureBlock(I16(kPreviewLeft), I16(kPreviewTop), I16(kPreviewRight), I16(kPreviewBottom), buffer);
    for (std::size_t i = 0; i < row.bytes.size(); ++i)
      EXPECT_EQ(buffer[4 + i], row.bytes[i]) << int(row.attribute) << " byte " << i;
  }
}

TEST_F(BlockTest, TheLayoutDoesNotDependOnTheRectanglesX) {
  // The same pixels at x 8 and at x 13 give the same bytes.
  const screen::Attribute row[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15};
  // x 8 lies on a byte boundary and x 13 does not, so a layout that followed the picture's own
  // byte columns would give two different results.
  for (int i = 0; i < 11; ++i) {
    screen::PixelAt(screen::Display(), 8 + i, 100) = row[i];
    screen::PixelAt(screen::Display(), 13 + i, 200) = row[i];
  }
  // 11 pixels take 2 bytes per bit-row, so 4 + 4 * 2 = 12 bytes hold the block exactly.
  std::array<std::uint8_t, 12> first{}, second{};
  screen::CaptureBlock(I16(8), I16(100), I16(18), I16(100), first);
  screen::CaptureBlock(I16(13), I16(200), I16(23), I16(200), second);
  EXPECT_EQ(first, second);
  // Bit 0 of 1, 2, 3, ... 10, 15: 1 0 1 0 1 0 1 0 1 0 1.
  const std::array<std::uint8_t, 12> expected = {11, 0, 1, 0, 0xAA, 0xA0, 0x66, 0x60, 0x1E, 0x20, 0x01, 0xE0};
  EXPECT_EQ(first, expected);
}

TEST_F(BlockTest, CaptureIntoATooSmallBufferRaisesIllegalFunctionCallAndWritesNothing) {
  // One byte short is refused, while the exact size further down is accepted, which fixes the
  // limit between 243 and 244.
  std::vector<std::uint8_t> small(kPreviewBlockBytes - 1, kUntouched);
  EXPECT_EQ(EndStateOf([&] {
              screen::CaptureBlock(I16(kPreviewLeft), I16(kPreviewTop), I16(kPreviewRight), I16(kPreviewBottom), small);
            }),
            kIllegal);
  for (std::uint8_t b : small) ASSERT_EQ(b, kUntouched);
  std::vector<std::uint8_t> exact(kPreviewBlockBytes, kUntouched);
  EXPECT_EQ(EndStateOf([&] {
              screen::CaptureBlock(I16(kPreviewLeft), I16(kPreviewTop), I16(kPreviewRight), I16(kPreviewBottom), exact);
            }),
            kReturned);
  EXPECT_EQ(exact, ExpectedBlock(start, kPreviewLeft, kPreviewTop, 20, 20));
  // Corners 65536 apart make a side the header cannot hold.
  std::vector<std::uint8_t> large(4 + 4 * 8192, kUntouched);
  // From -32768 to 32767 is 65536 pixels, or 8192 bytes per bit-row. The buffer is long enough for
  // that, so the refusal comes from the width and not from a lack of room.
  EXPECT_EQ(EndStateOf([&] { screen::CaptureBlock(I16(-32768), I16(0), I16(32767), I16(0), large); }), kIllegal);
  EXPECT_EQ(large[0], kUntouched);
}

TEST_F(BlockTest, CaptureReachingOffThePictureTakesAttributeZeroThere) {
  // Only x 0 to 3 hold attribute 15. The capture starts at x -4, so its first four pixels lie off
  // the picture and each bit-row becomes 00001111, or 0x0F.
  FillRect(screen::Display().picture, 0, 0, 3, 0, 15);
  std::array<std::uint8_t, 8> block{};
  screen::CaptureBlock(I16(-4), I16(0), I16(3), I16(0), block);
  const std::array<std::uint8_t, 8> expected = {8, 0, 1, 0, 0x0F, 0x0F, 0x0F, 0x0F};
  EXPECT_EQ(block, expected);
}

TEST_F(BlockTest, PlacingABlockWhereItWasCapturedRestoresThePictureAtAnyX) {
  // Aligned and unaligned positions, up to 620, the last one where 20 pixels still fit in 640.
  const int lefts[] = {0, 3, 8, 226, 233, 620};
  for (int left : lefts) {
    const int top = 40;
    screen::Display().picture = start;
    screen::CaptureBlock(I16(left), I16(top), I16(left + 19), I16(top + 19), buffer);
    // Overwrites the captured area, so that the placement has something to restore.
    FillRect(screen::Display().picture, left, top, left + 19, top + 19, 6);
    // Cleared so that the check below sees the placement set it.
    screen::Display().changed = false;
    screen::PlaceBlock(I16(left), I16(top), buffer, screen::BlockAction::Replace);
    EXPECT_TRUE(PictureEquals(start, "round_trip_" + std::to_string(left)));
    EXPECT_TRUE(screen::Display().changed);
  }
}

TEST_F(BlockTest, PlacingElsewhereShowsTheSamePictureShifted) {
  screen::CaptureBlock(I16(kPreviewLeft), I16(kPreviewTop), I16(kPreviewRight), I16(kPreviewBottom), buffer);
  struct Row {
    int x, y;
  };
  // 620 + 20 = 640 and 330 + 20 = 350, so two of the positions touch the right and the bottom
  // edge.
  const Row rows[] = {{231, 16}, {229, 100}, {0, 0}, {5, 330}, {620, 7}};
  for (const Row& row : rows) {
    screen::Display().picture = start;
    Picture expected = start;
    // Worked out from the pattern and not from the captured bytes, so an error in the capture
    // cannot hide in the expected picture.
    for (int j = 0; j < 20; ++j)
      for (int i = 0; i < 20; ++i) At(expected, row.x + i, row.y + j) = Pattern(kPreviewLeft + i, kPreviewTop + j);
    screen::PlaceBlock(I16(row.x), I16(row.y), buffer, screen::BlockAction::Replace);
    EXPECT_TRUE(PictureEquals(expected, "shifted_" + std::to_string(row.x) + "_" + std::to_string(row.y)));
  }
}

TEST_F(BlockTest, EachActionCombinesTheScreenAndTheBlockBitwise) {
  // Block pixels 6, 0, 15 over screen pixels 10, 5, 0, at x 7..9.
  const std::vector<std::uint8_t> block = {3, 0, 1, 0, 0x20, 0xA0, 0xA0, 0x20};
  struct Row {
    screen::BlockAction action;
    screen::Attribute results[3];
  };
  // For the first pixel, screen 10 and block 6: Or gives 14, And 2 and Xor 12. Complement ignores
  // the screen and turns the block's four bits, 15 - 6 = 9, and Replace takes the 6 as it is.
  const Row rows[] = {
      {screen::BlockAction::Or, {14, 5, 15}},        {screen::BlockAction::And, {2, 0, 0}},
      {screen::BlockAction::Complement, {9, 15, 0}}, {screen::BlockAction::Replace, {6, 0, 15}},
      {screen::BlockAction::Xor, {12, 5, 15}},
  };
  for (const Row& row : rows) {
    Picture expected = start;
    const screen::Attribute under[3] = {10, 5, 0};
    for (int i = 0; i < 3; ++i) {
      At(expected, 7 + i, 50) = under[i];
    }
    // The expected picture serves first as the screen before the placement; the results are
    // written into it only after this copy.
    screen::Display().picture = expected;
    for (int i = 0; i < 3; ++i) At(expected, 7 + i, 50) = row.results[i];
    screen::PlaceBlock(I16(7), I16(50), block, row.action);
    EXPECT_TRUE(PictureEquals(expected, "action_" + std::to_string(static_cast<int>(row.action))));
  }
}

TEST_F(BlockTest, PaddingBitsAreIgnoredAndPixelsBesideTheBlockKeepTheirAttributes) {
  // Pixels 6, 0, 15 again, every padding bit set.
  const std::vector<std::uint8_t> block = {3, 0, 1, 0, 0x3F, 0xBF, 0xBF, 0x3F};
  // The low five bits of each byte are padding. If they were drawn, x 10 to 14 would change, so
  // the comparison covers the whole picture and not just the three pixels.
  Picture expected = start;
  At(expected, 7, 50) = 6;
  At(expected, 8, 50) = 0;
  At(expected, 9, 50) = 15;
  screen::PlaceBlock(I16(7), I16(50), block, screen::BlockAction::Replace);
  EXPECT_TRUE(PictureEquals(expected, "padding"));
}

TEST_F(BlockTest, ABlockThatDoesNotLieWhollyOnTheScreenIsRefused) {
  struct Row {
    int w, h, x, y;
    int end;
  };
  // The limits come in pairs: from x 226 a width of 414 reaches 640 and is accepted while 415 is
  // refused, and from y 16 a height of 334 reaches 350 while 335 is refused. A block of the full
  // 640 by 350 fits only at 0, 0.
  const Row rows[] = {
      {0, 1, 10, 10, kIllegal},     {1, 0, 10, 10, kIllegal},           {0, 0, 10, 10, kIllegal},
      {20, 20, -1, 16, kIllegal},   {20, 20, 226, -1, kIllegal},        {415, 1, 226, 16, kIllegal},
      {414, 1, 226, 16, kReturned}, {1, 335, 226, 16, kIllegal},        {1, 334, 226, 16, kReturned},
      {1, 1, 640, 0, kIllegal},     {1, 1, 0, 350, kIllegal},           {1, 1, 639, 349, kReturned},
      {640, 350, 0, 0, kReturned},  {641, 1, 0, 0, kIllegal},           {1, 351, 0, 0, kIllegal},
      {65535, 1, 0, 0, kIllegal},   {20, 20, -32768, -32768, kIllegal},
  };
  for (const Row& row : rows) {
    screen::Display().picture = start;
    // Blocks of attribute 0 over a pattern that has none in many places,
    // so a placement that draws shows in the picture.
    const std::vector<std::uint8_t> block = Header(row.w, row.h);
    const int end =
        EndStateOf([&] { screen::PlaceBlock(I16(row.x), I16(row.y), block, screen::BlockAction::Complement); });
    EXPECT_EQ(end, row.end) << row.w << "x" << row.h << " at " << row.x << "," << row.y;
    Picture expected = start;
    // The complement of attribute 0 is 15, so an accepted block shows as a rectangle of 15. For a
    // refused one the picture must still equal the start.
    if (row.end == kReturned) FillRect(expected, row.x, row.y, row.x + row.w - 1, row.y + row.h - 1, 15);
    EXPECT_TRUE(PictureEquals(expected, "refused_" + std::to_string(row.w) + "x" + std::to_string(row.h)));
  }
}

TEST_F(BlockTest, AHeaderAskingForMoreBytesThanTheBufferHoldsIsRefusedWithoutReadingPastIt) {
  // Each buffer is exactly as long as given, so a read past it would show
  // under the address sanitizer.
  const std::vector<std::uint8_t> full = Header(20, 20);
  struct Row {
    std::size_t length;
    int end;
  };
  // Lengths below 4 cannot hold the header. With 4 to 243 bytes the header can be read, but it
  // asks for 244.
  const Row rows[] = {{0, kIllegal}, {1, kIllegal},   {3, kIllegal},   {4, kIllegal},
                      {5, kIllegal}, {243, kIllegal}, {244, kReturned}};
  for (const Row& row : rows) {
    screen::Display().picture = start;
    const std::vector<std::uint8_t> shortened(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(row.length));
    const int end =
        EndStateOf([&] { screen::PlaceBlock(I16(10), I16(10), shortened, screen::BlockAction::Complement); });
    EXPECT_EQ(end, row.end) << row.length;
    Picture expected = start;
    if (row.end == kReturned) FillRect(expected, 10, 10, 29, 29, 15);
    EXPECT_TRUE(PictureEquals(expected, "short_buffer_" + std::to_string(row.length)));
  }
  // A longer buffer is fine: only the block's own bytes are read.
  std::vector<std::uint8_t> longer = full;
  longer.resize(kEditorBufferBytes, 0xFF);
  screen::Display().picture = start;
  screen::PlaceBlock(I16(10), I16(10), longer, screen::BlockAction::Complement);
  Picture expected = start;
  FillRect(expected, 10, 10, 29, 29, 15);
  EXPECT_TRUE(PictureEquals(expected, "longer_buffer"));
}

TEST_F(BlockTest, AnUnknownActionCodeIsRefusedBeforeDrawing) {
  const std::vector<std::uint8_t> block = Header(2, 2);
  // Position and block are valid here, which leaves the action code as the reason for the refusal.
  EXPECT_EQ(EndStateOf([&] { screen::PlaceBlock(I16(10), I16(10), block, static_cast<screen::BlockAction>(5)); }),
            kIllegal);
  EXPECT_TRUE(PictureEquals(start, "unknown_action"));
}

// Uses no fixture, because BlockTest would enter graphics mode.
TEST(BlockOnTheTextScreen, CaptureAndPlaceRaiseIllegalFunctionCall) {
  testing_host::InstallTestHost();
  std::array<std::uint8_t, kEditorBufferBytes> buffer{};
  // A valid 20 by 20 header, so that the placement below is not refused for its block.
  buffer[0] = 20;
  buffer[2] = 20;
  EXPECT_EQ(EndStateOf([&] {
              screen::CaptureBlock(I16(kPreviewLeft), I16(kPreviewTop), I16(kPreviewRight), I16(kPreviewBottom),
                                   buffer);
            }),
            kIllegal);
  EXPECT_EQ(buffer[4], 0);
  EXPECT_EQ(EndStateOf(
                [&] { screen::PlaceBlock(I16(kPreviewLeft), I16(kPreviewTop), buffer, screen::BlockAction::Replace); }),
            kIllegal);
}

}  // namespace
