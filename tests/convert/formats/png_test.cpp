// PNG files read from and written to bytes in memory.
#include "convert/formats/png.h"

#include <gtest/gtest.h>

#include "png_model.h"

namespace {

using namespace formats_testing;

constexpr int kSide = 20;

// Gives the indices 0 to 2 along diagonals, so neighbouring pixels always differ.
int Pattern(int x, int y) { return (x + y) % 3; }

// A 20 by 20 indexed PNG of bit depth 4: red, green and a transparent blue.
Bytes IndexedFile() {
  // Each row is 11 bytes: the filter byte, then two pixels a byte with the left one in the high
  // half. Row 0 starts 0, 0x01, 0x20, 0x12.
  Bytes raw;
  for (int y = 0; y < kSide; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < kSide; x += 2) raw.push_back(static_cast<std::uint8_t>(Pattern(x, y) << 4 | Pattern(x + 1, y)));
  }
  // Colour type 3 takes its colours from PLTE, and tRNS gives one alpha for each of the three
  // entries.
  return PngOf({Ihdr(kSide, kSide, 4, 3),
                {"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}},
                {"tRNS", {255, 255, 0}},
                {"IDAT", Deflated(raw)},
                {"IEND", {}}});
}

// A 20 by 20 grey PNG of bit depth 8, each row one shade.
Bytes GreyFile() {
  // The shades run from 0 to 190, so y * 10 fits a byte in all 20 rows.
  Bytes raw;
  for (int y = 0; y < kSide; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), kSide, static_cast<std::uint8_t>(y * 10));
  }
  return PngOf({Ihdr(kSide, kSide, 8, 0), {"IDAT", Deflated(raw)}, {"IEND", {}}});
}

TEST(PngBytes, AnIndexedPictureGivesItsIndicesAndTheColoursOfItsEntries) {
  const convert::Decoded<convert::PngImage> read = convert::ReadPng(IndexedFile());
  ASSERT_TRUE(read) << read.reason;
  const convert::PngImage& png = *read.value;
  EXPECT_EQ(png.width, kSide);
  EXPECT_EQ(png.height, kSide);
  EXPECT_EQ(png.bitDepth, 4);
  EXPECT_TRUE(png.indexed);
  ASSERT_EQ(png.palette.size(), 3u);
  ASSERT_EQ(png.indices.size(), static_cast<std::size_t>(kSide * kSide));
  ASSERT_EQ(png.pixels.size(), png.indices.size());
  // The same alphas as the file's tRNS chunk, looked up by index.
  const std::uint8_t alphas[] = {255, 255, 0};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Indices and pixels are both stored row by row, so one position serves for the two.
      const std::size_t i = static_cast<std::size_t>(y * kSide + x);
      const int index = Pattern(x, y);
      ASSERT_EQ(png.indices[i], index) << x << ", " << y;
      EXPECT_EQ(png.pixels[i].r, index == 0 ? 255 : 0);
      EXPECT_EQ(png.pixels[i].g, index == 1 ? 255 : 0);
      EXPECT_EQ(png.pixels[i].b, index == 2 ? 255 : 0);
      EXPECT_EQ(png.pixels[i].a, alphas[index]);
    }
}

TEST(PngBytes, AGreyPictureGivesOpaqueGreyColours) {
  const convert::Decoded<convert::PngImage> read = convert::ReadPng(GreyFile());
  ASSERT_TRUE(read) << read.reason;
  EXPECT_FALSE(read.value->indexed);
  ASSERT_EQ(read.value->pixels.size(), static_cast<std::size_t>(kSide * kSide));
  for (int y = 0; y < kSide; ++y) {
    // A row has a single shade, so column 7 can stand for all of it.
    const convert::Rgba pixel = read.value->pixels[static_cast<std::size_t>(y * kSide + 7)];
    EXPECT_EQ(pixel.r, y * 10);
    EXPECT_EQ(pixel.g, y * 10);
    EXPECT_EQ(pixel.b, y * 10);
    EXPECT_EQ(pixel.a, 255);
  }
}

TEST(PngBytes, TheHeaderAloneGivesTheSizeAndPaletteWithoutPixels) {
  // The same file as for the full read: the palette stands before the image data, so it is known
  // although no pixel is decoded.
  const convert::Decoded<convert::PngImage> read = convert::ReadPngHeader(IndexedFile());
  ASSERT_TRUE(read) << read.reason;
  EXPECT_EQ(read.value->width, kSide);
  EXPECT_EQ(read.value->colourType, 3);
  EXPECT_EQ(read.value->palette.size(), 3u);
  EXPECT_TRUE(read.value->pixels.empty());
}

