/*
 * Drives the editor's main loop with replay scripts, strings of mouse, key and dump commands, and
 * checks what each run leaves behind. A dump records the picture and the palette at its place in
 * the script, so several dumps show the states between passes. Pictures are compared whole with a
 * model that begins as the start-up screen and receives the expected changes. Where a press may
 * end the run, a dump placed after it is the witness: its file exists only if the loop went on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/replay_fixture.h"

using namespace testing_editor;
using testing_layout::StartupPicture;
using testing_picture::PicturesEqual;

// The dump stands after the click, so a missing never.bin shows that the run ended at the press.
TEST(MainLoop, ExitEndsSilentlyWithCodeZero) {
  testing_replay::ReplayResult result = testing_replay::RunScript(Click(kExitX, kExitY) + "dump never.bin\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(std::filesystem::exists(result.directory + "/never.bin"));
}

TEST(MainLoop, ExitRegionStopsAtItsStrictBounds) {
  // x 286 and y 165 lie on the bounds: the program goes on to the dump.
  for (auto [x, y] : {std::pair{286, 160}, std::pair{319, 160}, std::pair{300, 154}, std::pair{300, 165}}) {
    testing_replay::ReplayResult result = testing_replay::RunScript(Click(x, y) + "dump end.bin\n");
    EXPECT_TRUE(std::filesystem::exists(result.directory + "/end.bin")) << x << ", " << y;
  }
  // The extreme corners that still act: 287 and 155 are one past the bounds 286 and 154, 318 and
  // 164 one short of 319 and 165. Here a missing dump is the pass.
  for (auto [x, y] : {std::pair{287, 155}, std::pair{318, 164}}) {
    testing_replay::ReplayResult result = testing_replay::RunScript(Click(x, y) + "dump end.bin\n");
    EXPECT_FALSE(std::filesystem::exists(result.directory + "/end.bin")) << x << ", " << y;
  }
}

TEST(MainLoop, NewRestartsFromTheSecondPixelRowOfItsWord) {
  // Paint a cell, then press NEW on its top pixel row (nothing) and one row lower (restart).
  std::string paint = ClickStripBox(1) + ClickCell(0, 0);
  testing_replay::Dump kept = RunForDump(paint + Click(kNewX, 154) + "dump end.bin\n");
  testing_layout::Picture expected = StartupPicture();
  PaintCellModel(expected, 0, 0, 1);
  testing_layout::FillSwatch(expected, 1);
  ShowValueModel(expected, 1);
  EXPECT_TRUE(PicturesEqual(expected, kept.picture, "new_at_154"));

  testing_replay::Dump restarted = RunForDump(paint + Click(kNewX, 155) + "dump end.bin\n");
  EXPECT_TRUE(PicturesEqual(StartupPicture(), restarted.picture, "new_at_155"));
}

// NEW sets the latch and the restart keeps it, so the second and third held passes do not act on
// NEW again. The grid ignores the latch, so the slide to 25, 30 paints cell 1, 1: (25 - 10) / 10 =
// 1 and (30 - 15) / 10 = 1.
TEST(MainLoop, NewRestartsOncePerPressAndPaintingGoesOnWithTheOldColour) {
  std::string script = ClickStripBox(4) + ClickCell(0, 0) +
                       // NEW held over several passes, then painting without a release in between:
                       "move 400 160\ndown\npass 3\ndump after_new.bin\n" +
                       "move 25 30\npass\ndump painted.bin\nup\npass\n";
  testing_replay::ReplayResult result = testing_replay::RunScript(script);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  testing_replay::Dump afterNew = testing_replay::ReadDump(result.directory + "/after_new.bin");
  EXPECT_TRUE(PicturesEqual(StartupPicture(), afterNew.picture, "after_new"));
  // No swatch or value is modelled: the restart emptied both, though colour 4 still paints.
  testing_layout::Picture expected = StartupPicture();
  PaintCellModel(expected, 1, 1, 4);
  testing_replay::Dump painted = testing_replay::ReadDump(result.directory + "/painted.bin");
  EXPECT_TRUE(PicturesEqual(expected, painted.picture, "painted_after_new"));
}

// The first of the five passes steps 1 to 2 and the latch holds off the other four. The pass after
// the release lets the loop see the button up, so the second press steps 2 to 3.
TEST(MainLoop, AHeldPressOnAnArrowStepsOnceAndAReleaseAnywhereClearsTheLatch) {
  std::string script = ClickStripBox(1) + "move 498 132\ndown\npass 5\ndump once.bin\n" +
                       "move 600 10\nup\npass\nmove 498 132\ndown\npass\ndump twice.bin\nup\npass\n";
  testing_replay::ReplayResult result = testing_replay::RunScript(script);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(testing_replay::ReadDump(result.directory + "/once.bin").palette[1], 2);
  EXPECT_EQ(testing_replay::ReadDump(result.directory + "/twice.bin").palette[1], 3);
}

// A grid press sets no latch, so SAVE IMAGE acts on the same held button. The name is queued
// first, ready for the prompt.
TEST(MainLoop, AHeldButtonMovedFromTheGridOntoSaveImageStartsIt) {
  std::string script = "type DRAG\nkey Enter\n" + std::string("move 15 20\ndown\npass\nmove 420 244\npass\nup\npass\n");
  testing_replay::ReplayResult result = testing_replay::RunScript(script);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(result.directory + "/DRAG.TVK"));
}

// The point lies inside EXIT, so a right press taken for a left one would end the run before the
// dump.
TEST(MainLoop, TheRightButtonAloneDoesNothing) {
  testing_replay::Dump dump = RunForDump("move 300 160\nrdown\npass\nrup\npass\ndump end.bin\n");
  EXPECT_TRUE(PicturesEqual(StartupPicture(), dump.picture, "right_button"));
}

namespace {
// Bare names, because the runs' directories may differ, and sorted, because directory iteration
// has no fixed order.
std::vector<std::string> EntriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST(MainLoop, AScriptThatRunsOutEndsAsExitDoes) {
  // EXIT ends with code 0 and writes nothing, not even on a console, where an
  // error's end would wait for a key; a script that runs out ends the same
  // way and leaves the same files.
  const std::string painted = ClickStripBox(2) + ClickCell(3, 3);
  for (bool console : {false, true}) {
    testing_replay::ReplayResult exited = testing_replay::RunScript(painted + Click(kExitX, kExitY), console);
    testing_replay::ReplayResult ranOut = testing_replay::RunScript(painted + "pass 3\n", console);
    EXPECT_EQ(exited.exitCode, 0);
    EXPECT_EQ(exited.out, "");
    EXPECT_EQ(ranOut.exitCode, exited.exitCode) << "console " << console;
    EXPECT_EQ(ranOut.out, exited.out) << "console " << console;
    EXPECT_EQ(ranOut.err, exited.err) << "console " << console;
    EXPECT_EQ(EntriesOf(ranOut.directory), EntriesOf(exited.directory)) << "console " << console;
  }
}
