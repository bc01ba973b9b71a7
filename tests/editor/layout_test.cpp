/*
 * Runs short scripts through the editor and checks what they dump: the start-up screen against a
 * model picture, single pixels at the layout's edges, and the same screen again without a mouse.
 */
#include <gtest/gtest.h>

#include "editor/replay_fixture.h"

using namespace testing_editor;
using testing_layout::StartupPicture;
using testing_picture::PicturesEqual;

TEST(Layout, StartUpShowsTheWholeLayoutInTheDefaultPalette) {
  testing_replay::Dump dump = RunForDump("dump end.bin\n");
  EXPECT_TRUE(PicturesEqual(StartupPicture(), dump.picture, "startup"));
  // The EGA's default palette: attribute and colour value agree for 0 to 5 and 7, while 6 shows 20
  // and 8 to 15 show 56 to 63.
  const screen::ColourValue expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dump.palette[static_cast<std::size_t>(i)], expected[i]) << i;
  EXPECT_EQ(dump.border, 0);
}

TEST(Layout, TheGeometryHoldsAtItsEdges) {
  testing_replay::Dump dump = RunForDump("dump end.bin\n");
  // Rows are 640 pixels wide: (570, 318) is index 318 * 640 + 570 = 204090.
  auto at = [&](int x, int y) { return dump.picture[static_cast<std::size_t>(y * 640 + x)]; };
  EXPECT_EQ(at(570, 318), 7);  // the strip's right edge
  EXPECT_EQ(at(571, 318), 0);
  EXPECT_EQ(at(210, 215), 7);  // the grid's last corner
  EXPECT_EQ(at(211, 100), 0);
  EXPECT_EQ(at(100, 216), 0);
  // The preview frame encloses 20 by 20 pixels.
  for (int x = 225; x <= 246; ++x) EXPECT_EQ(at(x, 15), 7);
  // Columns 226 and 245 are the first and last inside the frame's 225 and 246, which leaves 20
  // between.
  for (int y = 16; y <= 35; ++y) EXPECT_EQ(at(226, y) + at(245, y), 0);
  // No strip box shows attribute 7.
  for (int k = 0; k < 15; ++k) EXPECT_NE(at(48 + 36 * k, 318), 7) << k;
}

TEST(Layout, WithoutAMouseTheEditorGoesOn) {
  testing_replay::ReplayResult result = testing_replay::RunScript("nomouse\ndump end.bin\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The message is gone once the graphics mode is entered.
  testing_replay::Dump dump = testing_replay::ReadDump(result.directory + "/end.bin");
  EXPECT_TRUE(PicturesEqual(StartupPicture(), dump.picture, "nomouse"));
}
