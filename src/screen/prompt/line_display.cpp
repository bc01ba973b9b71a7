/*
 * Keeps the picture of the edited line in step with its bytes. The text cursor is the only record
 * of where the line stands on the screen: a redraw steps back from the old position, writes the
 * changed tail and steps back to the new position, so the cursor must not move between two
 * changes. The cursor mark is laid over the cell separately and has to be taken away before the
 * line is redrawn.
 */
#include "screen/prompt/line_display.h"

#include <algorithm>

#include "screen/display/cells.h"
#include "screen/display/character_set.h"
#include "screen/display/display.h"
#include "screen/text/text.h"

namespace screen {
namespace {

// The screen cursor walks the line's cells backwards: from column 1 of a row
// to column 80 of the row above; a cursor past column 80 steps onto column 80.
void StepBack(int cells) {
  TextCursor& cursor = Display().cursor;
  for (; cells > 0; --cells) {
    if (cursor.column > 1) {
      // From column 81, where a full row leaves the cursor, one step gives column 80.
      --cursor.column;
    } else if (cursor.row > 1) {
      --cursor.row;
      cursor.column = kTextColumns;
    }
  }
}

}  // namespace

void SettleCursor(const EditLine& line) {
  if (Display().cursor.column <= kTextColumns) return;
  NewLine();
  WriteGlyph(line.position < line.length ? line.bytes[static_cast<std::size_t>(line.position)] : kBlank);
  // The glyph moved the cursor to column 2; this returns it to column 1, the cell of the edit
  // position.
  StepBack(1);
}

void ShowLineChange(const EditLine& line, const LineChange& change) {
  // The redraw starts at the leftmost of the three, so that the walk to the new position never has
  // to go right past the cells written.
  const int start = std::min({change.first, change.oldPosition, line.position});
  StepBack(change.oldPosition - start);
  for (int i = start; i < line.length; ++i) WriteGlyph(line.bytes[static_cast<std::size_t>(i)]);
  // Blanks the cells of a line that became shorter. Taking byte 1 out of "abcd" writes "cd" and
  // one blank from cell 1, then steps back 4 - 1 = 3 cells to position 1.
  for (int i = line.length; i < change.oldLength; ++i) WriteGlyph(kBlank);
  StepBack(std::max(line.length, change.oldLength) - line.position);
  SettleCursor(line);
}

void DrawCursorMark(std::uint8_t code) {
  DisplayState& display = Display();
  if (display.kind != ScreenKind::Graphics) return;
  const TextCursor cursor = display.cursor;
  if (cursor.row < 1 || cursor.row > kTextRows || cursor.column < 1 || cursor.column > kTextColumns) return;
  const Glyph& glyph = kCharacterSet[code];
  const int left = (cursor.column - 1) * kCellWidth;
  const int top = (cursor.row - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if ((glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) == 0) continue;
      Attribute& pixel = PixelAt(display, left + x, top + y);
      // Exclusive-or with the same glyph and the same foreground restores the pixel, so both must
      // be unchanged between drawing and removal.
      pixel = static_cast<Attribute>(pixel ^ display.foreground);
    }
  }
  NoteRowsWritten(display, top, top + kCellHeight - 1);
  display.changed = true;
}

void ToggleKeyLabelLine() {
  DisplayState& display = Display();
  display.keyLabelLine = !display.keyLabelLine;
  const TextCursor saved = display.cursor;
  DrawKeyLabelLine();
  Display().cursor = saved;
}

}  // namespace screen
