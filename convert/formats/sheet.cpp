#include "sheet.h"

#include <algorithm>

#include "png.h"
#include "screen/display/character_set.h"

namespace convert {
namespace {

// The sheet: a gap in the border colour around and between the pictures, a
// label row of the character set's 8 by 14 cells under each with --labels.
constexpr int kSheetGap = 4;
constexpr int kSheetDefaultScale = 2;
constexpr int kSheetLargestColumns = 8;
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 14;
// A label's cell holds an 8.3 name and a blank that keeps it apart from the
// next; a longer name is cut to leave room for the mark that says so.
constexpr int kLabelCharacters = 13;
constexpr unsigned char kCutMark = 0xAF;  // the character set's "»"
constexpr int kLabelGap = 2;
constexpr std::uint8_t kBorderIndex = screen::kAttributeCount;  // the entry after the 16 attributes
constexpr screen::Attribute kLabelAttribute = 7;                // the editor's foreground
constexpr screen::ColourValue kBorderColourValue = 0;           // the mode's border

struct Canvas {
  int width = 0, height = 0;
  std::vector<std::uint8_t> indices;
  std::uint8_t& at(int x, int y) { return indices[static_cast<std::size_t>(y) * width + x]; }
};

// The label in the character set's cells from (left, top).
void DrawLabel(Canvas& canvas, const std::string& label, int left, int top) {
  for (std::size_t c = 0; c < label.size(); ++c) {
    const screen::Glyph& glyph = screen::kCharacterSet[static_cast<unsigned char>(label[c])];
    for (int gy = 0; gy < kGlyphHeight; ++gy)
      for (int gx = 0; gx < kGlyphWidth; ++gx)
        if (glyph[static_cast<std::size_t>(gy)] & (0x80 >> gx))
          canvas.at(left + static_cast<int>(c) * kGlyphWidth + gx, top + gy) = kLabelAttribute;
  }
}

// The label as it fits its cell with a blank to spare: whole, or cut and
// ended by the mark.
std::string Shortened(const std::string& label, int cellWidth) {
  const std::size_t room = static_cast<std::size_t>(cellWidth / kGlyphWidth - 1);
  if (label.size() <= room) return label;
  return label.substr(0, room - 1) + static_cast<char>(kCutMark);
}

}  // namespace

Decoded<std::vector<std::uint8_t>> EncodeSheet(const std::vector<Picture>& pictures,
                                               const std::vector<std::string>& labels, const Colours& colours,
                                               const SheetLayout& layout) {
  const int count = static_cast<int>(pictures.size());
  const int columns = layout.columns > 0 ? layout.columns : std::min(count, kSheetLargestColumns);
  const int rows = (count + columns - 1) / columns;
  const int scale = layout.scale > 0 ? layout.scale : kSheetDefaultScale;
  const int side = kImageSide * scale;
  const int cellWidth = layout.labels ? std::max(side, kLabelCharacters * kGlyphWidth) : side;
  const int cellHeight = side + (layout.labels ? kLabelGap + kGlyphHeight : 0);
  const int width = kSheetGap + columns * (cellWidth + kSheetGap);
  const int height = kSheetGap + rows * (cellHeight + kSheetGap);
  Canvas canvas{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, kBorderIndex)};

  for (int i = 0; i < count; ++i) {
    const int left = kSheetGap + (i % columns) * (cellWidth + kSheetGap);
    const int top = kSheetGap + (i / columns) * (cellHeight + kSheetGap);
    const int imageLeft = left + (cellWidth - side) / 2;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        canvas.at(imageLeft + x, top + y) = pictures[static_cast<std::size_t>(i)][y / scale][x / scale];
    if (layout.labels)
      DrawLabel(canvas, Shortened(labels[static_cast<std::size_t>(i)], cellWidth), left, top + side + kLabelGap);
  }
  std::vector<screen::Rgb> entries(colours.begin(), colours.end());
  entries.push_back(screen::ColourValueToRgb(kBorderColourValue));
  return EncodeIndexedPng(width, height, canvas.indices, entries, std::nullopt);
}

}  // namespace convert
