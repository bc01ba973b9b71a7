/*
 * Drives screen::LineEditor with scripted keys and checks the line it returns, the cursor, the
 * bells and the picture on the screen. StartPrompt installs the test host, enters graphics mode
 * and writes the prompt, so it runs before keys are queued and before the editor is called.
 * TypeAhead queues keys that are already waiting, TypeLater keys that come one at a time; the
 * editor then runs until Enter, a break or the end of the keys. Expected pictures are built
 * without the editor, by drawing glyphs of the character set into a Picture.
 */
#include "screen/prompt/line_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "runtime/errors.h"
#include "screen/display/character_set.h"
#include "screen/display/display.h"
#include "screen/text/text.h"
#include "support/end_state.h"
#include "support/picture_compare.h"
#include "support/test_host.h"

namespace {

using host::Key;
using host::NamedKey;
using testing_picture::Picture;

constexpr screen::Attribute kForeground = 15;  // the text attribute of the graphics mode
constexpr std::string_view kPrompt = "Load image as:";
constexpr int kPromptRow = 19;
// The prompt has 14 characters and starts in column 1, hence 15. A prompt of another length
// changes this value and the 66 bytes that fill a row in the tests below.
constexpr int kLineColumn = 15;  // the first cell after the prompt
constexpr std::uint8_t kFullBlock = 219;
constexpr std::uint8_t kLowerHalfBlock = 220;

// The cast keeps bytes of 128 and up as codes 128 to 255 where char is signed: '\xFF' becomes 255.
Key Ch(char c) { return host::CharacterKey(static_cast<std::uint8_t>(c)); }
Key Code(int code) { return host::CharacterKey(static_cast<std::uint8_t>(code)); }
// The low five bits give the control code: 'C' is 0x43 and becomes 3, ']' is 0x5D and becomes 29.
Key Ctrl(char c) { return host::CharacterKey(static_cast<std::uint8_t>(c & 0x1F)); }
Key Named(NamedKey name, std::uint8_t number = 0) { return host::NamedKeyOf(name, number); }
// The kind matters to the editor: 224 typed this way leaves the line alone, while the character
// 224 is inserted.
Key AltKeypad(int code) { return {host::KeyKind::AltKeypad, static_cast<std::uint8_t>(code), 0}; }
const Key kEnter = Code(13);
const Key kCtrlBreak{host::KeyKind::Break, 0, 0};

std::vector<Key> Chars(std::string_view text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(Ch(c));
  return keys;
}

// Chains runs of keys. A bare braced list cannot stand to the right of +, so the tests spell out
// std::vector<Key>{...}.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The glyph of code replaces the whole cell.
void DrawCell(Picture& picture, int row, int column, std::uint8_t code) {
  // Rows and columns count from 1 and a cell is 8 by 14 pixels, so row 19, column 15 starts at x =
  // 112, y = 252. Bit 0x80 is the leftmost pixel. Clear bits write 0, so nothing drawn there
  // earlier shows through.
  const screen::Glyph& glyph = screen::kCharacterSet[code];
  for (int y = 0; y < screen::kCellHeight; ++y)
    for (int x = 0; x < screen::kCellWidth; ++x)
      testing_picture::At(picture, (column - 1) * 8 + x, (row - 1) * 14 + y) =
          (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) ? kForeground : 0;
}

// Bytes cell after cell from (row, column), wrapping after column 80.
void DrawBytes(Picture& picture, int row, int column, std::string_view bytes) {
  // Cells are numbered from 0 across the rows: row 19, column 15 is 18 * 80 + 14 = 1454, and 66
  // bytes later cell 1520 is row 20, column 1.
  int cell = (row - 1) * 80 + (column - 1);
  for (char c : bytes) {
    DrawCell(picture, cell / 80 + 1, cell % 80 + 1, static_cast<std::uint8_t>(c));
    ++cell;
  }
}

// Flips the pixels that are set in the mark's glyph and leaves the rest, so under a full block
// foreground turns to 0 and background to 15. The cell must be drawn before the mark, because
// DrawCell overwrites it.
void XorMark(Picture& picture, int row, int column, std::uint8_t mark) {
  const screen::Glyph& glyph = screen::kCharacterSet[mark];
  for (int y = 0; y < screen::kCellHeight; ++y)
    for (int x = 0; x < screen::kCellWidth; ++x)
      if (glyph[static_cast<std::size_t>(y)] & (0x80 >> x))
        testing_picture::At(picture, (column - 1) * 8 + x, (row - 1) * 14 + y) ^= kForeground;
}

// The cleared screen with the prompt at row 19 and the line after it.
Picture PromptWithLine(std::string_view line) {
  // The empty braces zero the picture, and 0 is the background that DrawCell writes.
  Picture picture{};
  DrawBytes(picture, kPromptRow, 1, kPrompt);
  DrawBytes(picture, kPromptRow, kLineColumn, line);
  return picture;
}

// The graphics screen with the prompt written at row 19, column 1.
testing_host::TestHost& StartPrompt(int row = kPromptRow) {
  testing_host::TestHost& host = testing_host::InstallTestHost();
  testing_host::EnterGraphicsMode();
  screen::LocateCursor(static_cast<std::int16_t>(row), 1);
  // Leaves the cursor right behind the prompt, which is where the editor begins its line.
  screen::WriteString(kPrompt);
  return host;
}

// Characters waiting here reach the editor in batches of up to 16, which matters near the length
// limit. Keys are appended to the current host's queue, so this has to follow StartPrompt.
void TypeAhead(const std::vector<Key>& keys) {
  auto& queue = testing_host::CurrentTestHost().typeAhead;
  queue.insert(queue.end(), keys.begin(), keys.end());
}

// Each character from here is handled alone, so the editor waits between keys and no batches form.
void TypeLater(const std::vector<Key>& keys) {
  auto& queue = testing_host::CurrentTestHost().laterKeys;
  queue.insert(queue.end(), keys.begin(), keys.end());
}

// Runs the editor until the keys run out, so that it is left waiting for the
// next key with its mark on the screen.
void RunUntilWaiting() {
  // Without Enter the editor does not return a line. EndStateOf gives the state it ended with: 0
  // when the keys run out, runtime::kBreakEndState after a break.
  EXPECT_EQ(testing_end::EndStateOf([] { screen::LineEditor(); }), 0);
}

void ExpectCursor(int row, int column) {
  EXPECT_EQ(screen::Display().cursor.row, row);
  EXPECT_EQ(screen::Display().cursor.column, column);
}

// Every row of the key table, pressed on the line "ab cd" with the edit
// position before "c" and insert mode on. A "Z" typed afterwards shows both
// the edit position and the mode the key left.
TEST(LineEditorKeys, EachKeyActsSwitchesInsertOffOrRingsAsItsRowSays) {
  // What one key leaves behind: line is the text before the Z is typed, position the edit offset
  // counted from 0, insertMode the mode afterwards, and bells the count for the whole run.
  struct Row {
    std::string name;
    Key key;
    std::string line;
    int position;
    bool insertMode;
    int bells;
  };
  const std::string start = "ab cd";
  // Cursor moves, Esc and Ctrl-End switch insert mode off, while Backspace, Del and Tab keep it.
  // Tab goes from offset 3 to the stop at 8 by inserting five blanks. The literal "\xC8" "cd" is
  // split because c and d would otherwise be read as further hex digits of the escape.
  std::vector<Row> rows = {
      // clang-format off
      {"Backspace", Code(8), "abcd", 2, true, 0},
      {"Del", Named(NamedKey::Del), "ab d", 3, true, 0},
      {"Left", Named(NamedKey::Left), start, 2, false, 0},
      {"Ctrl-]", Ctrl(']'), start, 2, false, 0},
      {"Right", Named(NamedKey::Right), start, 4, false, 0},
      {"Ctrl-\\", Ctrl('\\'), start, 4, false, 0},
      {"Home", Named(NamedKey::Home), start, 0, false, 0},
      {"Ctrl-K", Ctrl('K'), start, 0, false, 0},
      {"End", Named(NamedKey::End), start, 5, false, 0},
      {"Ctrl-N", Ctrl('N'), start, 5, false, 0},
      {"Ctrl-Left", Named(NamedKey::CtrlLeft), start, 0, false, 0},
      {"Ctrl-B", Ctrl('B'), start, 0, false, 0},
      {"Ctrl-Right", Named(NamedKey::CtrlRight), start, 5, false, 0},
      {"Ctrl-F", Ctrl('F'), start, 5, false, 0},
      {"Ctrl-End", Named(NamedKey::CtrlEnd), "ab ", 3, false, 0},
      {"Ctrl-E", Ctrl('E'), "ab ", 3, false, 0},
      {"Esc", Code(27), "", 0, false, 0},
      {"Ctrl-U", Ctrl('U'), "", 0, false, 0},
      {"Ins", Named(NamedKey::Ins), start, 3, false, 0},
      {"Ctrl-R", Ctrl('R'), start, 3, false, 0},
      {"Tab", Code(9), "ab      cd", 8, true, 0},
      {"Ctrl-T", Ctrl('T'), start, 3, true, 0},
      {"Ctrl-J", Ctrl('J'), start, 3, false, 0},
      {"F1", Named(NamedKey::Function, 1), start, 3, true, 0},
      {"F12", Named(NamedKey::Function, 12), start, 3, true, 0},
      {"Keypad 5", Named(NamedKey::Keypad5), start, 3, true, 0},
      {"code 253", Code(253), start, 3, true, 0},
      {"Alt 253", AltKeypad(253), start, 3, true, 0},
      {"Alt 224", AltKeypad(224), start, 3, true, 0},
      {"Alt 240", AltKeypad(240), start, 3, true, 0},
      {"Alt 65", AltKeypad(65), "ab Acd", 4, true, 0},
      {"Alt 200", AltKeypad(200), "ab \xC8" "cd", 4, true, 0},
      // clang-format on
  };
  // These keys ring once and change nothing else, so their rows are completed below with the same
  // line, position and mode.
  const std::vector<std::pair<std::string, Key>> ringing = {
      {"Up", Named(NamedKey::Up)},
      {"Down", Named(NamedKey::Down)},
      {"PgUp", Named(NamedKey::PgUp)},
      {"PgDn", Named(NamedKey::PgDn)},
      {"Ctrl-Home", Named(NamedKey::CtrlHome)},
      {"Ctrl-PgUp", Named(NamedKey::CtrlPgUp)},
      {"Ctrl-PgDn", Named(NamedKey::CtrlPgDn)},
      {"Shift-Tab", Named(NamedKey::ShiftTab)},
      {"Ctrl-PrtSc", Named(NamedKey::CtrlPrtSc)},
      {"Ctrl-2", Named(NamedKey::Ctrl2)},
      {"Ctrl-G", Ctrl('G')},
      {"Ctrl-L", Ctrl('L')},
      {"Ctrl-^", Ctrl('^')},
      {"Ctrl-_", Ctrl('_')},
      {"Alt-Q", Named(NamedKey::AltLetter, 'Q')},
      {"Alt-3", Named(NamedKey::AltDigit, '3')},
      {"Alt--", Named(NamedKey::AltMinus)},
      {"Alt-=", Named(NamedKey::AltEquals)},
      {"Shift-F1", Named(NamedKey::ShiftFunction, 1)},
      {"Ctrl-F5", Named(NamedKey::CtrlFunction, 5)},
      {"Alt-F12", Named(NamedKey::AltFunction, 12)},
  };
  for (const auto& [name, key] : ringing) rows.push_back({name, key, start, 3, true, 1});
  // These codes enter the line as characters, even those below 32. Each goes in before the c and
  // moves the edit position from 3 to 4.
  for (int code : {1, 4, 15, 16, 17, 19, 22, 23, 24, 25, 26, 32, 127, 224, 255}) {
    std::string line = start;
    line.insert(3, 1, static_cast<char>(code));
    rows.push_back({"character " + std::to_string(code), Code(code), line, 4, true, 0});
  }

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing_host::TestHost& host = StartPrompt();
    // Typing leaves the edit position at 5 and two Lefts bring it to 3. Ins has to come after
    // them, because Left switches insert mode off.
    TypeAhead(Chars(start) + std::vector<Key>{Named(NamedKey::Left), Named(NamedKey::Left), Named(NamedKey::Ins),
                                              row.key, Ch('Z'), kEnter});
    std::string expected = row.line;
    const auto at = static_cast<std::size_t>(row.position);
    // Works out where the Z lands. Del leaves "ab d" at 3 in insert mode, giving "ab Zd"; Left
    // leaves "ab cd" at 2 in overwrite mode, so the blank is replaced, giving "abZcd". After End
    // there is no byte to replace and the Z is appended.
    if (row.insertMode)
      expected.insert(at, 1, 'Z');
    else if (at < expected.size())
      expected[at] = 'Z';
    else
      expected += 'Z';
    EXPECT_EQ(screen::LineEditor(), expected);
    // The added 1 is the Z, which moved the edit position one further.
    ExpectCursor(kPromptRow, kLineColumn + row.position + 1);
    EXPECT_EQ(host.bells, row.bells);
  }
}

