// The block layout apart from the screen: packing attributes and unpacking
// them again, with no graphics mode and no display.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "screen/drawing/block.h"
#include "support/end_state.h"
#include "support/test_host.h"

using testing_end::EndStateOf;
using testing_end::kReturned;

namespace {

constexpr int kIllegal = 5;
// Fills buffers beforehand, so that a byte which was written to shows up.
constexpr std::uint8_t kUntouched = 0xAA;

// The x * y term changes the step from row to row: row 0 begins 0, 7, 14 and row 1 begins 3, 11,
// 3. Rows stored in the wrong order therefore show.
std::vector<screen::Attribute> Pixels(int w, int h) {
  std::vector<screen::Attribute> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(static_cast<screen::Attribute>((x * 7 + y * 3 + x * y) % 16));
  return pixels;
}

// The layout written out: header w, h; per row four bit-rows (bits 1, 2, 4,
// 8) of (w + 7) / 8 bytes, the leftmost pixel in bit 7.
std::vector<std::uint8_t> Model(int w, int h, const std::vector<screen::Attribute>& pixels) {
  // Both sides are stored low byte first, so a width of 33 becomes 33, 0.
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8),
                                  static_cast<std::uint8_t>(h & 0xFF), static_cast<std::uint8_t>(h >> 8)};
  for (int y = 0; y < h; ++y)
    for (int bit = 0; bit < 4; ++bit)
      for (int m = 0; m < (w + 7) / 8; ++m) {
        int byte = 0;
        // The bound on w leaves the padding bits zero. With w = 9 the second byte of a bit-row can
        // have only bit 7 set.
        for (int i = 0; i < 8 && 8 * m + i < w; ++i)
          if ((pixels[static_cast<std::size_t>(y * w + 8 * m + i)] >> bit) & 1) byte |= 0x80 >> i;
        bytes.push_back(static_cast<std::uint8_t>(byte));
      }
  return bytes;
}

}  // namespace

TEST(PackBlock, WritesTheLayoutAndUnpacksToTheSamePixels) {
  testing_host::InstallTestHost();
  // Widths 7, 8 and 9 lie around a byte boundary, and 33 needs five bytes per bit-row with 7
  // padding bits in the last.
  const int sides[][2] = {{1, 1}, {7, 3}, {8, 2}, {9, 5}, {20, 20}, {33, 1}};
  for (const auto& side : sides) {
    const int w = side[0], h = side[1];
    const std::vector<screen::Attribute> pixels = Pixels(w, h);
    const std::vector<std::uint8_t> model = Model(w, h, pixels);
    // Three spare bytes behind the block catch a write past its end.
    std::vector<std::uint8_t> buffer(model.size() + 3, kUntouched);
    ASSERT_EQ(EndStateOf([&] { screen::PackBlock(w, h, pixels, buffer); }), kReturned) << w << " by " << h;
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + static_cast<long>(model.size())), model);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.end() - 3, buffer.end()), std::vector<std::uint8_t>(3, kUntouched));

    const screen::UnpackedBlock block = screen::UnpackBlock(buffer);
    EXPECT_EQ(block.width, w);
    EXPECT_EQ(block.height, h);
    EXPECT_EQ(block.pixels, pixels) << w << " by " << h;
  }
}

TEST(PackBlock, OnlyTheLowFourBitsOfAPixelCountAndPaddingBitsAreNotRead) {
  std::vector<std::uint8_t> buffer(screen::BlockSize(3, 1));
  // 0x1F must lose its high bits and become 0x0F, and 0xF0 must become 0.
  screen::PackBlock(3, 1, std::vector<screen::Attribute>{0x1F, 0xF0, 0x05}, buffer);
  EXPECT_EQ(screen::UnpackBlock(buffer).pixels, (std::vector<screen::Attribute>{0x0F, 0x00, 0x05}));
  // Starts at 4 to leave the header as it is.
  for (std::size_t i = 4; i < buffer.size(); ++i) buffer[i] |= 0x1F;  // the five bits past the third pixel
  EXPECT_EQ(screen::UnpackBlock(buffer).pixels, (std::vector<screen::Attribute>{0x0F, 0x00, 0x05}));
}

TEST(PackBlock, RefusesWhatTheLayoutOrTheBufferCannotHold) {
  testing_host::InstallTestHost();  // a refusal reports through the host
  std::vector<std::uint8_t> buffer(64, kUntouched);
  const std::vector<screen::Attribute> pixels(16, 1);
  // The cases are a zero width, a zero height, a width past the header's 16 bits, 20 pixels wanted
  // with 16 given, and a buffer of 19 bytes where 4 by 4 needs 4 + 4 * 4 = 20.
  struct Case {
    int w, h;
    std::size_t pixels, buffer;
  } cases[] = {{0, 1, 16, 64}, {1, 0, 16, 64}, {65536, 1, 16, 64}, {4, 5, 16, 64}, {4, 4, 16, 4 + 4 * 4 - 1}};
  for (const Case& c : cases) {
    // The spans only shorten the view, so the whole buffer can still be examined for stray writes
    // afterwards.
    EXPECT_EQ(EndStateOf([&] {
                screen::PackBlock(c.w, c.h, std::span(pixels).first(c.pixels), std::span(buffer).first(c.buffer));
              }),
              kIllegal)
        << c.w << " by " << c.h;
    // Not even the header may be written before the refusal.
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(64, kUntouched));
  }
}

TEST(UnpackBlock, RefusesAShortBufferAZeroSideAndRowsPastTheEnd) {
  testing_host::InstallTestHost();
  // In turn: no bytes, an incomplete header, width 0, height 0, and a complete header with too few
  // bytes behind it. For the last, 9 pixels take 2 bytes per bit-row, so a row takes 8 and the
  // block 4 + 16.
  const std::vector<std::vector<std::uint8_t>> buffers = {
      {},
      {1, 0, 1},
      {0, 0, 1, 0, 0, 0, 0, 0},
      {1, 0, 0, 0},
      {9, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 2 rows of 8 bytes need 20
  };
  for (const std::vector<std::uint8_t>& buffer : buffers)
    EXPECT_EQ(EndStateOf([&] { screen::UnpackBlock(buffer); }), kIllegal) << buffer.size();
}
