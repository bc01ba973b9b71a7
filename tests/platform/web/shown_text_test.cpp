#include <gtest/gtest.h>

#include <string>

#include "screen/display/cells.h"
#include "screen/display/display.h"
#include "web/shown_text.h"

namespace {

class ShownText : public ::testing::Test {
 protected:
  void SetUp() override {
    screen::ResetDisplayForNewRun();
    screen::SetGraphicsMode(screen::kGraphicsMode);
  }
  void TearDown() override { screen::ResetDisplayForNewRun(); }
};

// Text drawn into the cells is read back as drawn, in any attribute, with the
// PC character set's pictures of control codes and its letters beyond ASCII.
TEST_F(ShownText, TextDrawnIntoCellsIsReadBack) {
  struct Case {
    int row, column, attribute;
    std::string codes;
    std::string read;
  };
  const Case cases[] = {
      {19, 1, 15, "Save image as:", "Save image as:"},
      {1, 1, 7, "File not found", "File not found"},
      {25, 3, 4, "gr\x81n \x01", "  grün ☺"},
      {12, 70, 9, "A.TVK     ", std::string(69, ' ') + "A.TVK"},
  };
  for (const Case& c : cases) {
    screen::SetForeground(static_cast<std::int16_t>(c.attribute));
    screen::DrawCells(c.row, c.column, c.codes);
    EXPECT_EQ(host::web::ShownRowText(screen::Display(), c.row), c.read) << c.codes;
  }
  EXPECT_EQ(host::web::ShownRowText(screen::Display(), 19, 4), "Save");
  EXPECT_EQ(host::web::ShownRowText(screen::Display(), 2), "");
  EXPECT_EQ(host::web::ShownRowText(screen::Display(), 26), "");
}

// Pixels that are no glyph in one colour read as blanks: the picture around
// the text, the cursor mark drawn over a letter.
TEST_F(ShownText, CellsThatHoldNoGlyphReadAsBlanks) {
  screen::SetForeground(15);
  screen::DrawCells(5, 1, "ab");
  screen::DrawCells(5, 4, "cd");
  screen::DisplayState& display = screen::Display();
  screen::PixelAt(display, 0, 4 * 14 + 13) = 3;  // a second colour in the cell of a
  for (int y = 0; y < 14; ++y) screen::PixelAt(display, 3 * 8 + 2, 4 * 14 + y) ^= 15;  // a bar over c
  EXPECT_EQ(host::web::ShownRowText(display, 5), " b  d");
}

TEST_F(ShownText, TheTextScreenIsReadFromItsCells) {
  screen::ResetDisplayForNewRun();
  ASSERT_EQ(screen::Display().kind, screen::ScreenKind::Text);
  screen::DrawCells(2, 2, "Hit any key");
  EXPECT_EQ(host::web::ShownRowText(screen::Display(), 2), " Hit any key");
}

}  // namespace