TEST(LineEditorKeys, EnterReturnsTheLineAndLeavesTheCursorOnTheEditPosition) {
  StartPrompt();
  // Home and Right put the edit position at offset 1, yet Enter returns the whole line and does
  // not cut it there.
  TypeAhead(Chars("name.tvk") + std::vector<Key>{Named(NamedKey::Home), Named(NamedKey::Right), kEnter});
  EXPECT_EQ(screen::LineEditor(), "name.tvk");
  ExpectCursor(kPromptRow, kLineColumn + 1);
}

TEST(LineEditorKeys, BackspaceAtTheStartRemovesTheFirstByteAndOnAnEmptyLineNothing) {
  testing_host::TestHost& host = StartPrompt();
  // At offset 0 there is no byte to the left, so Backspace takes the one at the edit position, the
  // a, and stays in column 15.
  TypeAhead(Chars("abc") + std::vector<Key>{Named(NamedKey::Home), Code(8), kEnter});
  EXPECT_EQ(screen::LineEditor(), "bc");
  ExpectCursor(kPromptRow, kLineColumn);

  StartPrompt();
  // With no byte to remove, Backspace and Del do nothing and do not ring.
  TypeAhead({Code(8), Code(8), Named(NamedKey::Del), kEnter});
  EXPECT_EQ(screen::LineEditor(), "");
  ExpectCursor(kPromptRow, kLineColumn);
  EXPECT_EQ(host.bells, 0);
}

