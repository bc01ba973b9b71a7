/*
 * Drives the line prompt with queued keys and checks three results: the string returned, the
 * pixels drawn and the final cursor position. The PromptLine tests start from AtPromptRow, queue
 * their keys before the call and, where the picture matters, compare the screen with one built by
 * DrawBytes on a zeroed Picture. The keys must be in the host's queue first, because PromptLine
 * does not return until it has read an accepted line or a break. The rule that cuts one item out
 * of a typed line is also checked alone through TakeItem, which needs no host or screen.
 */
#include "screen/prompt/prompt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "runtime/errors.h"
#include "screen/display/character_set.h"
#include "screen/display/display.h"
#include "screen/prompt/line_editor.h"
#include "screen/text/text.h"
#include "support/end_state.h"
#include "support/picture_compare.h"
#include "support/test_host.h"

namespace {

using testing_picture::Picture;

constexpr screen::Attribute kForeground = 15;  // the text attribute of the graphics mode
constexpr int kPromptRow = 19;
constexpr std::string_view kRedo = "Redo from start";

// Row and column count from 1 and are turned into one running cell number, so text that passes
// column 80 goes on at the start of the next row. Row 19, column 1 is cell 1440, whose top pixel
// line is 1440 / 80 * 14 = 252. Nothing here scrolls or checks bounds, so callers pass the rows as
// they stand after any scrolling.
void DrawBytes(Picture& picture, int row, int column, std::string_view bytes) {
  int cell = (row - 1) * 80 + (column - 1);
  for (char c : bytes) {
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    const screen::Glyph& glyph = screen::kCharacterSet[static_cast<std::uint8_t>(c)];
    const int left = (cell % 80) * 8;
    const int top = (cell / 80) * 14;
    // Bit 0x80 is the leftmost pixel. Clear bits are written as 0 too, so a cell drawn twice holds
    // just the later glyph.
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x)
        testing_picture::At(picture, left + x, top + y) =
            (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) ? kForeground : 0;
    ++cell;
  }
}

// Calling this again inside a test starts over with a blank picture, which the zeroed expected
// pictures of the loops depend on. The reference it returns is for tests that set host fields or
// queue named keys.
testing_host::TestHost& AtPromptRow() {
  testing_host::TestHost& host = testing_host::InstallTestHost();
  testing_host::EnterGraphicsMode();
  screen::LocateCursor(kPromptRow, 1);
  return host;
}

void ExpectCursor(int row, int column) {
  EXPECT_EQ(screen::Display().cursor.row, row);
  EXPECT_EQ(screen::Display().cursor.column, column);
}

TEST(PromptLine, ThePromptIsShownUnchangedAndTypingStartsRightAfterIt) {
  for (std::string_view prompt : {"Load image as:", "Save image as:", "Save palette as:", "Load palette:"}) {
    SCOPED_TRACE(prompt);
    AtPromptRow();
    testing_host::TypeAhead("x\r");
    EXPECT_EQ(screen::PromptLine(prompt), "x");
    Picture expected{};
    DrawBytes(expected, kPromptRow, 1, prompt);
    // The typed text begins in the cell after the prompt, with no blank added: "Load palette:" has
    // 13 characters, so the x is in column 14.
    DrawBytes(expected, kPromptRow, static_cast<int>(prompt.size()) + 1, "x");
    EXPECT_TRUE(testing_picture::PictureEquals(expected, "prompt"));
    ExpectCursor(kPromptRow + 1, 1);
  }
}

TEST(PromptLine, EnterAtOnceGivesTheEmptyString) {
  AtPromptRow();
  testing_host::TypeAhead("\r");
  EXPECT_EQ(screen::PromptLine("Save image as:"), "");
  ExpectCursor(kPromptRow + 1, 1);
}

