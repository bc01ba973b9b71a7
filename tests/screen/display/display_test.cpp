/*
 * Drives the display calls for mode, palette, foreground and clearing, and checks the shared state
 * that screen::Display() returns. A test installs a fresh test host first, enters graphics mode
 * where it needs it, and then compares fields of that state. Calls that may be refused run inside
 * EndStateOf, which turns their outcome into a number, and the state is read again to show that a
 * refusal changed nothing. The colour conversion needs no host, as it works on its argument alone.
 */
#include <initializer_list>

#include <gtest/gtest.h>

#include "screen/display/display.h"
#include "support/end_state.h"
#include "support/test_host.h"

using testing_end::EndStateOf;
using testing_end::kReturned;

namespace {
// The end state of a refused call; an accepted one gives kReturned.
constexpr int kIllegal = 5;
}

TEST(ColourValue, EachGunIsTheSumOfItsTwoBits) {
  struct Row {
    int value;
    screen::Rgb rgb;
  };
  // Bits 0, 1 and 2 add 170 to blue, green and red, and bits 3, 4 and 5 add 85 to the same guns.
  // So 20 = 16 + 4 is red 170 with green 85, and 9 = 8 + 1 is blue 85 + 170 = 255.
  const Row rows[] = {{0, {0, 0, 0}},       {1, {0, 0, 170}},      {7, {170, 170, 170}},
                      {20, {170, 85, 0}},   {56, {85, 85, 85}},    {57, {85, 85, 255}},
                      {62, {255, 255, 85}}, {63, {255, 255, 255}}, {9, {0, 0, 255}}};
  for (const Row& row : rows) {
    screen::Rgb rgb = screen::ColourValueToRgb(static_cast<screen::ColourValue>(row.value));
    EXPECT_EQ(rgb.r, row.rgb.r) << row.value;
    EXPECT_EQ(rgb.g, row.rgb.g) << row.value;
    EXPECT_EQ(rgb.b, row.rgb.b) << row.value;
  }
}

TEST(SetGraphicsMode, EntersTheModeClearedWithWhiteForeground) {
  testing_host::InstallTestHost();
  screen::DisplayState& display = screen::Display();
  // Spoils one entry beforehand, so that the default palette found below must come from the mode
  // call.
  display.palette[3] = 40;
  screen::SetGraphicsMode(9);
  EXPECT_EQ(display.kind, screen::ScreenKind::Graphics);
  EXPECT_EQ(display.foreground, 15);
  EXPECT_EQ(display.palette, screen::kDefaultPalette);
  EXPECT_EQ(display.cursor.row, 1);
  EXPECT_EQ(display.cursor.column, 1);
  for (auto pixel : display.picture) ASSERT_EQ(pixel, 0);
}

TEST(SetGraphicsMode, ASecondCallChangesNothing) {
  testing_host::InstallTestHost();
  screen::DisplayState& display = screen::Display();
  screen::SetGraphicsMode(9);
  screen::SetPaletteEntry(3, 63);
  screen::SetForeground(7);
  display.picture[1000] = 12;
  display.cursor = {5, 9};
  // A full copy is needed, because display is a reference and would otherwise be compared with
  // itself.
  screen::DisplayState before = display;
  screen::SetGraphicsMode(9);
  EXPECT_EQ(display.picture, before.picture);
  EXPECT_EQ(display.palette, before.palette);
  EXPECT_EQ(display.foreground, 7);
  EXPECT_EQ(display.cursor.row, 5);
  EXPECT_EQ(display.cursor.column, 9);
}

TEST(SetGraphicsMode, RefusesModesOutsideAByte) {
  testing_host::InstallTestHost();
  EXPECT_EQ(EndStateOf([] { screen::SetGraphicsMode(-1); }), kIllegal);
  EXPECT_EQ(EndStateOf([] { screen::SetGraphicsMode(256); }), kIllegal);
  EXPECT_EQ(screen::Display().kind, screen::ScreenKind::Text);
}