TEST(LineEditorKeys, RightAtTheEndGrowsTheLineByABlank) {
  StartPrompt();
  TypeAhead(Chars("ab") + std::vector<Key>{Named(NamedKey::Right), Ctrl('\\'), Ch('c'), kEnter});
  EXPECT_EQ(screen::LineEditor(), "ab  c");
}

TEST(LineEditorKeys, OverwriteReplacesAndLengthensInsertShiftsTheRest) {
  StartPrompt();
  // From offset 1, X, Y and Z replace b, c and d; the W finds no byte left to replace and
  // lengthens the line.
  TypeAhead(Chars("abcd") + std::vector<Key>{Named(NamedKey::Home), Named(NamedKey::Right)} + Chars("XYZW") +
            std::vector<Key>{kEnter});
  EXPECT_EQ(screen::LineEditor(), "aXYZW");

  StartPrompt();
  TypeAhead(Chars("abcd") + std::vector<Key>{Named(NamedKey::Home), Named(NamedKey::Right), Named(NamedKey::Ins)} +
            Chars("XY") + std::vector<Key>{kEnter});
  EXPECT_EQ(screen::LineEditor(), "aXYbcd");
}

TEST(LineEditorKeys, WordMovesPassSeparatorsAndWords) {
  // Words are runs of 0-9, A-Z and a-z: "ab", "cd", "ef9", "g".
  const std::string line = "ab  cd-ef9 g";
  struct Row {
    int from;
    Key key;
    int to;
  };
  const Key left = Named(NamedKey::CtrlLeft);
  const Key right = Named(NamedKey::CtrlRight);
  // The words start at offsets 0, 4, 7 and 11, and the line ends at 12. Left goes to the start of
  // the current word, 5 to 4, or from a start to the word before, 7 to 4. Right goes to the next
  // start, 2 to 4, or from the last word to the end, 11 to 12.
  const Row rows[] = {
      {12, left, 11}, {11, left, 7}, {7, left, 4},  {5, left, 4},   {4, left, 0},    {1, left, 0},    {0, left, 0},
      {0, right, 4},  {2, right, 4}, {5, right, 7}, {7, right, 11}, {11, right, 12}, {12, right, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "from " << row.from << (row.key.code == left.code ? " left" : " right"));
    StartPrompt();
    std::vector<Key> keys = Chars(line) + std::vector<Key>{Named(NamedKey::Home)};
    // With from at most 12, the presses stop at the end of the line; one more Right would add a
    // blank and change the returned line.
    for (int i = 0; i < row.from; ++i) keys.push_back(Named(NamedKey::Right));
    TypeAhead(keys + std::vector<Key>{row.key, kEnter});
    EXPECT_EQ(screen::LineEditor(), line);
    ExpectCursor(kPromptRow, kLineColumn + row.to);
  }

  // Only separators before p: the word move goes to the first byte.
  StartPrompt();
  // The first move goes from 4 to the start of "ab" at 2; the second finds blanks alone and goes
  // to 0.
  TypeAhead(Chars("  ab") + std::vector<Key>{Named(NamedKey::CtrlLeft), Named(NamedKey::CtrlLeft), kEnter});
  EXPECT_EQ(screen::LineEditor(), "  ab");
  ExpectCursor(kPromptRow, kLineColumn);
}