TEST(PromptLine, TheItemComesBackWithoutItsBlanksOrQuotes) {
  struct Row {
    std::string typed;
    std::string result;
  };
  // Blanks around the item go, but those inside quotes belong to it. The quotes also let a comma
  // through that would otherwise reject the line.
  const Row rows[] = {
      {"   Name.TVK   ", "Name.TVK"},
      {"\"a,b\"", "a,b"},
      {"  \" in quotes \"  ", " in quotes "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    AtPromptRow();
    testing_host::TypeAhead(row.typed + "\r");
    EXPECT_EQ(screen::PromptLine("Load palette:"), row.result);
  }
}

TEST(PromptLine, AfterAWrappedLineTheCursorIsBelowTheEditPosition) {
  // 66 characters fill row 19, the edit position is on row 20.
  AtPromptRow();
  // The prompt takes 14 columns and 14 + 66 = 80, so the last n is in column 80. Enter then moves
  // from row 20 to row 21.
  testing_host::TypeAhead(std::string(66, 'n') + "\r");
  EXPECT_EQ(screen::PromptLine("Load image as:"), std::string(66, 'n'));
  ExpectCursor(kPromptRow + 2, 1);

  // With the edit position moved back to row 19, output goes on over row 20.
  AtPromptRow();
  // 14 + 70 = 84, so four characters spill onto row 20. Home moves the edit position without
  // shortening the line: Enter still returns all 70.
  testing_host::TypeAhead(std::string(70, 'n'));
  testing_host::CurrentTestHost().typeAhead.push_back(host::NamedKeyOf(host::NamedKey::Home));
  testing_host::TypeAhead("\r");
  EXPECT_EQ(screen::PromptLine("Load image as:"), std::string(70, 'n'));
  ExpectCursor(kPromptRow + 1, 1);
}

TEST(PromptLine, ARejectedLineSaysRedoFromStartAndAsksAgainBelow) {
  AtPromptRow();
  // The unquoted comma makes the first line more than one item. Both answers are queued up front
  // because the second question is asked within the same call.
  testing_host::TypeAhead("a,b\rok\r");
  EXPECT_EQ(screen::PromptLine("Load image as:"), "ok");
  Picture expected{};
  DrawBytes(expected, 19, 1, "Load image as:a,b");
  DrawBytes(expected, 21, 1, kRedo);  // row 20 stays empty
  DrawBytes(expected, 22, 1, "Load image as:ok");
  EXPECT_TRUE(testing_picture::PictureEquals(expected, "redo"));
  ExpectCursor(23, 1);
}

TEST(PromptLine, ASecondRejectionScrollsTheWindow) {
  AtPromptRow();
  testing_host::TypeAhead("a,b\rc,d\rok\r");
  EXPECT_EQ(screen::PromptLine("Load image as:"), "ok");
  // The message lands on row 24 and the new line after it scrolls once; the
  // line accepted on row 24 scrolls once more.
  Picture expected{};
  // Before any scrolling the texts stand on rows 19, 21, 22 and 24. Two scrolls take them to 17,
  // 19, 20 and 22. The last prompt is written on row 24 after the first scroll, so it moves up
  // once, to row 23.
  DrawBytes(expected, 17, 1, "Load image as:a,b");
  DrawBytes(expected, 19, 1, kRedo);
  DrawBytes(expected, 20, 1, "Load image as:c,d");
  DrawBytes(expected, 22, 1, kRedo);
  DrawBytes(expected, 23, 1, "Load image as:ok");
  EXPECT_TRUE(testing_picture::PictureEquals(expected, "redo_scrolled"));
  ExpectCursor(24, 1);
}

TEST(PromptLine, BreakWritesTheReportRightAfterTheTypedText) {
  testing_host::TestHost& host = AtPromptRow();
  // With this set the report also reaches the picture, at the cursor, so its position can be
  // checked as well as its text.
  host.consoleIsScreen = true;
  testing_host::TypeAhead("ab");
  // Home puts the edit position on the a. A report written there would cover "ab", so the expected
  // picture shows that the cursor goes to the end of the text first.
  host.typeAhead.push_back(host::NamedKeyOf(host::NamedKey::Home));
  host.typeAhead.push_back(host::CharacterKey(3));  // Ctrl-C
  // These keys wait behind the break and must be thrown away with it, which the empty queue below
  // confirms.
  testing_host::TypeAhead("more");
  EXPECT_EQ(testing_end::EndStateOf([] { screen::PromptLine("Save image as:"); }), runtime::kBreakEndState);
  EXPECT_TRUE(host.typeAhead.empty());
  EXPECT_EQ(host.console, "*Break*");
  Picture expected{};
  DrawBytes(expected, kPromptRow, 1, "Save image as:ab*Break*");
  EXPECT_TRUE(testing_picture::PictureEquals(expected, "break"));
}

// An empty string and no value are different answers: a blank line is accepted as "", while
// std::nullopt means that the line has to be asked for again.
TEST(TakeItem, TakesExactlyOneStringItem) {
  struct Row {
    std::string line;
    std::optional<std::string> item;  // nothing: the line is rejected
  };
  // Blanks, tabs and line feeds are skipped before an item and after a closing quote, but an
  // unquoted item loses just its trailing blanks, so "a\t" keeps its tab. A quote is special only
  // as the first character of the item; in ab"c it is plain text.
  const Row rows[] = {
      {"", ""},
      {"     ", ""},
      {"name", "name"},
      {"MixedCase.Tvk", "MixedCase.Tvk"},
      {" \t\n name  ", "name"},
      {"a b  ", "a b"},
      {"a\t", "a\t"},              // only blanks are cut at the end
      {"ab\"c", "ab\"c"},          // a quote inside an unquoted item
      {"\xE9t\xE9", "\xE9t\xE9"},  // bytes are kept as they are
      {"a,b", std::nullopt},
      {",", std::nullopt},
      {"name ,", std::nullopt},
      {"\"a,b\"", "a,b"},
      {"\"\"", ""},
      {" \"a b \" \t\n", "a b "},
      {"\"open", "open"},  // no closing quote: up to the end
      {"\"open, still", "open, still"},
      {"\"ab\"c", std::nullopt},  // text after the closing quote
      {"\"ab\",", std::nullopt},
      {"\"ab\" \"c\"", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(screen::TakeItem(row.line), row.item);
  }
}

}  // namespace
