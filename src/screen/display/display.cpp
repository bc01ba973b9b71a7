/*
 * Changes the mode, colours and cursor of the one display state, and turns that state into a full
 * picture for a host. Arguments are checked before any field is written, so a refused call leaves
 * the display as it was. Pixels hold attributes and the palette gives them colour, so a palette
 * change alters what is shown without touching the picture. Clearing the graphics screen fills the
 * picture directly and so must note its rows as written.
 */
#include "screen/display/display.h"

#include "runtime/errors.h"
#include "screen/display/cells.h"
#include "screen/display/character_set.h"

namespace screen {
namespace {

DisplayState& display = display_detail::theDisplay;

[[noreturn]] void Refuse() { runtime::RaiseError(runtime::ErrorCode::IllegalFunctionCall); }

void ClearTextCells(DisplayState& state) {
  for (TextCell& cell : state.textCells) cell = TextCell{' ', kTextScreenAttribute};
}

}  // namespace

Rgb ColourValueToRgb(ColourValue value) {
  // Value 20 has bits 2 and 4 set: red gets 170, green 85 and blue 0.
  auto gun = [value](int twoThirdsBit, int oneThirdBit) {
    return static_cast<std::uint8_t>(((value >> twoThirdsBit) & 1) * 170 + ((value >> oneThirdBit) & 1) * 85);
  };
  return Rgb{gun(2, 5), gun(1, 4), gun(0, 3)};
}

void SetGraphicsMode(std::int16_t mode) {
  if (mode < 0 || mode > 255) Refuse();
  // Once in the graphics mode, a call with any number from 0 to 255 returns here and keeps the
  // picture, palette and cursor.
  if (display.kind == ScreenKind::Graphics) return;
  // Only the 640 by 350, 16-attribute mode exists here, and it is always offered.
  if (mode != kGraphicsMode) Refuse();
  display.kind = ScreenKind::Graphics;
  display.picture.fill(0);
  NoteRowsWritten(display, 0, kPictureHeight - 1);
  display.windowTop = 1;
  // The window stops at row 24, so scrolling leaves the label row alone.
  display.windowBottom = kTextRows - 1;
  display.cursor = TextCursor{1, 1};
  display.foreground = 15;
  display.background = 0;
  display.palette = kDefaultPalette;
  display.border = 0;
  display.changed = true;
  // Comes last because the labels are drawn by the current kind and foreground, onto the cleared
  // picture.
  if (display.keyLabelLine) DrawKeyLabelLine();
}

void ClearScreen() {
  if (display.kind == ScreenKind::Graphics) {
    display.picture.fill(0);
    NoteRowsWritten(display, 0, kPictureHeight - 1);
  } else {
    ClearTextCells(display);
  }
  display.cursor = TextCursor{1, 1};
  display.changed = true;
  if (display.keyLabelLine) DrawKeyLabelLine();
}

// Affects later drawing only; nothing shown changes, so the changed flag stays as it is.
void SetForeground(std::int16_t attribute) {
  if (attribute < 0 || attribute > 15) Refuse();
  display.foreground = static_cast<Attribute>(attribute);
}

void ResetPalette() {
  display.palette = kDefaultPalette;
  display.border = 0;
  display.changed = true;
}

void SetPaletteEntry(std::int16_t attribute, std::int32_t colour) {
  if (colour == -1) return;  // "no change": the attribute is not even looked at
  // Only the low byte selects the entry: 257 means entry 1, while 16 is refused. The sign is
  // tested on the whole argument, since -255 would also give 1.
  int entry = attribute & 0xFF;
  if (attribute < 0 || entry > 15) Refuse();
  if (colour < 0 || colour > 63) Refuse();
  display.palette[static_cast<std::size_t>(entry)] = static_cast<ColourValue>(colour);
  display.changed = true;
}

// The picture and the key-label flag keep their values; the next switch to graphics clears the
// picture.
void RestoreStartupMode() {
  display.kind = ScreenKind::Text;
  display.palette = kDefaultPalette;
  display.border = 0;
  display.foreground = 7;
  display.cursor = TextCursor{1, 1};
  display.windowTop = 1;
  display.windowBottom = kTextRows - 1;
  ClearTextCells(display);
  display.changed = true;
}

void ResetDisplayForNewRun() {
  display = DisplayState{};
  ClearTextCells(display);
}

void ComposeShownPicture(std::array<Attribute, kPixelCount>& out) {
  if (display.kind == ScreenKind::Graphics) {
    out = display.picture;
    return;
  }
  // The text screen: each cell's glyph in its foreground, the rest in its background.
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < kTextColumns; ++column) {
      // Rows and columns count from 0 here, unlike the cell functions.
      const TextCell& cell = display.textCells[static_cast<std::size_t>(row * kTextColumns + column)];
      const Glyph& glyph = kCharacterSet[cell.code];
      Attribute fore = cell.attribute & 0x0F, back = (cell.attribute >> 4) & 0x0F;
      for (int line = 0; line < kCellHeight; ++line)
        for (int bit = 0; bit < kCellWidth; ++bit) {
          bool on = (glyph[static_cast<std::size_t>(line)] >> (7 - bit)) & 1;
          out[static_cast<std::size_t>((row * kCellHeight + line) * kPictureWidth + column * kCellWidth + bit)] =
              on ? fore : back;
        }
    }
}

}  // namespace screen