TEST(LineEditorKeys, TabStopsCountFromTheLinesFirstByte) {
  // The line starts in column 15, so screen stops would differ.
  StartPrompt();
  // Stops lie at multiples of 8: the tabs go from 3 to 8, from 9 to 16 and, already on a stop,
  // from 16 to 24.
  TypeAhead(Chars("abc") + std::vector<Key>{Code(9), Ch('d'), Code(9), Code(9), kEnter});
  EXPECT_EQ(screen::LineEditor(), "abc     d               ");

  // Overwrite mode: the blanks replace bytes.
  StartPrompt();
  // Six blanks replace offsets 2 to 7, so i and j stay where they were and the length stays 10.
  TypeAhead(Chars("abcdefghij") +
            std::vector<Key>{Named(NamedKey::Home), Named(NamedKey::Right), Named(NamedKey::Right), Code(9), kEnter});
  EXPECT_EQ(screen::LineEditor(), "ab      ij");
  ExpectCursor(kPromptRow, kLineColumn + 8);
}

TEST(LineEditorLimit, TheByteAfterTheTwoHundredFiftyFifthRingsAndIsDropped) {
  testing_host::TestHost& host = StartPrompt();
  const std::string full(255, 'x');
  TypeAhead(Chars(full));
  // The y comes later so that it is handled alone. 255 bytes make 15 batches of 16 and one of 15;
  // a y already waiting would join that last batch, which would then pass the limit and be dropped
  // whole.
  TypeLater({Ch('y'), kEnter});
  EXPECT_EQ(screen::LineEditor(), full);
  EXPECT_EQ(host.bells, 1);

  // Overwriting inside a full line is still allowed.
  StartPrompt();
  // Replacing a byte adds no length, so the limit does not apply and no bell rings.
  TypeAhead(Chars(full) + std::vector<Key>{Named(NamedKey::Home), Ch('y'), kEnter});
  EXPECT_EQ(screen::LineEditor(), "y" + full.substr(1));
  EXPECT_EQ(testing_host::CurrentTestHost().bells, 0);
}

