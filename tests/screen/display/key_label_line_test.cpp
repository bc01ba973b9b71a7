// Row 25 with the function-key labels, on and off.
#include <cstdint>

#include <gtest/gtest.h>

#include "screen/display/cells.h"
#include "screen/display/display.h"
#include "screen/text/text.h"
#include "support/picture_compare.h"
#include "support/test_host.h"
#include "support/text_picture.h"

using testing_picture::Picture;
using testing_picture::PictureEquals;
using namespace testing_text;

namespace {

// The labels of keys without texts: the numbers 1..9 in columns 1, 9, ...,
// 65 and 10 in columns 73 and 74, every other cell blank.
void PaintKeyLabels(Picture& picture, screen::Attribute ink) {
  // The row is blanked first because the labels cover just 11 of its cells.
  FillTextRows(picture, kLastRow, kLastRow, 0);
  for (int key = 1; key <= 9; ++key)
    PaintGlyph(picture, kLastRow, 1 + (key - 1) * 8, static_cast<std::uint8_t>('0' + key), ink);
  PaintText(picture, kLastRow, 73, "10", ink);
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class KeyLabelLineTest : public TextPictureTest {};

TEST_F(KeyLabelLineTest, OnDrawsTheKeyNumbersAcrossRowTwentyFiveAndKeepsTheCursor) {
  PlaceCursor(19, 15);
  screen::Display().keyLabelLine = true;
  // Cleared so that the flag found set at the end can only come from the drawing.
  screen::Display().changed = false;
  screen::DrawKeyLabelLine();
  PaintKeyLabels(expected, kInk);
  EXPECT_TRUE(PictureEquals(expected, "labels_on"));
  EXPECT_EQ(CursorNow(), (Position{19, 15}));
  EXPECT_TRUE(screen::Display().changed);
}

TEST_F(KeyLabelLineTest, OffClearsAllEightyCellsOfRowTwentyFiveToAttributeZero) {
  PlaceCursor(19, 15);
  screen::DrawKeyLabelLine();
  // Text row 25 covers picture rows (25 - 1) * 14 = 336 to 349. The label flag is not set in this
  // test, so the same call blanks the row here.
  testing_picture::FillRect(expected, 0, 336, 639, 349, 0);
  EXPECT_TRUE(PictureEquals(expected, "labels_off"));
  EXPECT_EQ(CursorNow(), (Position{19, 15}));
}

TEST_F(KeyLabelLineTest, ClearingTheScreenAndEnteringTheModeShowTheLabelsWhileTheyAreOn) {
  screen::Display().keyLabelLine = true;
  screen::ClearScreen();
  expected.fill(0);
  PaintKeyLabels(expected, kInk);
  EXPECT_TRUE(PictureEquals(expected, "clear_with_labels"));

  // Back to the text screen, since entering graphics mode a second time changes nothing. The flag
  // is set before the mode call because that call itself draws the labels.
  testing_host::InstallTestHost();
  screen::Display().keyLabelLine = true;
  screen::SetGraphicsMode(screen::kGraphicsMode);
  expected.fill(0);
  // Ink 15 is the foreground that entering the mode sets.
  PaintKeyLabels(expected, 15);
  EXPECT_TRUE(PictureEquals(expected, "mode_with_labels"));
}

TEST_F(KeyLabelLineTest, OnTheTextScreenTheLabelsAreStoredAsCodes) {
  testing_host::InstallTestHost();
  screen::Display().keyLabelLine = true;
  screen::DrawKeyLabelLine();
  for (int column = 1; column <= kColumns; ++column) {
    // Cells lie row after row and columns count from 1, so column 1 of row 25 is cell 24 * 80 =
    // 1920.
    const screen::TextCell& cell =
        screen::Display().textCells[static_cast<std::size_t>((kLastRow - 1) * kColumns + column - 1)];
    char wanted = ' ';
    // Column 17 gives '1' + 2 = '3'. Without the bound of 65, column 73 would also match and give
    // the character after '9'.
    if ((column - 1) % 8 == 0 && column <= 65) wanted = static_cast<char>('1' + (column - 1) / 8);
    if (column == 73) wanted = '1';
    if (column == 74) wanted = '0';
    EXPECT_EQ(cell.code, wanted) << "column " << column;
    EXPECT_EQ(cell.attribute, screen::kTextScreenAttribute) << "column " << column;
  }
}

}  // namespace
