// The state of the display: the start-up text screen or the 640 by 350
// graphics mode, the picture of attributes, the palette that shows them, and
// the text cursor. There is one display for the whole program.
#pragma once

#include <array>
#include <cstdint>

namespace screen {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 350;
constexpr int kPixelCount = kPictureWidth * kPictureHeight;  // 224000

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;

constexpr int kWrittenPiece = 16;  // pixels of a row whose writing is noted as one
static_assert(kPictureWidth / kWrittenPiece <= 64);
constexpr std::uint64_t kWholeRowWritten = (std::uint64_t{1} << (kPictureWidth / kWrittenPiece)) - 1;

constexpr int kGraphicsMode = 9;  // the only mode the system uses
constexpr int kAttributeCount = 16;
constexpr int kColourValueCount = 64;

using Attribute = std::uint8_t;    // 0..15, what a pixel holds
using ColourValue = std::uint8_t;  // 0..63, what an attribute shows

// The mode's default palette; also the palette of the text screen.
constexpr std::array<ColourValue, kAttributeCount> kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                      56, 57, 58, 59, 60, 61, 62, 63};

enum class ScreenKind : std::uint8_t { Text, Graphics };

// A text cursor position: row 1..25, column 1..81 (81: the row is full and
// the wrap is pending).
struct TextCursor {
  std::uint8_t row = 1;
  std::uint8_t column = 1;
};

// A cell of the start-up text screen: a character code and its attribute
// (foreground in the low four bits, background in the high four).
struct TextCell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 0x07;
};

constexpr std::uint8_t kTextScreenAttribute = 0x07;  // light grey on black

struct DisplayState {
  ScreenKind kind = ScreenKind::Text;
  // Aligned so that every row starts on a cache line (a row is ten).
  alignas(64) std::array<Attribute, kPixelCount> picture{};  // row by row from (0,0)
  std::array<ColourValue, kAttributeCount> palette = kDefaultPalette;
  ColourValue border = 0;
  Attribute foreground = 7;
  Attribute background = 0;
  TextCursor cursor{};
  std::uint8_t windowTop = 1;
  std::uint8_t windowBottom = kTextRows - 1;
  bool keyLabelLine = false;
  std::array<TextCell, kTextColumns * kTextRows> textCells{};
  // Set by every operation that changes what is shown; a host that presents
  // the display clears it after each upload.
  bool changed = true;
  // The parts of the picture written since the editor's history last looked,
  // so that it compares only those after a press (the history clears them):
  // for each row, a bit for each piece of kWrittenPiece pixels; and a bit for
  // each row that holds a noted piece, so that a look after a press reads
  // only the rows the press wrote; and how many notes of rows were made, at
  // least as many as the rows noted.
  std::array<std::uint64_t, kPictureHeight> rowWritten{};
  std::array<std::uint64_t, (kPictureHeight + 63) / 64> rowsWritten{};
  std::uint32_t rowNotes = 0;
};

namespace display_detail {
// The one display of the run, here so that Display() inlines: every pixel
// operation asks for it.
inline DisplayState theDisplay;
}  // namespace display_detail

inline DisplayState& Display() { return display_detail::theDisplay; }

inline Attribute& PixelAt(DisplayState& display, int x, int y) {
  return display.picture[static_cast<std::size_t>(y) * kPictureWidth + static_cast<std::size_t>(x)];
}

inline void NoteRowWritten(DisplayState& display, int y) {
  display.rowsWritten[static_cast<unsigned>(y) / 64] |= std::uint64_t{1} << (static_cast<unsigned>(y) % 64);
  ++display.rowNotes;
}

inline void NoteRowsWritten(DisplayState& display, int top, int bottom) {
  for (int y = top; y <= bottom; ++y) {
    display.rowWritten[static_cast<std::size_t>(y)] = kWholeRowWritten;
    NoteRowWritten(display, y);
  }
}

// Pixels left..right of row y, all on the picture.
inline void NotePixelsWritten(DisplayState& display, int y, int left, int right) {
  const unsigned first = static_cast<unsigned>(left) / kWrittenPiece;
  const unsigned last = static_cast<unsigned>(right) / kWrittenPiece;
  display.rowWritten[static_cast<std::size_t>(y)] |=
      ((std::uint64_t{2} << last) - 1) & ~((std::uint64_t{1} << first) - 1);
  NoteRowWritten(display, y);
}

// The pixel (x, y), on the picture.
inline void NotePixelWritten(DisplayState& display, int x, int y) {
  display.rowWritten[static_cast<std::size_t>(y)] |= std::uint64_t{1} << (static_cast<unsigned>(x) / kWrittenPiece);
  NoteRowWritten(display, y);
}

inline void ForgetWrittenPieces(DisplayState& display) {
  display.rowWritten.fill(0);
  display.rowsWritten.fill(0);
  display.rowNotes = 0;
}

struct Rgb {
  std::uint8_t r, g, b;
};

// Bits 0, 1, 2 are blue, green, red at two-thirds; bits 3, 4, 5 the same at
// one-third. Each gun is the sum of its two bits: 0, 85, 170 or 255.
Rgb ColourValueToRgb(ColourValue value);

// The operations of the graphics mode; each refusal raises error 5.
void SetGraphicsMode(std::int16_t mode);
void ClearScreen();
void SetForeground(std::int16_t attribute);
void ResetPalette();
void SetPaletteEntry(std::int16_t attribute, std::int32_t colour);

// The end of the program gives the display back: the text screen, cleared.
void RestoreStartupMode();

// What the display shows, as 640 by 350 attributes: the picture in the
// graphics mode, the text cells drawn through the character set on the text
// screen. Hosts use it to present and to take screenshots.
void ComposeShownPicture(std::array<Attribute, kPixelCount>& out);

// Puts the display back to its state at program start (for tests and for
// hosts that run the editor more than once).
void ResetDisplayForNewRun();

}  // namespace screen