TEST(LineEditorLimit, ABatchThatWouldOverflowIsDroppedWhole) {
  // 260 characters waiting form batches of 16: the sixteenth batch (bytes 241
  // to 256) does not fit and goes whole; the last 4 characters then fit.
  testing_host::TestHost& host = StartPrompt();
  std::string typed;
  for (int i = 0; i < 260; ++i) typed += static_cast<char>('a' + i % 26);
  TypeAhead(Chars(typed) + std::vector<Key>{kEnter});
  // 240 bytes and the last 4 make 244. The dropped batch rings once, not once for each of its 16
  // bytes.
  EXPECT_EQ(screen::LineEditor(), typed.substr(0, 240) + typed.substr(256));
  EXPECT_EQ(host.bells, 1);

  // Typed one at a time, the same keys are taken up to the limit.
  StartPrompt();
  // Every character is checked alone here, so 255 fit and each of the other five rings.
  TypeLater(Chars(typed) + std::vector<Key>{kEnter});
  EXPECT_EQ(screen::LineEditor(), typed.substr(0, 255));
  EXPECT_EQ(testing_host::CurrentTestHost().bells, 5);

  // Insert mode: 250 bytes and a batch of 10 inserted at the start.
  StartPrompt();
  // 250 + 10 passes 255, so none of the digits is kept, although five of them would have fitted.
  TypeAhead(Chars(std::string(250, 'x')) + std::vector<Key>{Named(NamedKey::Home), Named(NamedKey::Ins)} +
            Chars("0123456789") + std::vector<Key>{kEnter});
  EXPECT_EQ(screen::LineEditor(), std::string(250, 'x'));
  EXPECT_EQ(testing_host::CurrentTestHost().bells, 1);

  // A tab that would pass the limit is dropped whole too.
  StartPrompt();
  // From 250 the next stop is 256, one past the limit, so not even the five blanks that would fit
  // are added.
  TypeAhead(Chars(std::string(250, 'x')) + std::vector<Key>{Code(9), kEnter});
  EXPECT_EQ(screen::LineEditor(), std::string(250, 'x'));
  EXPECT_EQ(testing_host::CurrentTestHost().bells, 1);
}

