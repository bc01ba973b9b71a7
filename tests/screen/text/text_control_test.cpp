// The control codes of WriteChar, the glyph-only WriteGlyph, and the
// console's teletype on the screen.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "screen/display/display.h"
#include "screen/text/text.h"
#include "support/picture_compare.h"
#include "support/test_host.h"
#include "support/text_picture.h"

using testing_picture::Picture;
using testing_picture::PictureEquals;
using namespace testing_text;

namespace {

// Adds nothing to the base fixture; the separate name gives these tests a suite of their own.
class TextControlTest : public TextPictureTest {};

TEST_F(TextControlTest, CodesBelowThirtyTwoWithoutAnActionAreDrawnAsGlyphs) {
  // Indexed by code. Code 8 is false: WriteChar draws it as a glyph, whereas ConsoleWrite takes it
  // as a backspace.
  const bool acted[32] = {false, false, false, false, false, false, false, true,   // 7
                          false, true,  true,  true,  true,  true,  false, false,  // 9..13
                          false, false, false, false, false, false, false, false,
                          false, false, false, false, true,  true,  true,  true};  // 28..31
  for (int code = 0; code < 32; ++code) {
    // Starting afresh for each code keeps the cursor move or cleared screen of one code from
    // reaching the next.
    testing_host::InstallTestHost();
    testing_host::EnterGraphicsMode();
    screen::Display().picture.fill(kOld);
    PlaceCursor(5, 40);
    screen::WriteChar(static_cast<std::uint8_t>(code));
    Picture drawn;
    drawn.fill(kOld);
    PaintGlyph(drawn, 5, 40, static_cast<std::uint8_t>(code), 15);
    // For an acting code this shows just that its glyph was not drawn. What the code does instead
    // is checked in the tests below.
    if (acted[code]) {
      EXPECT_FALSE(screen::Display().picture == drawn) << "code " << code << " was drawn";
    } else {
      EXPECT_TRUE(PictureEquals(drawn, "code_" + std::to_string(code)));
      EXPECT_EQ(CursorNow(), (Position{5, 41})) << "code " << code;
    }
  }
}

TEST_F(TextControlTest, WriteGlyphDrawsEveryCodeWhateverItIs) {
  PlaceCursor(7, 1);
  // The list mixes codes that WriteChar acts on with 16 and 17, which it draws. The loop below
  // must repeat it in the same order, since the column is counted along with it. Nine glyphs take
  // the cursor from column 1 to 10.
  for (int code : {7, 9, 10, 12, 13, 16, 17, 28, 31}) screen::WriteGlyph(static_cast<std::uint8_t>(code));
  int column = 1;
  for (int code : {7, 9, 10, 12, 13, 16, 17, 28, 31})
    PaintGlyph(expected, 7, column++, static_cast<std::uint8_t>(code), kInk);
  EXPECT_TRUE(PictureEquals(expected, "glyphs"));
  EXPECT_EQ(CursorNow(), (Position{7, 10}));
}

TEST_F(TextControlTest, TheTrianglesPrintAsOneCellEach) {
  screen::LocateCursor(10, 63);
  screen::PrintText("\x10");
  // The second triangle goes to the left of the first, so the picture also shows that printing
  // leaves the cells further right on the row alone.
  screen::LocateCursor(10, 51);
  screen::PrintText("\x11");
  PaintGlyph(expected, 10, 63, 16, kInk);
  PaintGlyph(expected, 10, 51, 17, kInk);
  EXPECT_TRUE(PictureEquals(expected, "triangles"));
  EXPECT_EQ(CursorNow(), (Position{11, 1}));
}

TEST_F(TextControlTest, TheBellSoundsAndNothingElseHappens) {
  PlaceCursor(4, 9);
  screen::WriteChar(7);
  screen::WriteString("\x07\x07");
  // One bell comes from WriteChar and two from the string, so a bell inside a string is acted on
  // as well.
  EXPECT_EQ(testing_host::CurrentTestHost().bells, 3);
  EXPECT_EQ(CursorNow(), (Position{4, 9}));
  EXPECT_TRUE(PictureEquals(expected, "bell"));
}

TEST_F(TextControlTest, TabWritesAtLeastOneBlankUpToTheNextStop) {
  struct Row {
    Position from;
    Position to;
  };
  // The stops are columns 9, 17 and so on up to 73, eight apart. On a stop the tab goes on to the
  // next one, so 9 leads to 17. After 73 there is no stop left in the row, and the blanks run
  // through column 80 to the pending position 81.
  const Row rows[] = {
      {{3, 1}, {3, 9}},   {{3, 8}, {3, 9}},   {{3, 9}, {3, 17}}, {{3, 70}, {3, 73}},
      {{3, 73}, {3, 81}}, {{3, 80}, {3, 81}}, {{3, 81}, {4, 9}},  // the pending wrap is taken first
  };
  for (const Row& row : rows) {
    screen::Display().picture.fill(kOld);
    Picture blanks;
    blanks.fill(kOld);
    PlaceCursor(row.from.row, row.from.column);
    screen::WriteChar(9);
    EXPECT_EQ(CursorNow(), row.to) << "from column " << row.from.column;
    // From column 81 the wrap comes first, so the blanks fill columns 1 to 8 of the next row.
    const int firstBlank = row.from.column == 81 ? 1 : row.from.column;
    for (int column = firstBlank; column < row.to.column; ++column) PaintGlyph(blanks, row.to.row, column, ' ', kInk);
    EXPECT_TRUE(PictureEquals(blanks, "tab_" + std::to_string(row.from.column)));
  }
}

// Either code is a full new line here, so the two in a row would move down twice. ConsoleWrite
// differs: there a return keeps the row and a feed keeps the column.
TEST_F(TextControlTest, LineFeedAndCarriageReturnBothStartANewLine) {
  for (std::uint8_t code : {std::uint8_t{10}, std::uint8_t{13}}) {
    PlaceCursor(6, 33);
    screen::WriteChar(code);
    EXPECT_EQ(CursorNow(), (Position{7, 1})) << "code " << int{code};
  }
  EXPECT_TRUE(PictureEquals(expected, "new_lines"));
}

TEST_F(TextControlTest, FormFeedClearsTheWindowAndRowTwentyFiveAndHomesTheCursor) {
  PlaceCursor(12, 30);
  screen::WriteChar(12);
  expected.fill(0);
  EXPECT_TRUE(PictureEquals(expected, "form_feed"));
  EXPECT_EQ(CursorNow(), (Position{1, 1}));

  // The picture is filled again so that the second form feed has something to clear. `expected` is
  // still all 0 from above, and the labels are painted on top of it.
  screen::Display().picture.fill(kOld);
  screen::Display().keyLabelLine = true;
  screen::WriteChar(12);
  // Labels are eight columns apart: key 1 is in column 1 and key 9 in 1 + 8 * 8 = 65. Ten has two
  // digits and is painted separately.
  for (int key = 1; key <= 9; ++key)
    PaintGlyph(expected, 25, 1 + (key - 1) * 8, static_cast<std::uint8_t>('0' + key), kInk);
  PaintText(expected, 25, 73, "10", kInk);
  EXPECT_TRUE(PictureEquals(expected, "form_feed_with_labels"));
}

TEST_F(TextControlTest, TheCursorMovesStayInsideTheWindow) {
  struct Row {
    std::uint8_t code;
    Position from;
    Position to;
  };
  // Code 11 homes the cursor, 28 goes right, 29 left, 30 up and 31 down. Sideways moves cross row
  // ends, (5, 80) to (6, 1), but stop at the window's first and last cells instead of scrolling.
  // On row 25 they stay within the row, and up and down do nothing. Moving up keeps a pending
  // column 81.
  const Row rows[] = {
      {11, {12, 30}, {1, 1}},   {11, {25, 30}, {1, 1}}, {28, {5, 10}, {5, 11}},   {28, {5, 79}, {5, 80}},
      {28, {5, 80}, {6, 1}},    {28, {5, 81}, {6, 1}},  {28, {24, 80}, {24, 80}}, {28, {24, 81}, {24, 81}},
      {28, {25, 80}, {25, 80}}, {28, {25, 5}, {25, 6}}, {29, {5, 10}, {5, 9}},    {29, {5, 81}, {5, 80}},
      {29, {5, 1}, {4, 80}},    {29, {1, 1}, {1, 1}},   {29, {25, 1}, {25, 1}},   {29, {25, 2}, {25, 1}},
      {30, {5, 10}, {4, 10}},   {30, {5, 81}, {4, 81}}, {30, {1, 10}, {1, 10}},   {30, {25, 10}, {25, 10}},
      {31, {5, 10}, {6, 10}},   {31, {23, 3}, {24, 3}}, {31, {24, 10}, {24, 10}}, {31, {25, 10}, {25, 10}},
  };
  for (const Row& row : rows) {
    PlaceCursor(row.from.row, row.from.column);
    screen::WriteChar(row.code);
    EXPECT_EQ(CursorNow(), row.to) << "code " << int{row.code} << " from (" << row.from.row << ", " << row.from.column
                                   << ")";
  }
  // One comparison after the loop is enough, because a pixel changed by any of the cases would
  // still be there.
  EXPECT_TRUE(PictureEquals(expected, "moves_draw_nothing"));
}

TEST_F(TextControlTest, ConsoleWriteIsATeletypeWithReturnFeedBellAndBackspace) {
  // Trace: a and b fill columns 10 and 11, the return leads to (3, 1) for c, and the feed to (4,
  // 2) for d. Two backspaces reach (4, 1), where e goes. The d stays, so a backspace moves without
  // erasing. The literal is split before e because a hex escape would take that letter as another
  // digit.
  PlaceCursor(3, 10);
  // clang-format off
  for (char c : std::string("ab\r" "c\n" "d\x08\x08" "e\x07")) screen::ConsoleWrite(static_cast<std::uint8_t>(c));
  // clang-format on
  PaintText(expected, 3, 10, "ab", kInk);
  PaintText(expected, 3, 1, "c", kInk);   // the return went back to column 1
  PaintGlyph(expected, 4, 2, 'd', kInk);  // the feed kept the column
  PaintGlyph(expected, 4, 1, 'e', kInk);  // two steps back from column 3
  EXPECT_TRUE(PictureEquals(expected, "teletype"));
  EXPECT_EQ(CursorNow(), (Position{4, 2}));
  EXPECT_EQ(testing_host::CurrentTestHost().bells, 1);
}

TEST_F(TextControlTest, ConsoleWriteWrapsScrollsAtTheBottomAndStopsBackspaceAtColumnOne) {
  PlaceCursor(24, 80);
  // Filling the last cell does not scroll by itself; the cursor waits at column 81 until something
  // more is written.
  screen::ConsoleWrite('x');
  EXPECT_EQ(CursorNow(), (Position{24, 81}));
  screen::ConsoleWrite('\n');  // the feed scrolls and keeps the pending column
  EXPECT_EQ(CursorNow(), (Position{24, 81}));
  screen::ConsoleWrite('y');  // wraps: another scroll
  EXPECT_EQ(CursorNow(), (Position{24, 2}));
  screen::ConsoleWrite(8);
  // The cursor is already in column 1 here, so this second backspace must neither move it nor go
  // back to row 23.
  screen::ConsoleWrite(8);
  EXPECT_EQ(CursorNow(), (Position{24, 1}));

  FillTextRows(expected, 23, 24, 0);  // two scrolls
  // The x was written on row 24 and moved up by both scrolls, the y came after them.
  PaintGlyph(expected, 22, 80, 'x', kInk);
  PaintGlyph(expected, 24, 1, 'y', kInk);
  EXPECT_TRUE(PictureEquals(expected, "teletype_scroll"));
}

TEST_F(TextControlTest, ConsoleWriteOnRowTwentyFiveFeedsIntoTheWindowBottom) {
  PlaceCursor(25, 7);
  screen::ConsoleWrite('\n');
  // The feed goes up to row 24, not down, and keeps column 7. The window scrolls to make room,
  // which leaves row 24 blank.
  EXPECT_EQ(CursorNow(), (Position{24, 7}));
  FillTextRows(expected, 24, 24, 0);
  EXPECT_TRUE(PictureEquals(expected, "teletype_row_25"));
}

}  // namespace
