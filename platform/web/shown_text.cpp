/*
 * Reads one row of the screen back as UTF-8: on a text screen the codes come straight from the
 * text cells, otherwise each cell's pixels are packed into a glyph and looked up in the character
 * set.
 */
#include "shown_text.h"

#include <cstdint>

#include "files/unicode_names.h"
#include "screen/display/character_set.h"

namespace host::web {
namespace {

constexpr std::uint8_t kBlankCode = ' ';

// The character a cell shows, or a blank. The blank's glyph is empty, and so
// is the glyph of code 0 and 255: the blank is found first.
std::uint8_t CodeOfCell(const screen::DisplayState& display, int row, int column) {
  screen::Glyph shown{};
  const int left = (column - 1) * screen::kCellWidth;
  const int top = (row - 1) * screen::kCellHeight;
  for (int y = 0; y < screen::kCellHeight; ++y) {
    std::uint8_t bits = 0;
    screen::Attribute ink = 0;
    for (int x = 0; x < screen::kCellWidth; ++x) {
      const screen::Attribute pixel =
          display
              .picture[static_cast<std::size_t>(top + y) * screen::kPictureWidth + static_cast<std::size_t>(left + x)];
      if (pixel == 0) continue;
      if (ink != 0 && pixel != ink) return kBlankCode;  // two colours: no text cell
      ink = pixel;
      // The leftmost pixel is the highest bit: pixels set at x 0 and 3 give 0x90.
      bits |= static_cast<std::uint8_t>(0x80 >> x);
    }
    shown[static_cast<std::size_t>(y)] = bits;
  }
  if (shown == screen::kCharacterSet[kBlankCode]) return kBlankCode;
  // The lowest code wins where glyphs are alike; no match costs the whole search.
  for (int code = 1; code < 256; ++code)
    if (shown == screen::kCharacterSet[static_cast<std::size_t>(code)]) return static_cast<std::uint8_t>(code);
  return kBlankCode;
}

}  // namespace

std::string ShownRowText(const screen::DisplayState& display, int row, int lastColumn) {
  // Keeps the cell index in range; a lastColumn below 1 also gives empty text, as the loop never
  // runs.
  if (row < 1 || row > screen::kTextRows) return "";
  if (lastColumn > screen::kTextColumns) lastColumn = screen::kTextColumns;
  std::string codes;
  for (int column = 1; column <= lastColumn; ++column) {
    const std::size_t at = static_cast<std::size_t>((row - 1) * screen::kTextColumns + column - 1);
    if (display.kind == screen::ScreenKind::Text)
      codes += static_cast<char>(display.textCells[at].code);
    else
      codes += static_cast<char>(CodeOfCell(display, row, column));
  }
  while (!codes.empty() && (codes.back() == ' ' || codes.back() == '\0')) codes.pop_back();
  // Converted after trimming, which compares single codes, while one code may take several bytes
  // in UTF-8.
  return files::UnicodeNameOf(codes);
}

}  // namespace host::web
