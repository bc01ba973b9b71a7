/*
 * Replays scripts of typing and mouse presses against the editor's four file commands, and checks
 * the files written, the error reports and the dumped screen. A test that loads a prepared file
 * first writes it into a scratch directory and runs the script there; afterwards it reads the
 * results from the same place. Expected screens start from the start-up picture and receive just
 * the changes the script should leave, so anything else left on the screen fails the comparison.
 * Runs that end on an error are judged by their output text, as their exit code is 0 too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "editor/replay_fixture.h"
#include "support/image_file_model.h"

using namespace testing_editor;
using testing_files::ImageFileModel;
using testing_layout::StartupPicture;
using testing_picture::PicturesEqual;
using testing_replay::ReadFileBytes;
using testing_replay::RunScript;
using testing_replay::WriteFileBytes;

namespace {

// A command word pressed with the name typed ahead of the press.
std::string Command(int x, int y, const std::string& name) { return "type " + name + "\nkey Enter\n" + Click(x, y); }
// These four differ in the word pressed. The name goes into the script as it stands, blanks and
// quotes included; a line break in it would end the script's type line early.
std::string SaveImageAs(const std::string& name) { return Command(kSaveImageX, kSaveImageY, name); }
std::string LoadImageAs(const std::string& name) { return Command(kLoadImageX, kLoadImageY, name); }
std::string SavePaletteAs(const std::string& name) { return Command(kSavePaletteX, kSavePaletteY, name); }
std::string LoadPaletteAs(const std::string& name) { return Command(kLoadPaletteX, kLoadPaletteY, name); }

// The same press, for a run that ends on an error with the console on: the
// dump is taken while the report waits for its key.
std::string FailingCommand(int x, int y, const std::string& name) {
  // The press is written out as move and down so that the dump can follow while the report is
  // still up. The final k is the key the report waits for, so it must come last.
  return "type " + name + "\nkey Enter\nmove " + std::to_string(x) + " " + std::to_string(y) +
         "\ndown\npass\ndump end.bin\ntype k\n";
}

std::string Report(const std::string& message) {
  // The whole output of a run that fails without the console; the line breaks at both ends belong
  // to it.
  return "\r\n" + message + " in module TARVIK   at address 0000:0000\r\n";
}
// With the console on, the report is followed by an empty line and the request for a key.
std::string ConsoleReport(const std::string& message) {
  return Report(message) + "\r\nHit any key to return to system\r\n";
}

// Entry i holds i. Ten lines of 3 bytes and six of 4 make the 54 bytes that the save test's name
// speaks of.
constexpr const char* kStartupPaletteFile =
    "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n";

}  // namespace

TEST(SaveImage, RightAfterStartWritesTheHeaderAnEmptyBlockAndZeros) {
  testing_replay::ReplayResult result = RunScript(SaveImageAs("FACE") + "dump end.bin\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The model of an all-zero picture: 7 header bytes and 400 bytes of data.
  std::string expected = ImageFileModel({});
  EXPECT_EQ(ReadFileBytes(result.directory + "/FACE.TVK"), expected);
  // The prompt row is blank again: the screen is the start-up screen.
  EXPECT_TRUE(
      PicturesEqual(StartupPicture(), testing_replay::ReadDump(result.directory + "/end.bin").picture, "after_save"));
}

TEST(SaveImage, NamesFollowTheFileNameRules) {
  // A name without a dot is cut after eight letters and the rest becomes the extension:
  // MYIMAGEFILE gives MYIMAGEF and ILE. Shorter names without an extension get .TVK. Letters are
  // raised to capitals, and blanks and quotes around the name are dropped.
  struct Row {
    std::string typed, file;
  } rows[] = {{"FACE.PIC", "FACE.PIC"},
              {"MYIMAGEFILE", "MYIMAGEF.ILE"},
              {"face", "FACE.TVK"},
              {"  spaced  ", "SPACED.TVK"},
              {"\"quoted\"", "QUOTED.TVK"}};
  for (const Row& row : rows) {
    testing_replay::ReplayResult result = RunScript(SaveImageAs(row.typed));
    EXPECT_EQ(result.exitCode, 0) << row.typed << ": " << result.err;
    EXPECT_EQ(ReadFileBytes(result.directory + "/" + row.file).size(), 407u) << row.typed;
  }
}

TEST(SaveImage, OverALongerFileLeavesExactly407Bytes) {
  std::string directory = testing_replay::MakeScratchDirectory();
  // 1000 bytes against the 407 of an image: if the old file were overwritten without being cut,
  // 593 of these would remain at the end.
  WriteFileBytes(directory + "/FACE.TVK", std::string(1000, 'x'));
  // The second argument leaves the console off; the third runs the script in the directory
  // prepared above.
  RunScript(SaveImageAs("face"), false, directory);
  EXPECT_EQ(ReadFileBytes(directory + "/FACE.TVK"), ImageFileModel({}));
}

TEST(LoadImage, RestoresPreviewAndGridAfterNew) {
  std::string paint = ClickStripBox(4) + ClickCell(0, 0) + ClickCell(19, 19) + ClickStripBox(14) + ClickCell(7, 3);
  // New clears the picture between the save and the load, so what the last dump shows must have
  // come from the file. The load types the name in small letters and still reaches PIC.TVK.
  std::string script = paint + "dump painted.bin\n" + SaveImageAs("PIC") + Click(kNewX, kNewY) + LoadImageAs("pic") +
                       "dump loaded.bin\n";
  testing_replay::ReplayResult result = RunScript(script);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  testing_layout::Picture expected = StartupPicture();
  PaintCellModel(expected, 0, 0, 4);
  PaintCellModel(expected, 19, 19, 4);
  // Box 14 paints attribute 15. The selected box needs no model here, because New has also put the
  // selection back to its start-up state.
  PaintCellModel(expected, 7, 3, 15);
  EXPECT_TRUE(PicturesEqual(expected, testing_replay::ReadDump(result.directory + "/loaded.bin").picture, "loaded"));
}

TEST(LoadImage, ACellOfAttributeSevenMergesWithTheOutlines) {
  testing_files::ImagePixels rows{};
  rows[0][0] = 7;
  // Row 5, column 2; PaintCellModel below takes the column first, hence its 2, 5.
  rows[5][2] = 12;
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/SEVEN.TVK", ImageFileModel(rows));
  // Both cells are clicked with box 3 selected, but just (1, 0) is expected to change: (0, 0) has
  // the attribute of the outlines, 7, and keeps it.
  std::string script = LoadImageAs("seven") + ClickStripBox(3) + ClickCell(0, 0) + ClickCell(1, 0) + "dump end.bin\n";
  testing_replay::ReplayResult result = RunScript(script, false, directory);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  testing_layout::Picture expected = StartupPicture();
  PaintCellModel(expected, 0, 0, 7);
  PaintCellModel(expected, 2, 5, 12);
  PaintCellModel(expected, 1, 0, 3);
  // Selecting box 3 also changes the swatch and the value shown, so the expected screen needs
  // both.
  testing_layout::FillSwatch(expected, 3);
  ShowValueModel(expected, 3);
  EXPECT_TRUE(PicturesEqual(expected, testing_replay::ReadDump(directory + "/end.bin").picture, "seven"));
}

TEST(LoadImage, AMissingFileOrAnEmptyNameEndsWithItsReport) {
  testing_replay::ReplayResult missing = RunScript(LoadImageAs("NOFILE"));
  EXPECT_EQ(missing.exitCode, 0);
  EXPECT_EQ(missing.out, Report("File not found"));
  // Enter alone gives the save an empty name. It must be refused before .TVK is added, or a file
  // of that bare name would appear.
  testing_replay::ReplayResult empty = RunScript("key Enter\n" + Click(kSaveImageX, kSaveImageY));
  EXPECT_EQ(empty.out, Report("Bad file name or number"));
  EXPECT_FALSE(std::filesystem::exists(empty.directory + "/.TVK"));
}

TEST(LoadImage, AShortFileEndsWithBadFileModeBelowThePrompt) {
  std::string directory = testing_replay::MakeScratchDirectory();
  // The header is whole and still announces 400 data bytes, but 293 follow it.
  WriteFileBytes(directory + "/SHORT.TVK", ImageFileModel({}).substr(0, 300));
  testing_replay::ReplayResult result = RunScript(FailingCommand(kLoadImageX, kLoadImageY, "short"), true, directory);
  EXPECT_EQ(result.out, ConsoleReport("Bad file mode"));
  // The prompt row keeps the prompt and the name.
  testing_layout::Picture expected = StartupPicture();
  // The rows follow from the line breaks in ConsoleReport: two of them between the message and the
  // request for a key carry the text from row 21 to row 23.
  testing_layout::DrawText(expected, 19, 1, "Load image as:short", 7);
  testing_layout::DrawText(expected, 21, 1, "Bad file mode in module TARVIK   at address 0000:0000", 7);
  testing_layout::DrawText(expected, 23, 1, "Hit any key to return to system", 7);
  EXPECT_TRUE(PicturesEqual(expected, testing_replay::ReadDump(directory + "/end.bin").picture, "short"));
}

// A long host name is loaded and saved through its alias: the long-named
// file is read and replaced, and nothing else in the folder changes.
TEST(LongNames, LoadAndSaveThroughAnAliasReachTheLongNamedFileAlone) {
  // One pixel in each image, at a different place and of a different attribute, so that a load of
  // the wrong file cannot pass.
  testing_files::ImagePixels ship{}, station{}, dotted{};
  ship[2][3] = 12;
  station[0][0] = 5;
  dotted[19][19] = 9;
  const std::map<std::string, std::string> folder = {{"spaceship.tvk", ImageFileModel(ship)},
                                                     {"spacestation.tvk", ImageFileModel(station)},
                                                     {"ab.c.tvk", ImageFileModel(dotted)},
                                                     {"FACE.TVK", ImageFileModel({})},
                                                     {"notes about icons.txt", "not an image"}};
  // An alias keeps the first six letters and adds a number: spaceship and spacestation both
  // shorten to spaces and are told apart by ~1 and ~2. The dot inside ab.c is dropped, giving
  // abc~1. The rows try small and capital letters, with and without the extension.
  struct Row {
    std::string alias, file;
    testing_files::ImagePixels pixels;
    int row, column;  // of the pixel the loaded image already has
  } rows[] = {{"spaces~1", "spaceship.tvk", ship, 2, 3},
              {"SPACES~2.TVK", "spacestation.tvk", station, 0, 0},
              {"abc~1", "ab.c.tvk", dotted, 19, 19}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.alias);
    // A fresh folder for each row, because the save at the end of the script changes one of its
    // files.
    std::string directory = testing_replay::MakeScratchDirectory();
    for (const auto& [name, bytes] : folder) WriteFileBytes(directory + "/" + name, bytes);
    // The dump comes before the stroke, so it shows the loaded image alone. The save then goes
    // through the same alias as the load.
    std::string script =
        LoadImageAs(row.alias) + "dump loaded.bin\n" + ClickStripBox(3) + ClickCell(10, 11) + SaveImageAs(row.alias);
    testing_replay::ReplayResult result = RunScript(script, false, directory);
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    testing_layout::Picture expected = StartupPicture();
    PaintCellModel(expected, row.column, row.row, row.pixels[row.row][row.column]);
    EXPECT_TRUE(PicturesEqual(expected, testing_replay::ReadDump(directory + "/loaded.bin").picture, "loaded"));

    testing_files::ImagePixels saved = row.pixels;
    // Cell (10, 11) is column 10 of row 11. The pixel loaded from the file must still be there
    // beside the new one.
    saved[11][10] = 3;
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) left.insert(entry.path().filename());
    // The folder's own five names, the dump and the files of the replay itself. A new file named
    // after the alias would be one too many.
    EXPECT_EQ(left,
              (std::set<std::string>{"spaceship.tvk", "spacestation.tvk", "ab.c.tvk", "FACE.TVK",
                                     "notes about icons.txt", "script.txt", "loaded.bin", "stderr.txt", "stdout.bin"}));
    for (const auto& [name, bytes] : folder)
      EXPECT_EQ(ReadFileBytes(directory + "/" + name), name == row.file ? ImageFileModel(saved) : bytes) << name;
  }
}

TEST(SavePalette, TheStartUpTableIsFiftyFourBytesAndLoadsBackIntoTheDisplay) {
  // A palette name gets no extension, so pal and PAL both mean the file PAL.
  testing_replay::ReplayResult result = RunScript(SavePaletteAs("pal") + LoadPaletteAs("PAL") + "dump end.bin\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFileBytes(result.directory + "/PAL"), kStartupPaletteFile);
  testing_replay::Dump dump = testing_replay::ReadDump(result.directory + "/end.bin");
  // The display does not start with this table: its defaults for attribute 6 and for 8 to 15 are
  // other colours. Finding i in entry i therefore shows that the load took effect.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dump.palette[static_cast<std::size_t>(i)], i) << i;
}

TEST(SavePalette, OverALongerFileLeavesExactlyTheNewText) {
  std::string directory = testing_replay::MakeScratchDirectory();
  // Nine letters without a dot split into eight and one, hence MYPALETT.E. The 700 nines are
  // longer than any palette text, so a remainder would show.
  WriteFileBytes(directory + "/MYPALETT.E", std::string(700, '9'));
  RunScript(ClickStripBox(1) + Click(kIncreaseX, kArrowY) + SavePaletteAs("mypalette"), false, directory);
  std::string expected = kStartupPaletteFile;
  // Entry 0 takes three bytes, the digit and its line end, so the digit of entry 1 is at offset 3.
  expected.replace(3, 1, "2");  // attribute 1 now holds 2
  EXPECT_EQ(ReadFileBytes(directory + "/MYPALETT.E"), expected);
}

TEST(LoadPalette, ReadsNumbersInAnyLayout) {
  // 1 to 16 instead of 0 to 15, so that no entry equals its own number.
  std::string values = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
  // Commas, blanks and carriage returns alone separate values as well as full line ends do. Values
  // after the sixteenth are ignored, and so is whatever follows the 0x1A byte, which ends the
  // text.
  struct Row {
    std::string file;
  } rows[] = {{"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\r\n"},
              {values + "\r\n"},
              {"1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12\r13\r14\r15\r16\r"},
              {"1\r\n2,3 4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n16\r\n17\r\n18\r\n"},
              {values + "\r\n\x1A" + "garbage"}};
  for (const Row& row : rows) {
    std::string directory = testing_replay::MakeScratchDirectory();
    WriteFileBytes(directory + "/P", row.file);
    testing_replay::ReplayResult result = RunScript(LoadPaletteAs("p") + "dump end.bin\n", false, directory);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    testing_replay::Dump dump = testing_replay::ReadDump(directory + "/end.bin");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dump.palette[static_cast<std::size_t>(i)], i + 1) << row.file << " " << i;
  }
}

TEST(LoadPalette, AShortFileFailsAfterTheValuesBeforeItWereApplied) {
  // Values reach the display one by one, so those before the fault stay. With line feeds alone the
  // sixteen 63s form a single number of 32 digits, which overflows before anything is applied. In
  // the third row 0x1A ends the text after three values; its literal is closed there because a hex
  // escape would take the digits 63 into itself.
  struct Row {
    std::string file;
    int applied;  // values of 63 that reached the display before the failure
    std::string message;
  } rows[] = {
      {std::string("63\r\n63\r\n63\r\n63\r\n63\r\n63\r\n63\r\n63\r\n63\r\n63\r\n"), 10, "Input past end of file"},
      {std::string("63\n63\n63\n63\n63\n63\n63\n63\n63\n63\n63\n63\n63\n63\n63\n63\n"), 0, "Overflow"},
      {std::string("63\r\n63\r\n63\r\n\x1A") + "63\r\n63\r\n", 3, "Input past end of file"},
      {std::string("63\r\n64\r\n"), 1, "Illegal function call"},
      {std::string("63\r\n5.5%\r\n"), 1, "Type mismatch"},
  };
  for (const Row& row : rows) {
    std::string directory = testing_replay::MakeScratchDirectory();
    WriteFileBytes(directory + "/P", row.file);
    testing_replay::ReplayResult result = RunScript(FailingCommand(kLoadPaletteX, kLoadPaletteY, "p"), true, directory);
    EXPECT_EQ(result.out, ConsoleReport(row.message)) << row.file;
    testing_replay::Dump dump = testing_replay::ReadDump(directory + "/end.bin");
    // Entries from the failed one onwards must still have their default colours: for 63 and then
    // 64, entry 0 is 63 and the other fifteen are unchanged.
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(dump.palette[static_cast<std::size_t>(i)],
                i < row.applied ? 63 : screen::kDefaultPalette[static_cast<std::size_t>(i)])
          << row.file << " " << i;
  }
}

TEST(LoadPalette, LineFeedsAloneMakeOneNumberOfTheWholeText) {
  // The first item runs to the end of the file: 0 and fifteen more zeros read as 0.
  std::string directory = testing_replay::MakeScratchDirectory();
  // The same layout overflowed with 63s in the test above. Zeros make a number that fits, so the
  // first value is read and the failure comes at the second, with nothing left in the file.
  WriteFileBytes(directory + "/P", "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
  testing_replay::ReplayResult result = RunScript(LoadPaletteAs("p"), false, directory);
  EXPECT_EQ(result.out, Report("Input past end of file"));
}

TEST(LoadPalette, MinusOneLeavesAnEntryAsItWas) {
  std::string directory = testing_replay::MakeScratchDirectory();
  // -1.4 counts as -1 too. A skipped entry still uses up its place in the list: the fourth value,
  // 9, goes to entry 3 and not to entry 1.
  WriteFileBytes(directory + "/P", "9,-1,-1.4,9,9,9,9,9,9,9,9,9,9,9,9,9\r\n");
  testing_replay::ReplayResult result = RunScript(LoadPaletteAs("p") + "dump end.bin\n", false, directory);
  ASSERT_EQ(result.out, "");
  testing_replay::Dump dump = testing_replay::ReadDump(directory + "/end.bin");
  EXPECT_EQ(dump.palette[0], 9);
  EXPECT_EQ(dump.palette[1], 1);
  EXPECT_EQ(dump.palette[2], 2);
  EXPECT_EQ(dump.palette[3], 9);
}

TEST(Prompt, ALongNameLeavesItsContinuationOnRowTwenty) {
  // The prompt has 14 letters, and 66 blanks fill its row up to column 80, so FACE starts at
  // column 1 of row 20. The blanks are not part of the file's name.
  testing_replay::ReplayResult result = RunScript(SaveImageAs(std::string(66, ' ') + "FACE") + "dump end.bin\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(result.directory + "/FACE.TVK"));
  testing_layout::Picture expected = StartupPicture();
  // The prompt's own row is cleared after the command, but the continuation below it is not.
  testing_layout::DrawText(expected, 20, 1, "FACE", 7);
  EXPECT_TRUE(PicturesEqual(expected, testing_replay::ReadDump(result.directory + "/end.bin").picture, "long_name"));
}

TEST(Prompt, ARejectedLineLeavesRedoFromStartAndTheRepeatedPrompt) {
  // Both lines are typed before the press. The prompt refuses a,b, asks again and takes FACE from
  // the keys already waiting.
  testing_replay::ReplayResult result = RunScript("type a,b\nkey Enter\n" + SaveImageAs("FACE") + "dump end.bin\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(result.directory + "/FACE.TVK"));
  testing_layout::Picture expected = StartupPicture();
  // These rows lie below the one that is cleared, so the message and the second prompt stay on the
  // screen after the save.
  testing_layout::DrawText(expected, 21, 1, "Redo from start", 7);
  testing_layout::DrawText(expected, 22, 1, "Save image as:FACE", 7);
  EXPECT_TRUE(PicturesEqual(expected, testing_replay::ReadDump(result.directory + "/end.bin").picture, "redo"));
}

TEST(Prompt, CtrlTShowsTheKeyLabelsOverTheStripsBottomEdge) {
  testing_replay::ReplayResult result = RunScript("key Ctrl-T\n" + SaveImageAs("FACE") + "dump end.bin\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string labels;
  // Nine labels of 8 columns and a last one of 2 + 6 fill all 80 columns. The blanks count as much
  // as the digits, because they wipe out the strip's edge between them.
  for (int key = 1; key <= 9; ++key) labels += std::to_string(key) + std::string(7, ' ');
  labels += "10" + std::string(6, ' ');
  testing_layout::Picture expected = StartupPicture();
  testing_layout::DrawText(expected, 25, 1, labels, 7);
  EXPECT_TRUE(PicturesEqual(expected, testing_replay::ReadDump(result.directory + "/end.bin").picture, "labels"));
}

TEST(Prompt, CtrlCWritesBreakAfterTheTypedTextAndAsksForAKey) {
  // No Enter follows ABC, so the break arrives while the name is still being typed. The k answers
  // the request for a key.
  testing_replay::ReplayResult result = RunScript("type ABC\nkey Ctrl-C\nmove 420 244\ndown\npass\ntype k\n", true);
  EXPECT_EQ(result.exitCode, 0);
  // Unlike the error reports, this one has no line break in front and names no module.
  EXPECT_EQ(result.out, "*Break*\r\nHit any key to return to system\r\n");
}

TEST(FileCommands, EachLeavesThePromptRowBlankFromColumnOneToEighty) {
  // Each name is typed after enough blanks that its letters fill the prompt
  // row up to column 80 and four of them run on to row 20, which stays.
  struct Row {
    int x, y;
    std::string prompt, letters;
  } rows[] = {{kSaveImageX, kSaveImageY, "Save image as:", "ABCDEFGH"},
              {kLoadImageX, kLoadImageY, "Load image as:", "ABCDEFGH"},
              {kSavePaletteX, kSavePaletteY, "Save palette as:", "PALETTES"},
              {kLoadPaletteX, kLoadPaletteY, "Load palette:", "PALETTES"}};
  std::string script;
  for (int i = 0; i < 4; ++i) {
    const Row& row = rows[i];
    // Save image as: has 14 letters, so 84 - 14 - 8 = 62 blanks follow it. ABCD then ends at
    // column 80 and EFGH goes to row 20.
    std::string blanks(80 + 4 - row.prompt.size() - row.letters.size(), ' ');
    script += Command(row.x, row.y, blanks + row.letters) + "dump after" + std::to_string(i) + ".bin\n";
  }
  testing_replay::ReplayResult result = RunScript(script);
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  EXPECT_TRUE(std::filesystem::exists(result.directory + "/ABCDEFGH.TVK"));
  EXPECT_TRUE(std::filesystem::exists(result.directory + "/PALETTES"));
  for (int i = 0; i < 4; ++i) {
    testing_layout::Picture expected = StartupPicture();
    // Row 20 is not cleared between commands, but the four letters of the next one cover those of
    // the last: TTES replaces EFGH completely.
    testing_layout::DrawText(expected, 20, 1, rows[i].letters.substr(4), 7);
    EXPECT_TRUE(PicturesEqual(
        expected, testing_replay::ReadDump(result.directory + "/after" + std::to_string(i) + ".bin").picture,
        "prompt_row_after_" + std::to_string(i)))
        << rows[i].prompt;
  }
}
