// Icons built byte by byte: a small 4-bit bitmap with its mask read back
// top row first, and the ways an entry can be broken.
#include "convert/formats/icon_read.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as icon files store numbers; bits above the sixteenth are dropped.
void Put16(Bytes& b, unsigned v) {
  b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
}
// The low half goes first, so the four bytes are little-endian too: 40 becomes 40, 0, 0, 0.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 3 by 2 icon of 4 bits a pixel, table entries 0..2 red, green, blue: the
// top row 0 1 2, the bottom row 2 2 1 with its middle pixel masked.
struct Built {
  Bytes bytes;
  std::size_t headerAt = 22;
};

// The bitmap is built before the directory because the entry must state its size. Type 1 makes an
// icon, type 2 a cursor, whose entry holds a hot spot where an icon's holds planes and bit depth.
Built SmallIcon(unsigned type = 1) {
  Built icon;
  Bytes bitmap;
  Put32(bitmap, 40);
  Put32(bitmap, 3);
  // Twice the picture's height of 2, since the colour rows and the mask rows are counted together.
  Put32(bitmap, 4);
  Put16(bitmap, 1);
  Put16(bitmap, 4);
  Put32(bitmap, 0);
  for (int i = 0; i < 3; ++i) Put32(bitmap, 0);
  // Without this count a 4-bit bitmap would have 16 table entries; with it, indices 3 and up are
  // out of range.
  Put32(bitmap, 3);  // colours used
  Put32(bitmap, 0);
  // Table entries are stored blue, green, red and a spare byte, so 0, 0, 255, 0 is red.
  bitmap.insert(bitmap.end(), {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0});
  // Two pixels a byte, the left one in the high half: 0x22, 0x10 is 2, 2, 1 and a filler. Rows are
  // padded to four bytes.
  bitmap.insert(bitmap.end(), {0x22, 0x10, 0, 0});  // bottom row first
  bitmap.insert(bitmap.end(), {0x01, 0x20, 0, 0});
  // The highest bit is x = 0, so 0x40 masks x = 1. Mask rows are padded to four bytes as well.
  bitmap.insert(bitmap.end(), {0x40, 0, 0, 0});  // the bottom row's mask: x = 1
  bitmap.insert(bitmap.end(), {0x00, 0, 0, 0});
  Put16(icon.bytes, 0);
  Put16(icon.bytes, type);
  Put16(icon.bytes, 1);
  icon.bytes.insert(icon.bytes.end(), {3, 2, 0, 0});
  Put16(icon.bytes, type == 2 ? 2 : 1);
  Put16(icon.bytes, type == 2 ? 1 : 4);
  // 40 of header, 12 of table, 8 of colours and 8 of mask make 68.
  Put32(icon.bytes, static_cast<std::uint32_t>(bitmap.size()));
  // The bitmap follows the 6-byte directory header and one 16-byte entry.
  Put32(icon.bytes, 22);
  icon.bytes.insert(icon.bytes.end(), bitmap.begin(), bitmap.end());
  return icon;
}

TEST(IconReading, ABitmapEntryReadsTopRowFirstWithItsTableAndMask) {
  const Built icon = SmallIcon(2);
  const convert::Decoded<convert::IconDirectory> directory = convert::ReadIconDirectory(icon.bytes);
  ASSERT_TRUE(directory) << directory.reason;
  EXPECT_TRUE(directory.value->cursor);
  ASSERT_EQ(directory.value->entries.size(), 1u);
  const convert::IconEntry& entry = directory.value->entries[0];
  EXPECT_EQ(entry.width, 3);
  EXPECT_EQ(entry.height, 2);
  // A cursor's entry has no bit depth, so this 4 has to come from the bitmap's own header.
  EXPECT_EQ(entry.bitsPerPixel, 4);
  EXPECT_EQ(entry.hotspotX, 2);
  EXPECT_EQ(entry.hotspotY, 1);
  const convert::Decoded<convert::PngImage> picture = convert::ReadIconEntry(icon.bytes, entry);
  ASSERT_TRUE(picture) << picture.reason;
  ASSERT_TRUE(picture.value->indexed);
  // The masked pixel, fifth in reading order, keeps its index 2; the mask shows in its alpha
  // alone, and its colour stays blue.
  EXPECT_EQ(picture.value->indices, (std::vector<std::uint8_t>{0, 1, 2, 2, 2, 1}));
  const std::vector<int> alpha = {255, 255, 255, 255, 0, 255};
  const std::vector<std::array<int, 3>> colour = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                                  {0, 0, 255}, {0, 0, 255}, {0, 255, 0}};
  for (std::size_t i = 0; i < 6; ++i) {
    const convert::Rgba& p = picture.value->pixels[i];
    EXPECT_EQ(p.a, alpha[i]) << i;
    EXPECT_EQ((std::array<int, 3>{p.r, p.g, p.b}), colour[i]) << i;
  }
}

