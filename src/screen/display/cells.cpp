/*
 * Writes, blanks and scrolls whole character cells, choosing on each call between the text
 * screen's cell array and the graphics picture. Rows and columns count from 1 and are turned into
 * array offsets without a range check, so callers must pass positions on the grid. Graphics writes
 * also note their pixel rows for the editor's history, and drawing or blanking sets the changed
 * flag for the host.
 */
#include "screen/display/cells.h"

#include <algorithm>
#include <cstddef>

#include "screen/display/character_set.h"
#include "screen/display/display.h"

namespace screen {
namespace {

constexpr Attribute kTextBackground = 0;  // the background of every text cell
constexpr TextCell kBlankTextCell{' ', kTextScreenAttribute};

// Row 2, column 1 gives 80; row 26, column 1 gives 2000, the end of the array, which serves as an
// exclusive bound.
std::size_t CellIndex(int row, int column) { return static_cast<std::size_t>((row - 1) * kTextColumns + (column - 1)); }

std::size_t FirstPixelOfRow(int row) { return static_cast<std::size_t>((row - 1) * kCellHeight) * kPictureWidth; }

}  // namespace

void DrawCells(int row, int column, std::string_view codes) {
  DisplayState& display = Display();
  if (display.kind == ScreenKind::Text) {
    for (std::size_t i = 0; i < codes.size(); ++i)
      display.textCells[CellIndex(row, column) + i] =
          TextCell{static_cast<std::uint8_t>(codes[i]), kTextScreenAttribute};
  } else {
    const Attribute foreground = display.foreground;
    // Pixel line by pixel line across the whole run of cells.
    for (int line = 0; line < kCellHeight; ++line) {
      // The pointer runs on from one glyph to the next without wrapping, so the run must end by
      // column 80.
      Attribute* pixel = &PixelAt(display, (column - 1) * kCellWidth, (row - 1) * kCellHeight + line);
      for (const char code : codes) {
        const std::uint8_t bits = kCharacterSet[static_cast<std::uint8_t>(code)][static_cast<std::size_t>(line)];
        // Bit 0 tests 0x80, the leftmost pixel.
        for (int bit = 0; bit < kCellWidth; ++bit) *pixel++ = (bits & (0x80 >> bit)) ? foreground : kTextBackground;
      }
    }
    NoteRowsWritten(display, (row - 1) * kCellHeight, row * kCellHeight - 1);
  }
  display.changed = true;
}

void BlankRows(int firstRow, int lastRow) {
  if (firstRow > lastRow) return;
  DisplayState& display = Display();
  if (display.kind == ScreenKind::Text) {
    // The end is the start of the row after the last, so lastRow is included.
    std::fill(display.textCells.begin() + static_cast<std::ptrdiff_t>(CellIndex(firstRow, 1)),
              display.textCells.begin() + static_cast<std::ptrdiff_t>(CellIndex(lastRow + 1, 1)), kBlankTextCell);
  } else {
    std::fill(display.picture.begin() + static_cast<std::ptrdiff_t>(FirstPixelOfRow(firstRow)),
              display.picture.begin() + static_cast<std::ptrdiff_t>(FirstPixelOfRow(lastRow + 1)), kTextBackground);
    NoteRowsWritten(display, (firstRow - 1) * kCellHeight, lastRow * kCellHeight - 1);
  }
  display.changed = true;
}

void ScrollTextWindow() {
  DisplayState& display = Display();
  const int top = display.windowTop;
  const int bottom = display.windowBottom;
  if (display.kind == ScreenKind::Text) {
    // Copying forwards is sound on these overlapping ranges because the destination starts before
    // the source. A window of one row copies nothing.
    std::copy(display.textCells.begin() + static_cast<std::ptrdiff_t>(CellIndex(top + 1, 1)),
              display.textCells.begin() + static_cast<std::ptrdiff_t>(CellIndex(bottom + 1, 1)),
              display.textCells.begin() + static_cast<std::ptrdiff_t>(CellIndex(top, 1)));
  } else {
    std::copy(display.picture.begin() + static_cast<std::ptrdiff_t>(FirstPixelOfRow(top + 1)),
              display.picture.begin() + static_cast<std::ptrdiff_t>(FirstPixelOfRow(bottom + 1)),
              display.picture.begin() + static_cast<std::ptrdiff_t>(FirstPixelOfRow(top)));
    NoteRowsWritten(display, (top - 1) * kCellHeight, bottom * kCellHeight - 1);
  }
  // Also sets the changed flag for the whole scroll.
  BlankRows(bottom, bottom);
}

}  // namespace screen