TEST(PngBytes, ACutFileIsUnreadableAndAnotherKindIsNoPng) {
  const Bytes whole = IndexedFile();
  // The IHDR chunk takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of CRC.
  const std::size_t cuts[] = {8, 8 + 25, whole.size() / 2};  // the signature, the IHDR, into the IDAT
  for (std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    const convert::Decoded<convert::PngImage> read = convert::ReadPng(Bytes(whole.begin(), whole.begin() + cut));
    ASSERT_FALSE(read);
    // Finding the prefix at position 0 means the reason starts with it; the detail after it is
    // left open.
    EXPECT_EQ(read.reason.rfind("not a readable PNG: ", 0), 0u) << read.reason;
  }
  // Nothing past the rows is read, so a file cut after them is whole.
  EXPECT_TRUE(convert::ReadPng(Bytes(whole.begin(), whole.end() - 12)));
  // No bytes at all, half of the eight-byte signature, and the start of a GIF. These get a
  // different reason from a PNG that breaks off after a whole signature.
  const Bytes others[] = {{}, {0x89, 'P', 'N', 'G'}, {'G', 'I', 'F', '8', '9', 'a', 20, 0, 20, 0, 0, 0}};
  for (const Bytes& other : others) {
    EXPECT_EQ(convert::ReadPng(other).reason, "not a PNG file");
    EXPECT_EQ(convert::ReadPngHeader(other).reason, "not a PNG file");
  }
}

TEST(PngBytes, AnEncodedPictureHoldsThePaletteTheTransparentEntryAndThePackedIndices) {
  const Bytes indices = {0, 1, 2, 2, 1, 0};
  const std::vector<screen::Rgb> colours = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  // The last argument makes entry 1 the transparent one.
  const convert::Decoded<Bytes> made = convert::EncodeIndexedPng(3, 2, indices, colours, 1);
  ASSERT_TRUE(made) << made.reason;
  const std::vector<Chunk> chunks = ChunksOf(*made.value);
  ASSERT_FALSE(chunks.empty());
  EXPECT_EQ(chunks.front().type, "IHDR");
  // Three colours would fit in 2 bits, but the picture is expected at bit depth 4.
  EXPECT_EQ(chunks.front().data, Ihdr(3, 2, 4, 3).data);
  ASSERT_NE(Find(chunks, "PLTE"), nullptr);
  EXPECT_EQ(Find(chunks, "PLTE")->data, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_NE(Find(chunks, "tRNS"), nullptr);
  // The alphas stop at the transparent entry, since PNG takes entries without one as opaque.
  EXPECT_EQ(Find(chunks, "tRNS")->data, (Bytes{255, 0}));
  EXPECT_EQ(chunks.back().type, "IEND");
  // Three pixels of 4 bits need 12 bits, so a row takes 2 bytes and the last half byte is zero: 0,
  // 1, 2 becomes 0x01, 0x20.
  EXPECT_EQ(RowsOf(chunks, 2, 2), (std::vector<Bytes>{{0x01, 0x20}, {0x21, 0x00}}));
}

TEST(PngBytes, MoreThanSixteenColoursTakeAByteAPixel) {
  // With 17 entries the highest index is 16, one more than 4 bits can hold, so the depth becomes
  // 8.
  const std::vector<screen::Rgb> colours(17, screen::Rgb{0, 0, 0});
  const convert::Decoded<Bytes> made = convert::EncodeIndexedPng(2, 1, Bytes{16, 3}, colours, std::nullopt);
  ASSERT_TRUE(made) << made.reason;
  const std::vector<Chunk> chunks = ChunksOf(*made.value);
  EXPECT_EQ(chunks.front().data, Ihdr(2, 1, 8, 3).data);
  // Without a transparent entry the chunk is left out altogether.
  EXPECT_EQ(Find(chunks, "tRNS"), nullptr);
  EXPECT_EQ(RowsOf(chunks, 2, 1), (std::vector<Bytes>{{16, 3}}));
}

TEST(PngBytes, APictureWithoutPixelsCannotBeMade) {
  // The palette has an entry, so it is the size of 0 by 0 that is refused.
  const convert::Decoded<Bytes> made = convert::EncodeIndexedPng(0, 0, {}, {{0, 0, 0}}, std::nullopt);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.reason.rfind("cannot make the PNG: ", 0), 0u) << made.reason;
}

}  // namespace