TEST(IconReading, BrokenFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> spoil;
    const char* reason;
  };
  // Where the bitmap's header starts. From here the width is at 4, the doubled height at 8, the
  // bit depth at 14 and the compression at 16.
  const std::size_t info = 22;
  // Setting the width's second byte to 2 gives 3 + 2 * 256 = 515. The byte 56 past the header's
  // start opens the top row, stored second, and 0x05 there means pixels 0 and 5. Cutting five
  // bytes off the file trips the entry's bounds before its mask is looked at, as the entry still
  // claims 68.
  const std::vector<Case> cases = {
      {"directory cut short", [](Bytes& b) { b.resize(12); }, "directory of 1 entries runs past the end"},
      {"entry past the end", [](Bytes& b) { b.resize(b.size() - 1); }, "entry 1 runs past the end"},
      {"sixteen bits", [&](Bytes& b) { b[info + 14] = 16; }, "16 bits a pixel, not 1, 4, 8, 24 or 32"},
      {"compressed", [&](Bytes& b) { b[info + 16] = 2; }, "compressed (method 2)"},
      {"too wide", [&](Bytes& b) { b[info + 5] = 2; }, "not at most 256 by 256 by 2"},
      {"odd doubled height", [&](Bytes& b) { b[info + 8] = 3; }, "not at most 256 by 256 by 2"},
      {"header size", [&](Bytes& b) { b[info] = 12; }, "gives 12 bytes, not 40 to 124"},
      {"index beyond the table", [&](Bytes& b) { b[info + 40 + 12 + 4] = 0x05; }, "uses colour 5 of a table of 3"},
      {"mask cut short", [](Bytes& b) { b.resize(b.size() - 5); }, "entry 1 runs past the end"},
  };
  for (const Case& c : cases) {
    // A fresh icon for every case, because spoiling changes the bytes in place.
    Built icon = SmallIcon();
    c.spoil(icon.bytes);
    const convert::Decoded<convert::IconDirectory> directory = convert::ReadIconDirectory(icon.bytes);
    // Either step may refuse, so the reason is taken from the first that does. If both succeed it
    // stays empty and the search below fails.
    std::string reason = directory ? "" : directory.reason;
    if (directory) {
      const convert::Decoded<convert::PngImage> picture =
          convert::ReadIconEntry(icon.bytes, directory.value->entries[0]);
      reason = picture ? "" : picture.reason;
    }
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
  }
  // The entry's own size cut short, the file's still whole.
  Built icon = SmallIcon();
  // Byte 14 is the low byte of the entry's size, 6 + 8 into the file. 68 becomes 63: the colours
  // end at 60, leaving 3 of the mask's 8 bytes.
  icon.bytes[14] = static_cast<std::uint8_t>(icon.bytes[14] - 5);
  EXPECT_EQ(convert::ReadIconDirectory(icon.bytes).reason, "entry 1: its bitmap's mask runs past the entry's end");
}

TEST(IconReading, TheEntryTakenIsAWholeMultipleOfTwentyElseTheSmallestLargerElseTheLargestThenTheDeepest) {
  const auto entry = [](int side, int bits) {
    convert::IconEntry e;
    e.width = e.height = side;
    e.bitsPerPixel = bits;
    return e;
  };
  struct Case {
    std::vector<convert::IconEntry> entries;
    int side;
    int chosen;
  };
  // Side 0 lets the function choose; another side must be matched exactly, or the answer is -1.
  // Answers are positions counted from 0. In the first case 40 wins at 4 bits over 256 at 32,
  // since being a multiple of 20 counts before depth.
  const std::vector<Case> cases = {
      {{entry(16, 32), entry(32, 32), entry(40, 4), entry(256, 32)}, 0, 2},
      {{entry(16, 32), entry(24, 4), entry(48, 32)}, 0, 1},                  // the smallest above 20
      {{entry(64, 32), entry(48, 32), entry(32, 32), entry(16, 32)}, 0, 2},  // 32 reduced, not 16 enlarged
      {{entry(21, 4), entry(19, 32)}, 0, 0},                                 // just above 20 before just below
      {{entry(12, 32), entry(19, 4), entry(16, 32)}, 0, 1},                  // nothing above 20: the largest below
      {{entry(16, 4), entry(16, 32), entry(16, 8)}, 0, 1},                   // the deepest
      {{entry(60, 8), entry(40, 1), entry(20, 4)}, 0, 2},                    // the smallest multiple
      {{entry(16, 32), entry(32, 4), entry(32, 8)}, 32, 2},                  // --size 32
      {{entry(16, 32), entry(48, 4)}, 32, -1},
  };
  for (const Case& c : cases) {
    convert::IconDirectory directory;
    directory.entries = c.entries;
    EXPECT_EQ(convert::ChooseIconEntry(directory, c.side), c.chosen) << c.entries.size() << " " << c.side;
  }
  // 20 by 40 is a multiple of 20 both ways, yet is not chosen because it is not square.
  convert::IconDirectory lopsided;
  lopsided.entries = {entry(20, 4)};
  lopsided.entries[0].height = 40;
  EXPECT_EQ(convert::ChooseIconEntry(lopsided, 0), -1);
}

}  // namespace