TEST(ResetPalette, GivesTheDefaultPaletteAndBlackBorder) {
  testing_host::InstallTestHost();
  testing_host::EnterGraphicsMode();
  screen::SetPaletteEntry(6, 6);
  screen::Display().border = 9;
  screen::ResetPalette();
  // Entry 6 is 20 and not 6, and entries 8 to 15 are 56 to 63, which add 85 to each gun.
  const int expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(screen::Display().palette[static_cast<std::size_t>(i)], expected[i]);
  EXPECT_EQ(screen::Display().border, 0);
}

TEST(ClearScreen, InGraphicsModeKeepsThePaletteAndHomesTheCursor) {
  testing_host::InstallTestHost();
  testing_host::EnterGraphicsMode();
  screen::DisplayState& display = screen::Display();
  // Clearing writes attribute 0, and what colour that shows is the palette's affair, so this entry
  // must survive.
  screen::SetPaletteEntry(0, 1);
  display.picture.fill(5);
  display.cursor = {10, 10};
  screen::ClearScreen();
  for (auto pixel : display.picture) ASSERT_EQ(pixel, 0);
  EXPECT_EQ(display.palette[0], 1);  // a blue screen
  EXPECT_EQ(display.cursor.row, 1);
  EXPECT_EQ(display.cursor.column, 1);
}

TEST(ClearScreen, OnTheTextScreenLeavesBlankGreyCells) {
  testing_host::InstallTestHost();
  screen::DisplayState& display = screen::Display();
  display.textCells[100] = {'A', 0x1F};
  display.cursor = {3, 4};
  screen::ClearScreen();
  for (const auto& cell : display.textCells) {
    ASSERT_EQ(cell.code, ' ');
    ASSERT_EQ(cell.attribute, 0x07);
  }
  EXPECT_EQ(display.cursor.row, 1);
}

TEST(SetForeground, AcceptsOnlyAttributes) {
  testing_host::InstallTestHost();
  testing_host::EnterGraphicsMode();
  EXPECT_EQ(EndStateOf([] { screen::SetForeground(15); }), kReturned);
  EXPECT_EQ(screen::Display().foreground, 15);
  EXPECT_EQ(EndStateOf([] { screen::SetForeground(0); }), kReturned);
  // 256 has a low byte of 0, so it would pass if only the low byte were checked. SetPaletteEntry,
  // in contrast, takes 259 as entry 3.
  for (std::int16_t bad : std::initializer_list<std::int16_t>{16, -1, 256, 300})
    EXPECT_EQ(EndStateOf([bad] { screen::SetForeground(bad); }), kIllegal) << bad;
  EXPECT_EQ(screen::Display().foreground, 0);
}

TEST(SetPaletteEntry, FollowsItsRefusalTable) {
  struct Row {
    std::int16_t attribute;
    std::int32_t colour;
    int endState;
    int entry;  // the entry that changes, or -1
  };
  // The attribute counts by its low byte when it is positive: 259 - 256 = 3 and 271 - 256 = 15,
  // while 16 and negative values are refused. Colour -1 leaves the palette alone and returns even
  // with attribute 99. The colour is checked at full width, so 65536 + 5 is not taken as 5.
  const Row rows[] = {
      {3, 63, kReturned, 3},    {3, 0, kReturned, 3},   {3, 64, kIllegal, -1},   {16, 0, kIllegal, -1},
      {3, -2, kIllegal, -1},    {3, -1, kReturned, -1}, {99, -1, kReturned, -1}, {259, 10, kReturned, 3},
      {271, 10, kReturned, 15}, {-1, 5, kIllegal, -1},  {-256, 5, kIllegal, -1}, {3, 65536 + 5, kIllegal, -1},
      {15, 63, kReturned, 15},
  };
  for (const Row& row : rows) {
    // Each row starts from a new host, so an entry changed by one row cannot reach the next.
    testing_host::InstallTestHost();
    testing_host::EnterGraphicsMode();
    auto before = screen::Display().palette;
    EXPECT_EQ(EndStateOf([&] { screen::SetPaletteEntry(row.attribute, row.colour); }), row.endState)
        << row.attribute << ", " << row.colour;
    auto expected = before;
    if (row.entry >= 0) expected[static_cast<std::size_t>(row.entry)] = static_cast<screen::ColourValue>(row.colour);
    EXPECT_EQ(screen::Display().palette, expected) << row.attribute << ", " << row.colour;
  }
}
