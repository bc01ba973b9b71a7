// Writing characters and strings at the text cursor.
#include "screen/text/text.h"

#include <cstddef>

#include "host/host.h"
#include "screen/display/cells.h"
#include "screen/display/display.h"
#include "screen/text/control_codes.h"
#include "screen/text/text_cells.h"

namespace screen {
namespace {

constexpr int kPendingWrapColumn = kTextColumns + 1;  // 81: the row is full
constexpr int kTabWidth = 8;                          // stops at 9, 17, ..., 81
constexpr std::size_t kLongestFittedItem = 255;

// The control codes that WriteChar acts on; all others below 32 are glyphs.
using namespace control;

bool InWindow(const DisplayState& display, int row) { return row >= display.windowTop && row <= display.windowBottom; }

// Writes at least one blank, so a cursor already on a stop moves to the next: from column 9 to 17.
// At column 81 the first blank wraps, and the tab ends at column 9 of the new row.
void Tab() {
  const TextCursor& cursor = Display().cursor;
  do {
    WriteGlyph(' ');
  } while ((cursor.column - 1) % kTabWidth != 0);
}

void FormFeed() {
  DisplayState& display = Display();
  BlankRows(display.windowTop, display.windowBottom);
  DrawKeyLabelLine();
  // Goes to row 1 whatever the window is, unlike the home code, which goes to the window's top
  // row.
  display.cursor = TextCursor{1, 1};
}

// A cursor waiting at column 81 is treated like one at column 80. On the window's bottom row, or
// on a row outside the window, it stays where it is; this move never scrolls.
void CursorRight() {
  DisplayState& display = Display();
  TextCursor& cursor = display.cursor;
  if (cursor.column < kTextColumns) {
    ++cursor.column;
  } else if (InWindow(display, cursor.row) && cursor.row != display.windowBottom) {
    ++cursor.row;
    cursor.column = 1;
  }
}

void CursorLeft() {
  DisplayState& display = Display();
  TextCursor& cursor = display.cursor;
  if (cursor.column > 1) {
    --cursor.column;
  } else if (InWindow(display, cursor.row) && cursor.row != display.windowTop) {
    --cursor.row;
    // Entering the row above lands on its last real column, not on the waiting column 81.
    cursor.column = kTextColumns;
  }
}

void CursorUp() {
  DisplayState& display = Display();
  if (InWindow(display, display.cursor.row) && display.cursor.row != display.windowTop) --display.cursor.row;
}

void CursorDown() {
  DisplayState& display = Display();
  if (InWindow(display, display.cursor.row) && display.cursor.row != display.windowBottom) ++display.cursor.row;
}

}  // namespace

void WriteGlyph(std::uint8_t code) {
  TextCursor& cursor = Display().cursor;
  // The wrap is carried out only when another glyph comes, so text that ends in column 80 does not
  // scroll the window by itself. The reference sees the row and column that NewLine sets.
  if (cursor.column == kPendingWrapColumn) NewLine();
  const char glyph = static_cast<char>(code);
  DrawCells(cursor.row, cursor.column, std::string_view(&glyph, 1));
  ++cursor.column;  // after column 80 the wrap waits for the next glyph
}

void WriteChar(std::uint8_t code) {
  switch (code) {
    case kBell: host::Current().Bell(); break;
    case kTab: Tab(); break;
    case kLineFeed:
    case kCarriageReturn: NewLine(); break;
    case kHome: Display().cursor = TextCursor{Display().windowTop, 1}; break;
    case kFormFeed: FormFeed(); break;
    case kCursorRight: CursorRight(); break;
    case kCursorLeft: CursorLeft(); break;
    case kCursorUp: CursorUp(); break;
    case kCursorDown: CursorDown(); break;
    default: WriteGlyph(code); break;
  }
}

void WriteString(std::string_view text) {
  TextCursor& cursor = Display().cursor;
  bool plain = true;
  for (const char c : text) plain = plain && static_cast<std::uint8_t>(c) >= kFirstPrintable;
  // Plain text that fits on the row is drawn as one run of cells.
  if (plain && static_cast<std::size_t>(cursor.column - 1) + text.size() <= kTextColumns) {
    if (!text.empty()) DrawCells(cursor.row, cursor.column, text);
    // The column may become 81, just as after single glyphs: 5 characters at column 76 give 75 + 5
    // = 80, which fits, and leave the wrap waiting.
    cursor.column = static_cast<std::uint8_t>(cursor.column + text.size());
    return;
  }
  // Text with control codes, or too long for the row, goes byte by byte, so that codes act and the
  // wrap happens at the right place.
  for (const char c : text) WriteChar(static_cast<std::uint8_t>(c));
}

void PrintItem(std::string_view item) {
  const TextCursor& cursor = Display().cursor;
  const std::size_t cellsLeft = cursor.column >= kPendingWrapColumn ? 0 : kPendingWrapColumn - cursor.column;
  // An item that does not fit on the rest of the row starts on a new one: at column 70 there are
  // 81 - 70 = 11 cells, so 12 characters move down. At column 1 a new row would give no more room,
  // so only an item over 255 characters forces one there.
  if ((cursor.column != 1 && item.size() > cellsLeft) || item.size() > kLongestFittedItem) NewLine();
  WriteString(item);
  // After an item that filled the row exactly, this takes the place of the waiting wrap, so no
  // empty row appears.
  NewLine();
}

void PrintText(std::string_view text) { PrintItem(text); }

}  // namespace screen
