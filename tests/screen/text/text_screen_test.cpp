// Text before the graphics mode: the same rules on the start-up text screen,
// where cells hold codes in light grey on black and no pixels change.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "screen/display/display.h"
#include "screen/text/text.h"
#include "support/test_host.h"
#include "support/text_picture.h"

using namespace testing_text;

namespace {

// Row and column count from 1, and the cells lie row after row: (3, 5) is index 2 * 80 + 4 = 164.
// The reference points into the live display, so it shows later writes too. Nothing checks the
// range.
const screen::TextCell& CellAt(int row, int column) {
  return screen::Display().textCells[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

// Each row of the text screen holding its own letter.
void FillRowsWithLetters() {
  // Row 1 gets A and row 25 gets Y. The attribute 0x1E is not the one text is written with, so a
  // cell that was merely moved can be told from one that was written or blanked.
  for (int row = 1; row <= kLastRow; ++row)
    for (int column = 1; column <= kColumns; ++column)
      screen::Display().textCells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)] =
          screen::TextCell{static_cast<std::uint8_t>('A' + row - 1), 0x1E};
}

class TextScreenTest : public ::testing::Test {
 protected:
  // The graphics mode is left out on purpose: without it text goes into the cells. Clearing gives
  // the tests blank cells to start from.
  void SetUp() override {
    testing_host::InstallTestHost();
    screen::ClearScreen();
  }
};

TEST_F(TextScreenTest, PrintedTextIsStoredAsCodesInLightGreyOnBlack) {
  screen::LocateCursor(3, 5);
  screen::PrintText("Mouse\x10");
  const std::string wanted = "Mouse\x10";
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_EQ(CellAt(3, 5 + static_cast<int>(i)).code, static_cast<std::uint8_t>(wanted[i]));
    EXPECT_EQ(CellAt(3, 5 + static_cast<int>(i)).attribute, screen::kTextScreenAttribute);
  }
  // The cell left of the text must still be blank, so the string began exactly at the cursor.
  EXPECT_EQ(CellAt(3, 4).code, ' ');
  EXPECT_EQ(CursorNow(), (Position{4, 1}));
  // ASSERT stops at the first wrong pixel instead of reporting thousands.
  for (screen::Attribute pixel : screen::Display().picture) ASSERT_EQ(pixel, 0);
}

TEST_F(TextScreenTest, TheWrapAndTheScrollWorkOnCellsAsOnPixels) {
  FillRowsWithLetters();
  screen::LocateCursor(24, 1);
  screen::PrintText(std::string(80, '=') + "!");
  // Two scrolls: one for the wrap, one for the new line after the item.
  for (int row = 1; row <= 21; ++row) EXPECT_EQ(CellAt(row, 40).code, 'A' + row + 1) << "row " << row;
  // The row of = was written on row 24 and moved up twice, to 22. The ! came after the first
  // scroll and moved once, to 23. Above them row 1 now holds C, the letter of row 3.
  EXPECT_EQ(CellAt(22, 80).code, '=');
  EXPECT_EQ(CellAt(22, 80).attribute, screen::kTextScreenAttribute);
  EXPECT_EQ(CellAt(23, 1).code, '!');
  EXPECT_EQ(CellAt(23, 2).code, ' ');
  // Cells brought in by a scroll get the text attribute, not the 0x1E of the row that was there
  // before.
  EXPECT_EQ(CellAt(23, 2).attribute, screen::kTextScreenAttribute);
  EXPECT_EQ(CellAt(24, 1).code, ' ');
  EXPECT_EQ(CellAt(25, 1).code, 'Y');  // row 25 does not scroll
  EXPECT_EQ(CellAt(25, 1).attribute, 0x1E);
  EXPECT_EQ(CursorNow(), (Position{24, 1}));
}

TEST_F(TextScreenTest, FormFeedBlanksTheWindowAndRowTwentyFive) {
  FillRowsWithLetters();
  PlaceCursor(9, 9);
  screen::WriteChar(12);
  // The loop runs to row 25, so the row that scrolling leaves alone is cleared here as well.
  for (int row = 1; row <= kLastRow; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(CellAt(row, column).code, ' ') << row << "," << column;
      ASSERT_EQ(CellAt(row, column).attribute, screen::kTextScreenAttribute) << row << "," << column;
    }
  EXPECT_EQ(CursorNow(), (Position{1, 1}));
}

TEST_F(TextScreenTest, TheConsoleWritesItsReportIntoTheCells) {
  PlaceCursor(2, 78);
  for (char c : std::string("Overflow\r\n")) screen::ConsoleWrite(static_cast<std::uint8_t>(c));
  // O, v and e fill columns 78 to 80, and r wraps to (3, 1), which puts w in column 5. The return
  // and the feed then make one new line together, so the cursor ends on row 4, not 5.
  EXPECT_EQ(CellAt(2, 78).code, 'O');
  EXPECT_EQ(CellAt(2, 80).code, 'e');
  EXPECT_EQ(CellAt(3, 1).code, 'r');
  EXPECT_EQ(CellAt(3, 5).code, 'w');
  EXPECT_EQ(CursorNow(), (Position{4, 1}));
}

}  // namespace
