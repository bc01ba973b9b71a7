/*
 * Reads Windows icon and cursor files: lists their pictures, chooses one and decodes it into the
 * same PngImage that a PNG gives. ReadIconDirectory checks where each entry lies and reads its
 * picture's header; ChooseIconEntry picks an index from that list, and ReadIconEntry decodes the
 * entry from the same bytes. An entry holds either a whole PNG, left to the PNG reader, or a
 * bitmap with a colour table, pixels and a mask, decoded here. Inner functions throw a Refusal,
 * which the public readers give back as a reason.
 */
#include "icon_read.h"

#include <cstdlib>
#include <tuple>

namespace convert {
namespace {

constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint32_t kInfoHeaderBytes = 40;  // the larger headers begin as it does
// The size of BITMAPV5HEADER, the longest of the bitmap headers that extend the 40-byte one.
constexpr std::uint32_t kLargestInfoHeader = 124;
constexpr int kLargestSide = 256;
constexpr std::uint32_t kUncompressed = 0;
// PNG's own numbers for its colour types, used to describe a decoded bitmap as a PNG would be.
constexpr int kIndexedColourType = 3, kRgbColourType = 2, kRgbaColourType = 6;

// The files are little-endian: the low byte comes first. Neither this nor Long checks bounds, so
// callers must test the size beforehand.
unsigned Word(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | static_cast<unsigned>(b[at + 1]) << 8; }
std::uint32_t Long(std::span<const std::uint8_t> b, std::size_t at) {
  return Word(b, at) | static_cast<std::uint32_t>(Word(b, at + 2)) << 16;
}

// Rows are padded to whole groups of 4 bytes: 20 pixels of 4 bits are 80 bits, and (80 + 31) / 32
// * 4 gives 12 bytes.
std::size_t RowBytes(int width, int bits) {
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

// The size test must come first, as it guards the reads after it. A directory that counts no
// entries is not accepted as an icon or cursor.
bool IsDirectory(std::span<const std::uint8_t> bytes, unsigned type) {
  return bytes.size() >= kDirectoryBytes && Word(bytes, 0) == 0 && Word(bytes, 2) == type && Word(bytes, 4) > 0;
}

// The samples a pixel of a PNG colour type has.
int ChannelsOf(int colourType) {
  switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// Entries are counted from 1 in messages, from 0 in the code.
std::string EntryName(std::size_t index) { return "entry " + std::to_string(index + 1); }

// The bitmap's header as the entry's picture: its size and depth.
struct BitmapLayout {
  int width = 0, height = 0, bits = 0;
  // Stays 0 for 24 and 32 bits, whose pixels hold their colours themselves.
  std::size_t tableEntries = 0;
  // The parts follow one another without gaps, so each offset is also the end of the part before
  // it.
  std::size_t tableAt = 0, pixelsAt = 0, maskAt = 0, end = 0;  // within the entry
  // May lie past the entry's end for a 32-bit bitmap, so test it before reading the mask.
  std::size_t maskEnd = 0;
};

// Checks everything that the pixel and mask readers rely on, since they index the data without
// tests. For 32 by 32 at 4 bits with a 40-byte header and 16 colours, the pixels begin at 40 + 64
// = 104, the mask at 104 + 16 * 32 = 616, and it ends at 616 + 4 * 32 = 744.
BitmapLayout ReadLayout(std::span<const std::uint8_t> data) {
  if (data.size() < kInfoHeaderBytes) throw Refusal{"its bitmap header is cut short"};
  const std::uint32_t headerBytes = Long(data, 0);
  if (headerBytes < kInfoHeaderBytes || headerBytes > kLargestInfoHeader || headerBytes > data.size())
    throw Refusal{"its bitmap header gives " + std::to_string(headerBytes) + " bytes, not 40 to 124 within the entry"};
  BitmapLayout layout;
  // Read as signed, so that a negative size fails the range test. The limits also keep the
  // products below small.
  const auto width = static_cast<std::int32_t>(Long(data, 4));
  const auto doubled = static_cast<std::int32_t>(Long(data, 8));  // the pixels' rows and the mask's
  if (width < 1 || width > kLargestSide || doubled < 2 || doubled > 2 * kLargestSide || doubled % 2 != 0)
    throw Refusal{"its bitmap is " + std::to_string(width) + " by " + std::to_string(doubled) +
                  " (pixels and mask), not at most 256 by 256 by 2"};
  layout.width = width;
  layout.height = doubled / 2;
  layout.bits = static_cast<int>(Word(data, 14));
  const std::uint32_t compression = Long(data, 16);
  if (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 24 && layout.bits != 32)
    throw Refusal{"its bitmap has " + std::to_string(layout.bits) + " bits a pixel, not 1, 4, 8, 24 or 32"};
  if (compression != kUncompressed)
    throw Refusal{"its bitmap is compressed (method " + std::to_string(compression) + "), which icons are not"};
  if (layout.bits <= 8) {
    const std::uint32_t used = Long(data, 32);
    const std::size_t most = std::size_t{1} << layout.bits;
    // A count of 0 stands for a full table, 16 colours at 4 bits. A larger count is cut to that,
    // as no index could reach beyond it.
    layout.tableEntries = used == 0 || used > most ? most : used;
  }
  layout.tableAt = headerBytes;
  layout.pixelsAt = layout.tableAt + layout.tableEntries * 4;
  layout.maskAt = layout.pixelsAt + RowBytes(layout.width, layout.bits) * static_cast<std::size_t>(layout.height);
  layout.maskEnd = layout.maskAt + RowBytes(layout.width, 1) * static_cast<std::size_t>(layout.height);
  // The colour table lies before the pixels, so this covers it too.
  if (layout.maskAt > data.size()) throw Refusal{"its bitmap's pixels run past the entry's end"};
  // A 32-bit bitmap's alpha is enough; other bitmaps need their mask.
  if (layout.maskEnd > data.size() && layout.bits != 32) throw Refusal{"its bitmap's mask runs past the entry's end"};
  return layout;
}

// subspan does not check its range; both callers first make sure that the entry lies within the
// file.
std::span<const std::uint8_t> EntryData(std::span<const std::uint8_t> bytes, const IconEntry& entry) {
  return bytes.subspan(entry.offset, entry.bytes);
}

// The pixel (x, y) of an indexed bitmap's row, through its colour table.
void ReadIndexed(std::span<const std::uint8_t> data, const BitmapLayout& layout, std::size_t row, int x, int y,
                 PngImage& picture) {
  // `row` is where the row starts in the data and `y` its place in the picture, counted from the
  // top. The leftmost pixel sits in the highest bits: at 4 bits, x = 2 is bit 8, so byte 1 shifted
  // by 4, and x = 3 is the same byte shifted by 0.
  const std::size_t i =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.width) + static_cast<std::size_t>(x);
  const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(layout.bits);
  const int shift = 8 - layout.bits - static_cast<int>(bit % 8);
  const unsigned index = (data[row + bit / 8] >> shift) & ((1u << layout.bits) - 1);
  // A table may hold fewer colours than the depth allows, so an index can fit its bits and still
  // have no colour.
  if (index >= layout.tableEntries)
    throw Refusal{"pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " + std::to_string(index) +
                  " of a table of " + std::to_string(layout.tableEntries)};
  picture.indices[i] = static_cast<std::uint8_t>(index);
  picture.pixels[i] = picture.palette[index];
}

// The pixels, bottom row first in the file; true when a 32-bit bitmap has
// any alpha.
bool ReadPixels(std::span<const std::uint8_t> data, const BitmapLayout& layout, PngImage& picture) {
  const std::size_t rowBytes = RowBytes(layout.width, layout.bits);
  bool anyAlpha = false;
  for (int y = 0; y < layout.height; ++y) {
    // Turns the rows over: y = 0 reads the last row in the file.
    const std::size_t row = layout.pixelsAt + static_cast<std::size_t>(layout.height - 1 - y) * rowBytes;
    for (int x = 0; x < layout.width; ++x) {
      if (layout.bits <= 8) {
        ReadIndexed(data, layout, row, x, y, picture);
        continue;
      }
      const std::size_t at = row + static_cast<std::size_t>(x) * static_cast<std::size_t>(layout.bits / 8);
      Rgba& pixel = picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.width) +
                                   static_cast<std::size_t>(x)];
      // The file stores blue, green, red and then alpha. A 24-bit pixel has no alpha and is made
      // opaque.
      pixel = {data[at + 2], data[at + 1], data[at], layout.bits == 32 ? data[at + 3] : std::uint8_t{0xFF}};
      anyAlpha = anyAlpha || (layout.bits == 32 && pixel.a != 0);
    }
  }
  return anyAlpha;
}

// The AND mask's set pixels made transparent.
void ReadMask(std::span<const std::uint8_t> data, const BitmapLayout& layout, PngImage& picture) {
  // The mask has 1 bit a pixel, highest bit leftmost: x = 10 is byte 1 shifted by 5. Only the
  // alpha changes, so a masked pixel of an indexed picture keeps its index and its colour.
  const std::size_t maskRow = RowBytes(layout.width, 1);
  for (int y = 0; y < layout.height; ++y) {
    const std::size_t row = layout.maskAt + static_cast<std::size_t>(layout.height - 1 - y) * maskRow;
    for (int x = 0; x < layout.width; ++x)
      if ((data[row + static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1)
        picture
            .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.width) + static_cast<std::size_t>(x)]
            .a = 0;
  }
}

// The palette must be filled and the pixels and indices sized before ReadPixels, which writes to
// them by position.
PngImage ReadBitmap(std::span<const std::uint8_t> data) {
  const BitmapLayout layout = ReadLayout(data);
  PngImage picture;
  picture.width = layout.width;
  picture.height = layout.height;
  picture.indexed = layout.bits <= 8;
  picture.bitDepth = picture.indexed ? layout.bits : 8;
  picture.colourType = picture.indexed ? kIndexedColourType : layout.bits == 24 ? kRgbColourType : kRgbaColourType;
  for (std::size_t i = 0; i < layout.tableEntries; ++i) {
    const std::size_t at = layout.tableAt + 4 * i;
    // Table entries are blue, green, red and a fourth byte that is not read; transparency comes
    // from the mask.
    picture.palette.push_back({data[at + 2], data[at + 1], data[at], 0xFF});
  }
  const std::size_t pixelCount = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height);
  picture.pixels.resize(pixelCount);
  if (picture.indexed) picture.indices.resize(pixelCount);
  const bool anyAlpha = ReadPixels(data, layout, picture);
  // A 32-bit bitmap's alpha tells; one whose alpha is all 0 was made before
  // alpha was read, and its mask tells where there is one.
  if (layout.bits == 32 && anyAlpha) return picture;
  if (layout.bits == 32) {
    // Made opaque first because ReadMask only ever clears alpha; otherwise the whole picture would
    // stay transparent. ReadLayout lets a 32-bit bitmap come without its full mask, hence the test
    // that follows.
    for (Rgba& pixel : picture.pixels) pixel.a = 0xFF;
    if (layout.maskEnd > data.size()) return picture;
  }
  ReadMask(data, layout, picture);
  return picture;
}

