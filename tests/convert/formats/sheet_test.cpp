// The sheet's PNG: the pictures on a grid in the border colour, with labels
// in the editor's character set.
#include "convert/formats/sheet.h"

#include <gtest/gtest.h>

#include "png_model.h"
#include "screen/display/character_set.h"

namespace {

using namespace formats_testing;

constexpr int kBorder = 16;  // the entry after the 16 attributes

convert::Picture Numbered(int seed) {
  convert::Picture picture{};
  for (int y = 0; y < convert::kImageSide; ++y)
    for (int x = 0; x < convert::kImageSide; ++x) picture[y][x] = static_cast<screen::Attribute>((x + y + seed) % 16);
  return picture;
}

convert::Colours Greys() {
  convert::Colours colours{};
  for (std::size_t a = 0; a < colours.size(); ++a) {
    const auto grey = static_cast<std::uint8_t>(a * 16 + 1);
    colours[a] = {grey, grey, grey};
  }
  return colours;
}

TEST(SheetBytes, PicturesSitInAColumnBetweenGapsOfTheBorderColour) {
  const convert::Picture first = Numbered(0), second = Numbered(5);
  const convert::Decoded<Bytes> made = convert::EncodeSheet({first, second}, {"A", "B"}, Greys(), {1, 1, false});
  ASSERT_TRUE(made) << made.reason;
  const std::vector<Chunk> chunks = ChunksOf(*made.value);
  // 4 + 20 + 4 wide; 4 + 20 + 4 + 20 + 4 high; 17 entries need 8 bits.
  EXPECT_EQ(chunks.front().data, Ihdr(28, 52, 8, 3).data);
  ASSERT_NE(Find(chunks, "PLTE"), nullptr);
  const Bytes& plte = Find(chunks, "PLTE")->data;
  ASSERT_EQ(plte.size(), 17u * 3);
  EXPECT_EQ((Bytes(plte.begin() + 15 * 3, plte.end())), (Bytes{241, 241, 241, 0, 0, 0}));
  const std::vector<Bytes> rows = RowsOf(chunks, 28, 52);
  for (int y = 0; y < 52; ++y)
    for (int x = 0; x < 28; ++x) {
      int wanted = kBorder;
      const bool across = x >= 4 && x < 24;
      if (across && y >= 4 && y < 24) wanted = first[y - 4][x - 4];
      if (across && y >= 28 && y < 48) wanted = second[y - 28][x - 4];
      ASSERT_EQ(rows[y][x], wanted) << x << ", " << y;
    }
}

TEST(SheetBytes, ALabelIsTheNamesGlyphsInTheForegroundUnderItsPicture) {
  const convert::Decoded<Bytes> made = convert::EncodeSheet({Numbered(0)}, {"Hi"}, Greys(), {0, 1, true});
  ASSERT_TRUE(made) << made.reason;
  // A cell as wide as 13 characters of 8 pixels (an 8.3 name and a blank);
  // the picture, a gap of 2 and a row of 14 pixels high.
  const int width = 4 + 104 + 4, height = 4 + 20 + 2 + 14 + 4;
  const std::vector<Chunk> chunks = ChunksOf(*made.value);
  EXPECT_EQ(chunks.front().data, Ihdr(width, height, 8, 3).data);
  const std::vector<Bytes> rows = RowsOf(chunks, width, height);
  EXPECT_EQ(rows[4][4 + 42], 0);  // the picture is centred in its cell
  EXPECT_EQ(rows[4][4 + 41], kBorder);
  const std::string label = "Hi";
  for (std::size_t c = 0; c < label.size(); ++c) {
    const screen::Glyph& glyph = screen::kCharacterSet[static_cast<unsigned char>(label[c])];
    for (int gy = 0; gy < 14; ++gy)
      for (int gx = 0; gx < 8; ++gx) {
        const bool set = glyph[static_cast<std::size_t>(gy)] & (0x80 >> gx);
        ASSERT_EQ(rows[26 + gy][4 + 8 * c + gx], set ? 7 : kBorder) << c << ": " << gx << ", " << gy;
      }
  }
}

}  // namespace
