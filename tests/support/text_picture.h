// Expected pictures of text: cells placed by the text-grid geometry, each
// holding a glyph of the character set in a foreground attribute on 0.
#pragma once

#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

#include "screen/display/character_set.h"
#include "screen/display/display.h"
#include "support/picture_compare.h"
#include "support/test_host.h"

namespace testing_text {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
constexpr int kColumns = 80;
constexpr int kLastRow = 25;
constexpr int kWindowBottom = 24;

inline int CellX(int column) { return (column - 1) * kCellWidth; }
inline int CellY(int row) { return (row - 1) * kCellHeight; }

// The whole cell: glyph pixels in `foreground`, every other pixel 0.
inline void PaintGlyph(testing_picture::Picture& picture, int row, int column, std::uint8_t code,
                       screen::Attribute foreground) {
  const screen::Glyph& glyph = screen::kCharacterSet[code];
  for (int line = 0; line < kCellHeight; ++line)
    for (int bit = 0; bit < kCellWidth; ++bit) {
      const bool inked = (glyph[static_cast<std::size_t>(line)] >> (7 - bit)) & 1;
      testing_picture::At(picture, CellX(column) + bit, CellY(row) + line) = inked ? foreground : 0;
    }
}

inline void PaintText(testing_picture::Picture& picture, int row, int column, std::string_view text,
                      screen::Attribute foreground) {
  for (std::size_t i = 0; i < text.size(); ++i)
    PaintGlyph(picture, row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), foreground);
}

// Every pixel of the text rows first..last.
inline void FillTextRows(testing_picture::Picture& picture, int first, int last, screen::Attribute attribute) {
  testing_picture::FillRect(picture, 0, CellY(first), screen::kPictureWidth - 1, CellY(last + 1) - 1, attribute);
}

inline void PlaceCursor(int row, int column) {
  screen::Display().cursor = screen::TextCursor{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)};
}

// Cursor checks read better as one comparable value.
struct Position {
  int row;
  int column;
  bool operator==(const Position&) const = default;
};

inline Position CursorNow() { return {screen::Display().cursor.row, screen::Display().cursor.column}; }

inline void PrintTo(const Position& position, std::ostream* out) {
  *out << "(" << position.row << ", " << position.column << ")";
}

constexpr screen::Attribute kOld = 9;  // what the picture held before the text
constexpr screen::Attribute kInk = 7;

// The graphics mode with text in attribute 7 over a picture of attribute 9,
// so that every pixel a cell replaces shows.
class TextPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_host::InstallTestHost();
    testing_host::EnterGraphicsMode();
    screen::SetForeground(kInk);
    screen::Display().picture.fill(kOld);
    expected.fill(kOld);
  }
  testing_picture::Picture expected{};
};

}  // namespace testing_text