// One bad entry refuses the whole file, so each entry in a directory handed back has a header that
// could be read.
IconDirectory ReadDirectory(std::span<const std::uint8_t> bytes) {
  IconDirectory directory;
  directory.cursor = IsCursorFile(bytes);
  if (!directory.cursor && !IsIconFile(bytes)) throw Refusal{"not an icon or a cursor file"};
  const std::size_t count = Word(bytes, 4);
  if (bytes.size() < kDirectoryBytes + kEntryBytes * count)
    throw Refusal{"its directory of " + std::to_string(count) + " entries runs past the end of the file"};
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kDirectoryBytes + kEntryBytes * i;
    IconEntry entry;
    // In an icon these two words hold the planes and the bits a pixel, so they are read as a hot
    // spot only for a cursor.
    if (directory.cursor) {
      entry.hotspotX = static_cast<int>(Word(bytes, at + 4));
      entry.hotspotY = static_cast<int>(Word(bytes, at + 6));
    }
    entry.bytes = Long(bytes, at + 8);
    entry.offset = Long(bytes, at + 12);
    // Testing the offset first keeps the subtraction from going below zero, and comparing with
    // what is left avoids a sum that could overflow.
    if (entry.offset > bytes.size() || entry.bytes > bytes.size() - entry.offset)
      throw Refusal{EntryName(i) + " runs past the end of the file"};
    const std::span<const std::uint8_t> data = EntryData(bytes, entry);
    if (IsPng(data)) {
      const Decoded<PngImage> header = ReadPngHeader(data);
      if (!header) throw Refusal{EntryName(i) + ", a PNG: " + header.reason};
      entry.png = true;
      // Size and depth come from the picture itself, not from the directory's own fields.
      entry.width = header.value->width;
      entry.height = header.value->height;
      // Bits of all samples together, to compare with a bitmap's depth: 8 bits in 4 channels count
      // as 32.
      entry.bitsPerPixel = header.value->bitDepth * ChannelsOf(header.value->colourType);
    } else {
      try {
        const BitmapLayout layout = ReadLayout(data);
        entry.width = layout.width;
        entry.height = layout.height;
        entry.bitsPerPixel = layout.bits;
      } catch (const Refusal& refusal) {
        // ReadLayout does not know which entry it reads, so the number is put before its reason
        // here.
        throw Refusal{EntryName(i) + ": " + refusal.reason};
      }
    }
    directory.entries.push_back(entry);
  }
  return directory;
}

}  // namespace

