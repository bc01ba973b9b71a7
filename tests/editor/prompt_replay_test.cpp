// The file-name prompt as a user meets it, through replay scripts: where
// typing starts, wrapping, rejections and the keys that only ring.
#include <gtest/gtest.h>

#include "editor/replay_fixture.h"

using namespace testing_editor;
using testing_layout::DrawText;
using testing_layout::StartupPicture;
using testing_picture::PicturesEqual;

namespace {

constexpr char kFullBlock[] = "\xDB";  // the overwrite mark over a blank cell

// Presses a command word and leaves the button down: the prompt then waits
// for the keys that follow in the script.
std::string Press(int x, int y) { return "move " + std::to_string(x) + " " + std::to_string(y) + "\ndown\npass\n"; }

}  // namespace

TEST(PromptReplay, TypingStartsInTheCellAfterThePrompt) {
  struct Row {
    int x, y;
    std::string prompt;
  } rows[] = {{kLoadImageX, kLoadImageY, "Load image as:"}, {kSavePaletteX, kSavePaletteY, "Save palette as:"}};
  for (const Row& row : rows) {
    testing_replay::ReplayResult result = testing_replay::RunScript(Press(row.x, row.y) + "dump wait.bin\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testing_layout::Picture expected = StartupPicture();
    DrawText(expected, 19, 1, row.prompt, 7);
    DrawText(expected, 19, static_cast<int>(row.prompt.size()) + 1, kFullBlock, 7);  // column 15 or 17
    EXPECT_TRUE(PicturesEqual(expected, testing_replay::ReadDump(result.directory + "/wait.bin").picture, row.prompt));
  }
}

TEST(PromptReplay, SixtySixCharactersMoveTheCursorAtOnceToRowTwenty) {
  const std::string line(66, 'w');
  testing_replay::ReplayResult result =
      testing_replay::RunScript(Press(kLoadImageX, kLoadImageY) + "type " + line + "\ndump wait.bin\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  testing_layout::Picture expected = StartupPicture();
  DrawText(expected, 19, 1, "Load image as:" + line, 7);
  DrawText(expected, 20, 1, kFullBlock, 7);  // a blank drawn there, then the mark
  EXPECT_TRUE(PicturesEqual(expected, testing_replay::ReadDump(result.directory + "/wait.bin").picture, "wrap"));
}

TEST(PromptReplay, ASecondRejectionScrollsTheWindow) {
  std::string script = Press(kSaveImageX, kSaveImageY) + "type a,b\nkey Enter\ntype c,d\nkey Enter\ndump wait.bin\n";
  testing_replay::ReplayResult result = testing_replay::RunScript(script);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  testing_layout::Picture expected = StartupPicture();
  DrawText(expected, 19, 1, "Save image as:a,b", 7);
  DrawText(expected, 21, 1, "Redo from start", 7);
  DrawText(expected, 22, 1, "Save image as:c,d", 7);
  DrawText(expected, 24, 1, "Redo from start", 7);
  // The new line after the second message moves rows 2..24 up one text row.
  std::copy(expected.begin() + 14 * 640, expected.begin() + 336 * 640, expected.begin());
  std::fill(expected.begin() + 322 * 640, expected.begin() + 336 * 640, 0);
  DrawText(expected, 24, 1, "Save image as:", 7);
  DrawText(expected, 24, 15, kFullBlock, 7);
  EXPECT_TRUE(PicturesEqual(expected, testing_replay::ReadDump(result.directory + "/wait.bin").picture, "scroll"));
}

TEST(PromptReplay, TheByteAfterTheTwoHundredFiftyFifthRingsAndIsDropped) {
  // Keys typed one at a time, each placed before the next arrives.
  std::string keys;
  for (int i = 0; i < 256; ++i) keys += "key Char " + std::to_string(i < 255 ? 'A' : 'B') + "\n";
  testing_replay::ReplayResult result =
      testing_replay::RunScript(Press(kSaveImageX, kSaveImageY) + keys + "key Enter\nup\npass\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "bell\n");
  // 255 letters: the name makes AAAAAAAA.AAA.
  EXPECT_EQ(testing_replay::ReadFileBytes(result.directory + "/AAAAAAAA.AAA").size(), 407u);
}

TEST(PromptReplay, FunctionKeysDoNothingAndUpAndDownOnlyRing) {
  std::string keys;
  for (int n = 1; n <= 12; ++n) keys += "key F" + std::to_string(n) + "\n";
  testing_replay::ReplayResult result = testing_replay::RunScript(Press(kSaveImageX, kSaveImageY) + "type FA\n" + keys +
                                                                  "key Up\nkey Down\ntype CE\nkey Enter\nup\npass\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "bell\nbell\n");
  EXPECT_EQ(testing_replay::ReadFileBytes(result.directory + "/FACE.TVK").size(), 407u);
}
