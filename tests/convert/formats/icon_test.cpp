// Icons and cursors made as bytes: the directory, then a 4-bit bitmap with
// its colour table and AND mask per size.
#include "convert/formats/icon.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

unsigned Word(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
unsigned Long(const Bytes& b, std::size_t at) { return Word(b, at) | Word(b, at + 2) << 16; }

convert::Picture Diagonal() {
  convert::Picture picture{};
  for (int y = 0; y < convert::kImageSide; ++y)
    for (int x = 0; x < convert::kImageSide; ++x) picture[y][x] = static_cast<screen::Attribute>(x == y ? 9 : 3);
  return picture;
}

std::array<screen::Rgb, 16> Colours() {
  std::array<screen::Rgb, 16> colours{};
  for (std::size_t a = 0; a < colours.size(); ++a) colours[a] = {static_cast<std::uint8_t>(a), 100, 200};
  return colours;
}

TEST(IconBytes, A20By20IconIsOneEntryAndABottomUpBitmapWithItsMask) {
  convert::IconRequest request;
  request.transparent = 3;
  const convert::Decoded<Bytes> made = convert::EncodeIcon(Diagonal(), Colours(), request);
  ASSERT_TRUE(made) << made.reason;
  const Bytes& ico = *made.value;
  // 6 + 16, then 40 + 64 of colours, 20 rows of 12 bytes of pixels, 20 of 4 of mask.
  const std::size_t bitmapBytes = 40 + 64 + 20 * 12 + 20 * 4;
  ASSERT_EQ(ico.size(), 22 + bitmapBytes);
  EXPECT_EQ(Word(ico, 0), 0u);
  EXPECT_EQ(Word(ico, 2), 1u);  // an icon
  EXPECT_EQ(Word(ico, 4), 1u);  // one picture
  EXPECT_EQ((Bytes{ico[6], ico[7], ico[8], ico[9]}), (Bytes{20, 20, 16, 0}));
  EXPECT_EQ(Word(ico, 10), 1u);  // planes
  EXPECT_EQ(Word(ico, 12), 4u);  // bits a pixel
  EXPECT_EQ(Long(ico, 14), bitmapBytes);
  EXPECT_EQ(Long(ico, 18), 22u);
  const std::size_t info = 22;
  EXPECT_EQ(Long(ico, info), 40u);
  EXPECT_EQ(Long(ico, info + 4), 20u);
  EXPECT_EQ(Long(ico, info + 8), 40u);  // the pixels and the mask
  EXPECT_EQ(Word(ico, info + 14), 4u);
  // The transparent attribute's colour is black; the others are B, G, R, 0.
  const std::size_t table = info + 40;
  EXPECT_EQ((Bytes(ico.begin() + table + 12, ico.begin() + table + 16)), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ((Bytes(ico.begin() + table + 36, ico.begin() + table + 40)), (Bytes{200, 100, 9, 0}));
  // The bottom row comes first: pixel (19, 19) is the diagonal's.
  const std::size_t pixels = table + 64;
  EXPECT_EQ(ico[pixels], 0x33);
  EXPECT_EQ(ico[pixels + 9], 0x39);
  const std::size_t lastRow = pixels + 19 * 12;  // the picture's top row
  EXPECT_EQ(ico[lastRow], 0x93);
  // The mask is set wherever attribute 3 is: all of the bottom row but x = 19.
  const std::size_t mask = pixels + 20 * 12;
  EXPECT_EQ((Bytes(ico.begin() + mask, ico.begin() + mask + 4)), (Bytes{0xFF, 0xFF, 0xE0, 0x00}));
}

TEST(IconBytes, ACursorGivesItsHotSpotScaledWithTheSize) {
  convert::IconRequest request;
  request.cursor = true;
  request.sizes = {40};
  request.hotspotX = 5;
  request.hotspotY = 7;
  const convert::Decoded<Bytes> made = convert::EncodeIcon(Diagonal(), Colours(), request);
  ASSERT_TRUE(made) << made.reason;
  EXPECT_EQ(Word(*made.value, 2), 2u);
  EXPECT_EQ(made.value->at(6), 40);
  EXPECT_EQ(Word(*made.value, 10), 10u);
  EXPECT_EQ(Word(*made.value, 12), 14u);
}

TEST(IconBytes, ASizeBelowThePictureIsRefusedUnlessItMayBeReduced) {
  convert::IconRequest request;
  request.sizes = {20, 16};
  const convert::Decoded<Bytes> refused = convert::EncodeIcon(Diagonal(), Colours(), request);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.reason, "the size 16 is smaller than the picture's 20; --fit reduces it");
  request.fit = true;
  const convert::Decoded<Bytes> fitted = convert::EncodeIcon(Diagonal(), Colours(), request);
  ASSERT_TRUE(fitted) << fitted.reason;
  EXPECT_EQ(Word(*fitted.value, 4), 2u);
  EXPECT_EQ(fitted.value->at(6 + 16), 16);
}

}  // namespace