TEST(LineEditorBreak, MovesToTheEndThenEndsTheProgramAfterDiscardingTypeAhead) {
  // Ctrl-C arrives as the character code 3 and Ctrl-Break as a key of its own kind; both have to
  // end the program in the same way.
  for (const Key breakKey : {Ctrl('C'), kCtrlBreak}) {
    SCOPED_TRACE(breakKey.kind == host::KeyKind::Break ? "Ctrl-Break" : "Ctrl-C");
    testing_host::TestHost& host = StartPrompt();
    // The x overwrites the a and leaves the edit position at 1. The break has to move it to the
    // end, column 18, before the report, and the zz still waiting must be thrown away.
    TypeAhead(Chars("abc") + std::vector<Key>{Named(NamedKey::Home), Ch('x'), breakKey} + Chars("zz"));
    EXPECT_EQ(testing_end::EndStateOf([] { screen::LineEditor(); }), runtime::kBreakEndState);
    EXPECT_TRUE(host.typeAhead.empty());
    EXPECT_EQ(host.console, "*Break*");
    // The report went to the cursor, just after the typed text; no mark is left.
    ExpectCursor(kPromptRow, kLineColumn + 3);
    EXPECT_TRUE(testing_picture::PictureEquals(PromptWithLine("xbc"), "break"));
  }
}

TEST(LineEditorScreen, TypingStartsInTheCellAfterThePromptAndShowsEveryByteAsItsGlyph) {
  StartPrompt();
  // Bytes 1, 16, 127 and 255 must each fill one cell with their glyph instead of acting as control
  // characters when shown.
  const std::string line = "a\x01\x10\x7F\xFF";
  TypeAhead(Chars(line) + std::vector<Key>{kEnter});
  EXPECT_EQ(screen::LineEditor(), line);
  EXPECT_TRUE(testing_picture::PictureEquals(PromptWithLine(line), "echo"));
  ExpectCursor(kPromptRow, kLineColumn + 5);
}

TEST(LineEditorScreen, TheMarkIsAFullBlockInOverwriteAndALowerHalfBlockInInsert) {
  StartPrompt();
  TypeAhead(Chars("ab"));
  RunUntilWaiting();
  Picture expected = PromptWithLine("ab");
  XorMark(expected, kPromptRow, kLineColumn + 2, kFullBlock);
  EXPECT_TRUE(testing_picture::PictureEquals(expected, "mark_overwrite"));

  // Over a byte in insert mode the mark is combined with the byte's glyph.
  StartPrompt();
  TypeAhead(Chars("ab") + std::vector<Key>{Named(NamedKey::Left), Named(NamedKey::Ins)});
  RunUntilWaiting();
  expected = PromptWithLine("ab");
  // Left moves the edit position back to the b at offset 1, column 16, so the mark overlaps its
  // glyph.
  XorMark(expected, kPromptRow, kLineColumn + 1, kLowerHalfBlock);
  EXPECT_TRUE(testing_picture::PictureEquals(expected, "mark_insert"));

  // The mark does not change what the line's cells show once it is taken away.
  StartPrompt();
  // Keys that come one at a time make the editor wait in both modes, over a blank and over a byte,
  // so a mark that was not fully taken away would show in the final picture.
  TypeLater(Chars("ab") +
            std::vector<Key>{Named(NamedKey::Left), Named(NamedKey::Ins), Ch('c'), Named(NamedKey::Ins), kEnter});
  EXPECT_EQ(screen::LineEditor(), "acb");
  EXPECT_TRUE(testing_picture::PictureEquals(PromptWithLine("acb"), "mark_gone"));
}

