// The contact sheet: the pictures on a grid, named in the editor's own
// character set.
#include <algorithm>

#include "commands.h"
#include "conversion_steps.h"
#include "convert_host.h"
#include "formats/png.h"
#include "screen/text/character_set.h"
#include "whole_files.h"

namespace convert {
namespace {

// The sheet: a gap in the border colour around and between the pictures, a
// label row of the character set's 8 by 14 cells under each with --labels.
constexpr int kSheetGap = 4;
constexpr int kSheetDefaultScale = 2;
constexpr int kSheetLargestColumns = 8;
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 14;
constexpr int kLabelCharacters = 12;  // an 8.3 name and room to spare
constexpr int kLabelGap = 2;
constexpr std::uint8_t kBorderIndex = screen::kAttributeCount;  // the entry after the 16 attributes
constexpr screen::Attribute kLabelAttribute = 7;                // the editor's foreground
constexpr screen::ColourValue kBorderColourValue = 0;           // the mode's border

}  // namespace

void Sheet(const std::vector<std::string>& images, const std::string& out, const Options& options) {
  if (images.empty()) throw UsageFault{"sheet needs at least one image"};
  std::vector<Picture> pictures;
  for (const std::string& image : images) pictures.push_back(ImagePicture(image));
  const Colours colours = ColoursOf(PaletteFor(options));
  const int count = static_cast<int>(pictures.size());
  const int columns = options.columns > 0 ? options.columns : std::min(count, kSheetLargestColumns);
  const int rows = (count + columns - 1) / columns;
  const int scale = options.scale > 0 ? options.scale : kSheetDefaultScale;
  const int side = kImageSide * scale;
  const int cellWidth = options.labels ? std::max(side, kLabelCharacters * kGlyphWidth) : side;
  const int cellHeight = side + (options.labels ? kLabelGap + kGlyphHeight : 0);
  const int width = kSheetGap + columns * (cellWidth + kSheetGap);
  const int height = kSheetGap + rows * (cellHeight + kSheetGap);
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height, kBorderIndex);
  const auto at = [&](int x, int y) -> std::uint8_t& { return indices[static_cast<std::size_t>(y) * width + x]; };

  for (int i = 0; i < count; ++i) {
    const int left = kSheetGap + (i % columns) * (cellWidth + kSheetGap);
    const int top = kSheetGap + (i / columns) * (cellHeight + kSheetGap);
    const int imageLeft = left + (cellWidth - side) / 2;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) at(imageLeft + x, top + y) = pictures[static_cast<std::size_t>(i)][y / scale][x / scale];
    if (!options.labels) continue;
    const std::string label = BaseName(images[static_cast<std::size_t>(i)]).substr(0, static_cast<std::size_t>(cellWidth / kGlyphWidth));
    const int labelTop = top + side + kLabelGap;
    for (std::size_t c = 0; c < label.size(); ++c) {
      const screen::Glyph& glyph = screen::kCharacterSet[static_cast<unsigned char>(label[c])];
      for (int gy = 0; gy < kGlyphHeight; ++gy)
        for (int gx = 0; gx < kGlyphWidth; ++gx)
          if (glyph[static_cast<std::size_t>(gy)] & (0x80 >> gx))
            at(left + static_cast<int>(c) * kGlyphWidth + gx, labelTop + gy) = kLabelAttribute;
    }
  }
  std::vector<screen::Rgb> entries(colours.begin(), colours.end());
  entries.push_back(screen::ColourValueToRgb(kBorderColourValue));
  WriteWholeFile(out, EncodeIndexedPng(width, height, indices, entries, std::nullopt, out));
}

}  // namespace convert
