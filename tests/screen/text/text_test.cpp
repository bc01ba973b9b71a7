// Text on the graphics screen: placing the cursor, printing strings and
// numbers with the fit check, the deferred wrap, the new line and scrolling.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "screen/display/display.h"
#include "screen/text/text.h"
#include "support/end_state.h"
#include "support/picture_compare.h"
#include "support/test_host.h"
#include "support/text_picture.h"

using testing_end::EndStateOf;
using testing_end::kReturned;
using testing_picture::Picture;
using testing_picture::PictureEquals;
using namespace testing_text;

namespace {

// The end state expected when LocateCursor refuses a position.
constexpr int kIllegal = 5;

class TextTest : public TextPictureTest {};

TEST_F(TextTest, EightyBlanksReplaceTheWholeRowAndTheCursorGoesToTheNextRow) {
  screen::LocateCursor(19, 1);
  // Reset after LocateCursor, so that the flag found set below comes from PrintText.
  screen::Display().changed = false;
  screen::PrintText(std::string(80, ' '));
  testing_picture::FillRect(expected, 0, 252, 639, 265, 0);  // row 19
  EXPECT_TRUE(PictureEquals(expected, "eighty_blanks"));
  EXPECT_EQ(CursorNow(), (Position{20, 1}));
  EXPECT_TRUE(screen::Display().changed);
}

TEST_F(TextTest, AStringIsDrawnInTheForegroundOnAttributeZeroCellAfterCell) {
  screen::LocateCursor(10, 56);
  screen::PrintText("Az9");
  PaintText(expected, 10, 56, "Az9", kInk);
  EXPECT_TRUE(PictureEquals(expected, "string"));
  EXPECT_EQ(CursorNow(), (Position{11, 1}));

  screen::SetForeground(12);
  screen::LocateCursor(10, 57);
  screen::PrintText("Q");
  // Q replaces the z in column 57 completely. A and 9 keep the first colour, so a new foreground
  // affects later text and does not recolour what is on the screen.
  PaintGlyph(expected, 10, 57, 'Q', 12);
  EXPECT_TRUE(PictureEquals(expected, "second_colour"));
}

TEST_F(TextTest, EightyOneCharactersWrapTheLastOneToTheNextRow) {
  std::string text(80, 'x');
  text += 'Y';
  // The item is longer than a row but starts in column 1, so it stays on row 5 and just the Y
  // wraps.
  screen::LocateCursor(5, 1);
  screen::PrintText(text);
  PaintText(expected, 5, 1, std::string(80, 'x'), kInk);
  PaintGlyph(expected, 6, 1, 'Y', kInk);
  EXPECT_TRUE(PictureEquals(expected, "wrap"));
  EXPECT_EQ(CursorNow(), (Position{7, 1}));
}

// Text laid cell by cell from (row, column), wrapping after column 80 (no
// scrolling: the cases stay clear of the window bottom).
void PaintWrapped(Picture& picture, int row, int column, const std::string& text, screen::Attribute ink) {
  for (char c : text) {
    // The test comes before painting, as in the deferred wrap: after the 80th cell the column is
    // 81, and the row changes only if another character follows.
    if (column > kColumns) {
      ++row;
      column = 1;
    }
    PaintGlyph(picture, row, column++, static_cast<std::uint8_t>(c), ink);
  }
}

TEST_F(TextTest, TheFitCheckStartsAnItemThatDoesNotFitOnTheNextRow) {
  struct Row {
    int column;
    std::size_t length;
    Position start;
  };
  // The cells left are 81 minus the column, so two at column 79. An item of 100 from column 5
  // moves to row 9 and runs on into row 10, but from column 1 it stays, as a new line would gain
  // nothing. Length 256 is the exception that moves even then.
  const Row rows[] = {
      {79, 3, {9, 1}},   // two cells left: to the next row
      {79, 2, {8, 79}},  // exactly fits
      {80, 1, {8, 80}}, {80, 2, {9, 1}},  {1, 80, {8, 1}},
      {5, 100, {9, 1}},                                      // longer than a row: from column 1, then wrapping
      {1, 100, {8, 1}}, {1, 255, {8, 1}}, {1, 256, {9, 1}},  // longer than 255: a new line even at column 1
  };
  for (const Row& row : rows) {
    // Each case starts on a blank screen, which is why it compares with a zeroed picture of its
    // own and not with `expected`.
    testing_host::InstallTestHost();
    testing_host::EnterGraphicsMode();
    std::string item;
    // The letters run through the alphabet, so text shifted by a single cell gives a different
    // picture.
    for (std::size_t i = 0; i < row.length; ++i) item += static_cast<char>('A' + i % 26);
    screen::LocateCursor(8, static_cast<std::int16_t>(row.column));
    screen::PrintText(item);
    Picture wanted{};
    PaintWrapped(wanted, row.start.row, row.start.column, item, 15);
    EXPECT_TRUE(PictureEquals(wanted, "fit_" + std::to_string(row.column) + "_" + std::to_string(row.length)));
  }
}

TEST_F(TextTest, TheFitCheckCountsNoCellsLeftWhileTheWrapIsPending) {
  screen::LocateCursor(3, 1);
  screen::WriteString(std::string(80, '-'));
  ASSERT_EQ(CursorNow(), (Position{3, 81}));
  // An empty item needs no cells and none are left, so it fits. The new line after it takes up the
  // pending wrap: the cursor goes to row 4, not 5.
  screen::PrintText("");  // fits: nothing to write, then a new line
  EXPECT_EQ(CursorNow(), (Position{4, 1}));

  screen::LocateCursor(5, 1);
  screen::WriteString(std::string(80, '-'));
  // B needs one cell and none is left, so the fit check starts a new line. That line also uses up
  // the wrap, which puts B on row 6 with no empty row between.
  screen::PrintText("B");
  PaintText(expected, 3, 1, std::string(80, '-'), kInk);
  PaintText(expected, 5, 1, std::string(80, '-'), kInk);
  PaintGlyph(expected, 6, 1, 'B', kInk);
  EXPECT_TRUE(PictureEquals(expected, "pending_fit"));
  EXPECT_EQ(CursorNow(), (Position{7, 1}));
}

TEST_F(TextTest, PrintingTheEmptyStringOnlyMovesToTheNextRow) {
  screen::LocateCursor(12, 40);
  screen::PrintText("");
  EXPECT_TRUE(PictureEquals(expected, "empty"));
  EXPECT_EQ(CursorNow(), (Position{13, 1}));
}

TEST_F(TextTest, PrintNumberWritesTheSignPositionTheDigitsAndOneBlank) {
  screen::LocateCursor(10, 56);
  // A number that is not negative has a blank where the minus sign would go, so 0 takes three
  // cells.
  screen::PrintNumber(std::int16_t{0});
  PaintText(expected, 10, 56, " 0 ", kInk);
  EXPECT_TRUE(PictureEquals(expected, "zero"));
  EXPECT_EQ(CursorNow(), (Position{11, 1}));

  screen::LocateCursor(11, 1);
  // The smallest 16-bit value is the edge case for the sign: its magnitude, 32768, does not fit in
  // the type.
  screen::PrintNumber(std::int16_t{-32768});
  PaintText(expected, 11, 1, "-32768 ", kInk);
  screen::LocateCursor(12, 1);
  // A float with a whole value prints without a decimal point or exponent.
  screen::PrintNumber(12.0f);
  PaintText(expected, 12, 1, " 12 ", kInk);
  EXPECT_TRUE(PictureEquals(expected, "numbers"));
}

TEST_F(TextTest, AShorterValueLeavesNoStaleDigitBehind) {
  screen::LocateCursor(10, 56);
  screen::PrintNumber(63.0f);
  screen::LocateCursor(10, 56);
  screen::PrintNumber(7.0f);
  // " 63 " covers columns 56 to 59 and " 7 " columns 56 to 58. The trailing blank of the 7 falls
  // on column 58 and wipes the 3; without it the row would read 73.
  PaintText(expected, 10, 56, " 7 ", kInk);
  PaintGlyph(expected, 10, 59, ' ', kInk);  // the trailing blank of " 63 "
  EXPECT_TRUE(PictureEquals(expected, "shrinking_value"));
}

TEST_F(TextTest, PrintNumberObeysTheFitCheck) {
  screen::LocateCursor(4, 78);
  screen::PrintNumber(std::int16_t{5});  // " 5 " fills the last three cells
  // The number's own blanks count as cells: 78 + 3 - 1 = 80 just fits. One column further right
  // the whole item moves to the next row, sign position included.
  PaintText(expected, 4, 78, " 5 ", kInk);
  screen::LocateCursor(4, 79);
  screen::PrintNumber(std::int16_t{6});  // " 6 " needs three cells, two are left
  PaintText(expected, 5, 1, " 6 ", kInk);
  EXPECT_TRUE(PictureEquals(expected, "number_fit"));
  EXPECT_EQ(CursorNow(), (Position{6, 1}));
}

TEST_F(TextTest, LocateCursorRefusesWhatLiesOutsideTheGridAndRowTwentyFiveUnderTheKeyLabels) {
  struct Row {
    std::int16_t row, column;
    bool keyLabels;
    bool accepted;
  };
  // Row 25 is refused only while the key labels are shown. A check of the low byte alone would let
  // 281 through as 256 + 25, so the whole 16-bit value has to be tested.
  const Row rows[] = {
      {1, 1, false, true},    {24, 80, false, true},  {25, 1, false, true},   {25, 80, false, true},
      {24, 1, true, true},    {25, 1, true, false},   {0, 1, false, false},   {26, 1, false, false},
      {1, 0, false, false},   {1, 81, false, false},  {-1, 1, false, false},  {1, -1, false, false},
      {256, 1, false, false}, {1, 256, false, false}, {255, 1, false, false}, {-32768, 1, false, false},
      {281, 1, false, false},  // 281 is 25 in its low byte
  };
  for (const Row& row : rows) {
    screen::Display().keyLabelLine = row.keyLabels;
    // A known position, put in place before each case, so that a refused call can be shown to
    // leave the cursor where it was.
    PlaceCursor(3, 7);
    // A refusal ends the call without a normal return. EndStateOf turns either outcome into a
    // number, with kReturned for the normal one.
    const int end = EndStateOf([&] { screen::LocateCursor(row.row, row.column); });
    if (row.accepted) {
      EXPECT_EQ(end, kReturned) << row.row << "," << row.column;
      EXPECT_EQ(CursorNow(), (Position{row.row, row.column}));
    } else {
      EXPECT_EQ(end, kIllegal) << row.row << "," << row.column;
      EXPECT_EQ(CursorNow(), (Position{3, 7})) << row.row << "," << row.column;
    }
  }
  EXPECT_TRUE(PictureEquals(expected, "locate_draws_nothing"));
}

// Each text row filled with its own attribute, so moves show.
void FillRowsWithTheirNumbers(Picture& picture) {
  // Attributes go up to 15, so the numbers repeat after 16 rows: row 17 looks like row 1.
  // Neighbouring rows always differ, which is enough to show a scroll by one.
  for (int row = 1; row <= kLastRow; ++row) FillTextRows(picture, row, row, static_cast<screen::Attribute>(row % 16));
}

TEST_F(TextTest, NewLineAtTheWindowBottomScrollsRowsOneToTwentyFourAndKeepsRowTwentyFive) {
  FillRowsWithTheirNumbers(screen::Display().picture);
  PlaceCursor(24, 17);
  screen::NewLine();
  // After the scroll a row shows the number of the one below it: row 23 holds 24 % 16 = 8. Row 24
  // comes in blank, and row 25 keeps its 9.
  for (int row = 1; row <= 23; ++row) FillTextRows(expected, row, row, static_cast<screen::Attribute>((row + 1) % 16));
  FillTextRows(expected, 24, 24, 0);
  FillTextRows(expected, 25, 25, 25 % 16);
  EXPECT_TRUE(PictureEquals(expected, "scroll"));
  EXPECT_EQ(CursorNow(), (Position{24, 1}));
}

TEST_F(TextTest, NewLineFromRowTwentyFiveGoesToTheWindowBottomAndScrolls) {
  FillRowsWithTheirNumbers(screen::Display().picture);
  PlaceCursor(25, 30);
  // There is no row 26 to go to. The cursor moves up to row 24 and the window scrolls, just as if
  // the new line had started there.
  screen::NewLine();
  for (int row = 1; row <= 23; ++row) FillTextRows(expected, row, row, static_cast<screen::Attribute>((row + 1) % 16));
  FillTextRows(expected, 24, 24, 0);
  FillTextRows(expected, 25, 25, 25 % 16);
  EXPECT_TRUE(PictureEquals(expected, "scroll_from_25"));
  EXPECT_EQ(CursorNow(), (Position{24, 1}));
}

TEST_F(TextTest, NewLineInsideTheWindowMovesDownWithoutDrawing) {
  // A pending wrap does not add a row of its own: from (1, 81) the cursor goes to row 2, not 3.
  PlaceCursor(1, 81);
  screen::NewLine();
  EXPECT_EQ(CursorNow(), (Position{2, 1}));
  // Row 23 is the last one a new line can leave without scrolling.
  PlaceCursor(23, 5);
  screen::NewLine();
  EXPECT_EQ(CursorNow(), (Position{24, 1}));
  EXPECT_TRUE(PictureEquals(expected, "plain_new_lines"));
}

TEST_F(TextTest, AFullRowFollowedByNewLineAdvancesOneRowNotTwo) {
  screen::LocateCursor(6, 1);
  // The 80th character leaves the wrap pending instead of moving down at once. The new line that
  // ends the item then takes it up, so no empty row appears after a full one.
  screen::PrintText(std::string(80, '#'));
  EXPECT_EQ(CursorNow(), (Position{7, 1}));
}

TEST_F(TextTest, WrappingOffTheBottomRowScrollsTheWindowOnce) {
  FillRowsWithTheirNumbers(screen::Display().picture);
  screen::LocateCursor(24, 1);
  screen::WriteString(std::string(80, 'm') + "Z");
  // The loop stops at 22 because row 23 now holds the m characters, moved up from row 24. The rows
  // are filled before the text is painted, as filling would wipe it.
  for (int row = 1; row <= 22; ++row) FillTextRows(expected, row, row, static_cast<screen::Attribute>((row + 1) % 16));
  FillTextRows(expected, 24, 24, 0);
  FillTextRows(expected, 25, 25, 25 % 16);
  PaintText(expected, 23, 1, std::string(80, 'm'), kInk);
  PaintGlyph(expected, 24, 1, 'Z', kInk);
  EXPECT_TRUE(PictureEquals(expected, "wrap_scroll"));
  EXPECT_EQ(CursorNow(), (Position{24, 2}));
}

TEST_F(TextTest, WritingOnRowTwentyFiveWrapsIntoTheWindowBottom) {
  FillRowsWithTheirNumbers(screen::Display().picture);
  screen::LocateCursor(25, 80);
  // p takes the last cell of row 25 and leaves the wrap pending; q makes it happen. The window
  // scrolls and q lands on row 24, while p stays, since row 25 is not part of the scroll.
  screen::WriteString("pq");
  for (int row = 1; row <= 23; ++row) FillTextRows(expected, row, row, static_cast<screen::Attribute>((row + 1) % 16));
  FillTextRows(expected, 24, 24, 0);
  FillTextRows(expected, 25, 25, 25 % 16);
  PaintGlyph(expected, 25, 80, 'p', kInk);
  PaintGlyph(expected, 24, 1, 'q', kInk);
  EXPECT_TRUE(PictureEquals(expected, "row_25_wrap"));
  EXPECT_EQ(CursorNow(), (Position{24, 2}));
}

TEST_F(TextTest, WriteStringAddsNoNewLineAndLeavesAFullRowPending) {
  screen::LocateCursor(2, 41);
  // 41 + 40 = 81: the last k is in column 80, and the cursor is left at the pending position.
  screen::WriteString(std::string(40, 'k'));
  EXPECT_EQ(CursorNow(), (Position{2, 81}));
  PaintText(expected, 2, 41, std::string(40, 'k'), kInk);
  EXPECT_TRUE(PictureEquals(expected, "pending"));
}

TEST_F(TextTest, AStringWithControlCodesGoesCharacterByCharacter) {
  screen::LocateCursor(3, 5);
  // A, the glyph of code 16 and B take columns 5 to 7. Code 29 steps back to 7, where C replaces
  // B, so the cursor ends in column 8. The literals are split because B and C are hex digits and
  // would be read as part of the escapes.
  screen::WriteString(std::string("A\x10") + "B\x1D" + "C");  // 29 steps back over the B
  // clang-format off
  PaintText(expected, 3, 5, "A\x10" "C", kInk);
  // clang-format on
  EXPECT_TRUE(PictureEquals(expected, "slow_path"));
  EXPECT_EQ(CursorNow(), (Position{3, 8}));
}

TEST_F(TextTest, AStringTooLongForTheRowGivesTheSamePixelsAsOneGlyphAtATime) {
  const std::string text = "The quick brown fox";
  screen::LocateCursor(9, 70);
  screen::WriteString(text);
  const Position afterString = CursorNow();
  // A copy, not a reference, because the display is filled again before the second run.
  const Picture byString = screen::Display().picture;

  // Picture and cursor go back to the same start for both runs, so any difference comes from the
  // way of writing.
  screen::Display().picture.fill(kOld);
  screen::LocateCursor(9, 70);
  for (char c : text) screen::WriteGlyph(static_cast<std::uint8_t>(c));
  EXPECT_TRUE(testing_picture::PicturesEqual(byString, screen::Display().picture, "string_vs_glyphs"));
  EXPECT_EQ(afterString, CursorNow());
  EXPECT_EQ(CursorNow(), (Position{10, 9}));
  // From column 70 there is room for 11 characters, "The quick b". The other 8 go to row 10 and
  // leave the cursor in column 9. WriteString makes no fit check; PrintText would have moved the
  // whole text to row 10.
  PaintText(expected, 9, 70, text.substr(0, 11), kInk);
  PaintText(expected, 10, 1, text.substr(11), kInk);
  EXPECT_TRUE(PictureEquals(expected, "long_string"));
}

}  // namespace