TEST(LineEditorScreen, ALineThatShrinksIsFollowedByBlanks) {
  StartPrompt();
  // Home and Del leave "bcdef", then Right and Backspace remove the b. The two cells behind "cdef"
  // have to be blanked.
  TypeAhead(Chars("abcdef") +
            std::vector<Key>{Named(NamedKey::Home), Named(NamedKey::Del), Named(NamedKey::Right), Code(8), kEnter});
  EXPECT_EQ(screen::LineEditor(), "cdef");
  EXPECT_TRUE(testing_picture::PictureEquals(PromptWithLine("cdef"), "shrink"));

  // At offset 0 both keys empty the line: Esc clears all of it, Ctrl-End everything from the edit
  // position on.
  for (const Key key : {Code(27), Named(NamedKey::CtrlEnd)}) {
    StartPrompt();
    TypeAhead(Chars("abcdef") + std::vector<Key>{Named(NamedKey::Home), key, kEnter});
    EXPECT_EQ(screen::LineEditor(), "");
    EXPECT_TRUE(testing_picture::PictureEquals(PromptWithLine(""), "cleared"));
  }
}

TEST(LineEditorScreen, AFullRowMovesTheCursorAtOnceToTheNextRowOverABlank) {
  // 66 characters after the 14 of the prompt fill row 19 up to column 80.
  StartPrompt();
  // Row 20, column 1 holds something before the line reaches it.
  for (int y = 14 * kPromptRow; y < 14 * kPromptRow + 14; ++y)
    for (int x = 0; x < 8; ++x) screen::PixelAt(screen::Display(), x, y) = 3;
  // The loop above fills the cell at row 20, column 1 with 3, which is neither foreground nor
  // background, so the comparison fails if the editor leaves any of it there.
  const std::string line(66, 'w');
  TypeAhead(Chars(line));
  RunUntilWaiting();
  ExpectCursor(kPromptRow + 1, 1);
  Picture expected = PromptWithLine(line);  // row 20, column 1 blank
  XorMark(expected, kPromptRow + 1, 1, kFullBlock);
  EXPECT_TRUE(testing_picture::PictureEquals(expected, "full_row"));

  // Left steps back to column 80 of row 19.
  StartPrompt();
  // The edit position after the last byte is on row 20, so a single Left has to cross back to the
  // row above.
  TypeAhead(Chars(line) + std::vector<Key>{Named(NamedKey::Left), kEnter});
  EXPECT_EQ(screen::LineEditor(), line);
  ExpectCursor(kPromptRow, 80);
}

TEST(LineEditorScreen, InsertingRedrawsTheWrappedRestOfTheLine) {
  StartPrompt();
  std::string line;
  for (int i = 0; i < 70; ++i) line += static_cast<char>('A' + i % 26);
  // The 70 bytes take 66 cells of row 19 and 4 of row 20. The inserted # pushes the byte in column
  // 80 over to row 20, column 1, so both rows must be redrawn.
  TypeAhead(Chars(line) + std::vector<Key>{Named(NamedKey::Home), Named(NamedKey::Ins), Ch('#'), kEnter});
  EXPECT_EQ(screen::LineEditor(), "#" + line);
  EXPECT_TRUE(testing_picture::PictureEquals(PromptWithLine("#" + line), "insert_wrapped"));
  ExpectCursor(kPromptRow, kLineColumn + 1);

  // Deleting pulls the second row back and blanks the cell it gave up.
  StartPrompt();
  // 69 bytes remain, so the second row ends in column 3 and column 4 must turn blank.
  TypeAhead(Chars(line) + std::vector<Key>{Named(NamedKey::Home), Named(NamedKey::Del), kEnter});
  EXPECT_EQ(screen::LineEditor(), line.substr(1));
  EXPECT_TRUE(testing_picture::PictureEquals(PromptWithLine(line.substr(1)), "delete_wrapped"));
}

TEST(LineEditorScreen, AtTheWindowBottomTheLineScrollsUp) {
  StartPrompt(24);
  // With the prompt these 66 bytes fill row 24. The line does not go on in row 25: everything
  // moves up one row and the edit position lands in row 24, column 1, so the r takes the cursor to
  // column 2.
  const std::string line(66, 'q');
  TypeAhead(Chars(line) + std::vector<Key>{Ch('r'), kEnter});
  EXPECT_EQ(screen::LineEditor(), line + "r");
  ExpectCursor(24, 2);
  Picture expected{};
  // Prompt and line take the 80 cells of row 23, and DrawBytes wraps the r to row 24, column 1.
  DrawBytes(expected, 23, 1, std::string(kPrompt) + line + "r");
  EXPECT_TRUE(testing_picture::PictureEquals(expected, "scrolled"));

  // Walking back from the row below reaches the scrolled row.
  StartPrompt(24);
  // Home has to allow for the scroll: the first byte is now in row 23, where the s overwrites it.
  TypeAhead(Chars(line) + std::vector<Key>{Ch('r'), Named(NamedKey::Home), Ch('s'), kEnter});
  EXPECT_EQ(screen::LineEditor(), "s" + line.substr(1) + "r");
  ExpectCursor(23, kLineColumn + 1);
}

