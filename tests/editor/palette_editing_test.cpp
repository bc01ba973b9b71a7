/*
 * Checks colour selection and the palette arrows through replay scripts, reading both the screen
 * and the palette table from the dumps. A strip box chooses which table entry the arrows step, and
 * the swatch and value field show that choice. Strip boxes skip attribute 7, so from box 7 on the
 * attribute is the box number plus one. Most scripts use whole clicks, whose release clears the
 * latch; the tests of the latch itself hold the button and slide.
 */
#include <gtest/gtest.h>

#include "editor/replay_fixture.h"

using namespace testing_editor;
using testing_layout::StartupPicture;
using testing_layout::StripAttribute;
using testing_picture::PicturesEqual;

TEST(SelectColour, EachStripBoxPicksItsAttributeAndShowsItsValue) {
  std::string script;
  for (int k = 0; k < 15; ++k) script += ClickStripBox(k) + "dump box" + std::to_string(k) + ".bin\n";
  testing_replay::ReplayResult result = testing_replay::RunScript(script);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (int k = 0; k < 15; ++k) {
    // Each model starts afresh from the start-up picture, because a selection must replace the
    // previous swatch and value completely.
    testing_layout::Picture expected = StartupPicture();
    testing_layout::FillSwatch(expected, StripAttribute(k));
    ShowValueModel(expected, StripAttribute(k));  // the start-up table holds i for attribute i
    testing_replay::Dump dump = testing_replay::ReadDump(result.directory + "/box" + std::to_string(k) + ".bin");
    EXPECT_TRUE(PicturesEqual(expected, dump.picture, "box" + std::to_string(k)));
  }
}

// Both points lie within the strip's region, so the outline check, not the region's bounds, must
// refuse them.
TEST(SelectColour, APressOnAStripOutlineOrItsTopEdgeIsIgnored) {
  // x 66 is the outline between boxes 0 and 1; y 301 has the top outline just above it.
  std::string script = Click(66, 318) + Click(100, 301) + "dump end.bin\n";
  EXPECT_TRUE(PicturesEqual(StartupPicture(), RunForDump(script).picture, "strip_outline"));
}

TEST(PaletteArrows, SkipSevenInBothDirections) {
  // Attribute 8 (value 8) steps down to 6; attribute 6 (value 6) steps up to 8.
  std::string script = ClickStripBox(7) + Click(kDecreaseX, kArrowY) + "dump down.bin\n" + ClickStripBox(6) +
                       Click(kIncreaseX, kArrowY) + "dump up.bin\n";
  testing_replay::ReplayResult result = testing_replay::RunScript(script);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  testing_replay::Dump down = testing_replay::ReadDump(result.directory + "/down.bin");
  EXPECT_EQ(down.palette[8], 6);
  testing_layout::Picture expected = StartupPicture();
  testing_layout::FillSwatch(expected, 8);
  // The swatch keeps attribute 8 while the field shows the stepped value: an arrow changes the
  // entry's value, not which attribute is chosen.
  ShowValueModel(expected, 6);
  EXPECT_TRUE(PicturesEqual(expected, down.picture, "down"));
  testing_replay::Dump up = testing_replay::ReadDump(result.directory + "/up.bin");
  EXPECT_EQ(up.palette[6], 8);
  // Entry 8 still holds the 6 from the first half, so stepping entry 6 left it alone.
  EXPECT_EQ(up.palette[8], 6);
}

TEST(PaletteArrows, TheFirstPressStartsFromTheTableNotFromTheColourShown) {
  // Attribute 14 shows 62 by default, but the table says 14.
  testing_replay::Dump dump = RunForDump(ClickStripBox(13) + Click(kIncreaseX, kArrowY) + "dump end.bin\n");
  // 14 + 1 = 15; a step from the colour shown would have given 63.
  EXPECT_EQ(dump.palette[14], 15);
}

TEST(PaletteArrows, AtTheEndsNothingHappensAndTheLatchStaysClear) {
  // At 0 the decrease arrow does nothing; moving on to the increase arrow with
  // the button still down steps at once, since no latch was set.
  std::string atZero =
      ClickStripBox(0) + "move 402 132\ndown\npass\ndump zero.bin\nmove 498 132\npass\ndump moved.bin\nup\npass\n";
  testing_replay::ReplayResult result = testing_replay::RunScript(atZero);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(testing_replay::ReadDump(result.directory + "/zero.bin").palette[0], 0);
  EXPECT_EQ(testing_replay::ReadDump(result.directory + "/moved.bin").palette[0], 1);

  std::string atTop = ClickStripBox(14);
  // Box 14 is attribute 15, which starts at 15, so 48 separate clicks bring it to 63.
  for (int i = 15; i < 63; ++i) atTop += Click(kIncreaseX, kArrowY);
  // The refused press at 63 sets no latch, so sliding to the decrease arrow with the button down
  // gives 62 in the next pass.
  atTop += "dump top.bin\nmove 498 132\ndown\npass\ndump still.bin\nmove 402 132\npass\ndump back.bin\nup\npass\n";
  result = testing_replay::RunScript(atTop);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(testing_replay::ReadDump(result.directory + "/top.bin").palette[15], 63);
  EXPECT_EQ(testing_replay::ReadDump(result.directory + "/still.bin").palette[15], 63);
  EXPECT_EQ(testing_replay::ReadDump(result.directory + "/back.bin").palette[15], 62);
}

TEST(PaletteArrows, ATwoDigitValueShrinkingToOneLeavesNoStaleDigit) {
  std::string script = ClickStripBox(9) + Click(kDecreaseX, kArrowY) + Click(kDecreaseX, kArrowY) +
                       Click(kDecreaseX, kArrowY) + "dump end.bin\n";  // 10 -> 9 -> 8 -> 6
  testing_layout::Picture expected = StartupPicture();
  testing_layout::FillSwatch(expected, 10);
  // The field is drawn as a blank, the number and a blank, so the blank after 6 covers the column
  // where the 0 of 10 stood.
  ShowValueModel(expected, 6);
  testing_replay::Dump dump = RunForDump(script);
  EXPECT_TRUE(PicturesEqual(expected, dump.picture, "shrink"));
  EXPECT_EQ(dump.palette[10], 6);
}

// The arrow first raises entry 5 from 5 to 6, so the final 5 can come only from the restart.
TEST(PaletteArrows, AfterNewTheSwatchIsEmptyAndTheFieldReadsZero) {
  testing_replay::Dump dump =
      RunForDump(ClickStripBox(5) + Click(kIncreaseX, kArrowY) + Click(kNewX, kNewY) + "dump end.bin\n");
  EXPECT_TRUE(PicturesEqual(StartupPicture(), dump.picture, "after_new"));
  EXPECT_EQ(dump.palette[5], 5);  // the palette is reset too
}