bool IsIconFile(std::span<const std::uint8_t> bytes) { return IsDirectory(bytes, 1); }
bool IsCursorFile(std::span<const std::uint8_t> bytes) { return IsDirectory(bytes, 2); }

Decoded<IconDirectory> ReadIconDirectory(std::span<const std::uint8_t> bytes) {
  return Refusable([&] { return ReadDirectory(bytes); });
}

Decoded<PngImage> ReadIconEntry(std::span<const std::uint8_t> bytes, const IconEntry& entry) {
  // Tested again because the entry comes from the caller and need not belong to these bytes.
  if (entry.offset > bytes.size() || entry.bytes > bytes.size() - entry.offset)
    return Refusal{"the entry runs past the end of the file"};
  const std::span<const std::uint8_t> data = EntryData(bytes, entry);
  if (IsPng(data)) return ReadPng(data);
  return Refusable([&] { return ReadBitmap(data); });
}

// Gives the index of the best square entry, or -1 when none fits. A `side` above 0 asks for
// exactly that size; otherwise sizes are ranked by how well they come to 20. Of 16, 32 and 48 the
// 32 wins, with (1, 32) against (2, -16) and (1, 48); a 40 would beat them all with (0, 40).
int ChooseIconEntry(const IconDirectory& directory, int side) {
  // Lower ranks first: a whole multiple of 20 (the smaller first), then a
  // side above 20 to reduce (the smaller first), then one to enlarge (the
  // larger first); of one side the deeper.
  const auto rank = [side](const IconEntry& e) {
    // Entries of other sizes are skipped in the loop, so only the depth is left to compare.
    if (side > 0) return std::tuple(0, 0, -e.bitsPerPixel);
    if (e.width % kImageSide == 0) return std::tuple(0, e.width, -e.bitsPerPixel);
    if (e.width > kImageSide) return std::tuple(1, e.width, -e.bitsPerPixel);
    return std::tuple(2, -e.width, -e.bitsPerPixel);
  };
  int best = -1;
  for (std::size_t i = 0; i < directory.entries.size(); ++i) {
    const IconEntry& entry = directory.entries[i];
    if (entry.width != entry.height || (side > 0 && entry.width != side)) continue;
    // The strict comparison keeps the earlier of two entries that rank the same.
    if (best < 0 || rank(entry) < rank(directory.entries[static_cast<std::size_t>(best)])) best = static_cast<int>(i);
  }
  return best;
}

// Gives texts such as "32 by 32, 4 bits a pixel, hot spot (3, 5)"; for a PNG the word PNG replaces
// the depth.
std::string IconEntryText(const IconEntry& entry, bool cursor) {
  std::string text = std::to_string(entry.width) + " by " + std::to_string(entry.height) + ", ";
  text += entry.png ? "PNG"
                    : std::to_string(entry.bitsPerPixel) + (entry.bitsPerPixel == 1 ? " bit" : " bits") + " a pixel";
  if (cursor) text += ", hot spot (" + std::to_string(entry.hotspotX) + ", " + std::to_string(entry.hotspotY) + ")";
  return text;
}

}  // namespace convert