TEST(LineEditorScreen, CtrlTDrawsTheKeyLabelsOnRow25AndClearsThemAgain) {
  StartPrompt();
  TypeAhead(Chars("ab") + std::vector<Key>{Ctrl('T')});
  RunUntilWaiting();
  EXPECT_TRUE(screen::Display().keyLabelLine);
  ExpectCursor(kPromptRow, kLineColumn + 2);
  Picture expected = PromptWithLine("ab");
  XorMark(expected, kPromptRow, kLineColumn + 2, kFullBlock);
  // Labels stand 8 columns apart, 1 in column 1, 2 in column 9 and so on to 9 in column 65. The
  // tenth has two digits and takes columns 73 and 74.
  for (int key = 1; key <= 9; ++key) DrawCell(expected, 25, 1 + 8 * (key - 1), static_cast<std::uint8_t>('0' + key));
  DrawBytes(expected, 25, 73, "10");
  EXPECT_TRUE(testing_picture::PictureEquals(expected, "key_labels"));

  StartPrompt();
  // The second Ctrl-T switches the labels off, and row 25 has to be blank again.
  TypeAhead(Chars("ab") + std::vector<Key>{Ctrl('T'), Ctrl('T'), kEnter});
  EXPECT_EQ(screen::LineEditor(), "ab");
  EXPECT_FALSE(screen::Display().keyLabelLine);
  EXPECT_TRUE(testing_picture::PictureEquals(PromptWithLine("ab"), "key_labels_off"));
}

// Random key sequences over the whole key alphabet: the line stays within 255
// bytes, and after Enter the screen shows the prompt and the line and nothing
// else (no mark, no stale bytes) above row 25.
TEST(LineEditorProperty, RandomKeysKeepTheLineAndTheScreenInStep) {
  // The fixed seed makes each run of the same build use the same keys, so a failure can be
  // repeated and found by the sequence number in the trace. Adding or removing a draw changes all
  // the keys after it.
  std::mt19937 random(20240611);
  // Gives 0 to n - 1, so n must be above 0.
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto randomKey = [&]() -> Key {
    const int kind = below(100);
    if (kind < 55) return Code(32 + below(224));  // 32..255
    if (kind < 70) {
      int code = 1 + below(31);
      // Codes 3 and 13 would end the editor in the middle of the sequence, so a plain k takes
      // their place; the Alt codes below are treated alike.
      return Code(code == 3 || code == 13 ? 'k' : code);  // no break, no Enter
    }
    // Each named key gets a number from 1 to 12, including those that take none.
    if (kind < 92) return Named(static_cast<NamedKey>(below(28)), static_cast<std::uint8_t>(1 + below(12)));
    int code = 1 + below(255);
    return AltKeypad(code == 3 || code == 13 ? 'k' : code);
  };
  for (int sequence = 0; sequence < 60; ++sequence) {
    SCOPED_TRACE(testing::Message() << "sequence " << sequence);
    StartPrompt();
    const int count = 50 + below(600);
    // Lies between 0 and count - 1, so at least one random key comes later and both ways of
    // delivery can meet in one line.
    const int waiting = below(count);
    std::vector<Key> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) keys.push_back(randomKey());
    TypeAhead(std::vector<Key>(keys.begin(), keys.begin() + waiting));
    // Enter comes last, so the editor returns after it has used up every random key.
    TypeLater(std::vector<Key>(keys.begin() + waiting, keys.end()) + std::vector<Key>{kEnter});
    const std::string line = screen::LineEditor();
    ASSERT_LE(line.size(), 255u);
    // Even 255 bytes from row 19, column 15 end in row 22, so the line does not scroll and the
    // prompt is expected in its own row.
    Picture expected = PromptWithLine(line);
    // Row 25 may hold the key labels; compare it as it is.
    for (int y = 336; y < 350; ++y)
      for (int x = 0; x < 640; ++x) testing_picture::At(expected, x, y) = screen::PixelAt(screen::Display(), x, y);
    // Stops at the first sequence that differs, since the check runs inside the loop with ASSERT.
    ASSERT_TRUE(testing_picture::PictureEquals(expected, "random_keys"));
  }
}

}  // namespace
