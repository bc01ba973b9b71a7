/*
 * Runs the converter's info command on image, palette and PNG files and compares what it prints
 * with text built from the test's own models. Image files come from a replayed editor session or
 * from ImageFileModel's bytes with a few header bytes changed, and PictureRows and Header spell
 * out the report expected of them. Palettes are saved by the editor or written by hand, and a
 * refused file must give one exact message, exit code 1 and no output. The last test runs from-png
 * beside info, so that report and import are held to the same answer.
 */
#include <gtest/gtest.h>

#include "convert/convert_support.h"
#include "convert/editor_script.h"
#include "support/replay_run.h"

using namespace testing_convert;
using testing_editor::ClickCell;
using testing_editor::ClickStripBox;
using testing_replay::RunScript;
using testing_replay::WriteFileBytes;

namespace {

// One hex digit an attribute, so a row is 20 characters and a newline. An attribute must be 0 to
// 15: 16 would pick the literal's ending null, and anything beyond reads outside it.
std::string PictureRows(const Picture& picture) {
  std::string rows;
  for (const auto& row : picture) {
    for (int a : row) rows += "0123456789ABCDEF"[a];
    rows += "\n";
  }
  return rows;
}

// The caller gives offset and length as printed, four hex digits and the decimal in brackets (0x7A
// is 122). The text stops after the length line, since the block line that follows differs from
// case to case.
std::string Header(const std::string& file, const std::string& segment, const std::string& offset,
                   const std::string& length) {
  return "image file " + file + "\nmarker   FD\nsegment  " + segment + "\noffset   " + offset + "\nlength   " + length +
         "\n";
}

}  // namespace

TEST(Info, ShowsTheHeaderTheBlockAndThePictureOfAnImageTheEditorSaved) {
  // A box's number is not always the attribute it draws: box 14 gives 15 and box 10 gives 11, but
  // box 2 gives 2. ClickCell takes the column first, so cell (3, 17) is picture[17][3] below.
  testing_replay::ReplayResult editor =
      RunScript(ClickStripBox(14) + ClickCell(0, 0) + ClickCell(19, 0) + ClickStripBox(2) + ClickCell(3, 17) +
                ClickStripBox(10) + ClickCell(19, 19) + SaveImageAs("face"));
  ASSERT_EQ(editor.exitCode, 0) << editor.err;
  Picture picture{};
  picture[0][0] = picture[0][19] = 15;
  picture[17][3] = 2;
  picture[19][19] = 11;
  RunResult run = RunConvert({"info", "FACE.TVK"}, editor.directory);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The header's length, 0x0190 or 400, is more than the 244 bytes a 20 by 20 block takes, and the
  // block still counts as valid.
  EXPECT_EQ(run.out, Header("FACE.TVK", "0000", "007A (122)", "0190 (400)") +
                         "block    20 by 20, a valid 20 by 20 block\npicture\n" + PictureRows(picture));
}

TEST(Info, ShowsForeignHeadersAndBlocksAsTheyAre) {
  Picture picture{};
  for (int x = 0; x < 20; ++x) picture[1][static_cast<std::size_t>(x)] = x % 16;
  picture[19][0] = 7;
  std::string image = ImageFileModel(picture);

  std::string onlyTheBlock = image.substr(0, 7 + 244);  // segment 1234, offset 0042, length 244
  // Header words follow the marker byte, low byte first: segment at 1, offset at 3, length at 5.
  // The offset's high byte is already 0 (007A), but the length's is 1 (0190) and has to be cleared
  // to leave 00F4.
  onlyTheBlock[1] = 0x34;
  onlyTheBlock[2] = 0x12;
  onlyTheBlock[3] = 0x42;
  onlyTheBlock[5] = static_cast<char>(0xF4);
  onlyTheBlock[6] = 0;
  // After 4 bytes of width and height each row takes 12, as (244 - 4) / 20, so 100 bytes are 4 + 8
  // * 12.
  std::string shortData = image.substr(0, 7 + 100);  // the first 100 bytes of the block: rows 0 to 7
  shortData[5] = 100;
  // With the old high byte the length would read 0x0164, or 356, more than the file holds, and
  // info refuses such a file, as it does cut.tvk below.
  shortData[6] = 0;
  // Row 1 lies within the bytes kept; the 7 in row 19 lies past them and must come back as 0.
  Picture firstRows{};
  firstRows[1] = picture[1];
  std::string tenByTen = image;
  // The low bytes of width and height; their high bytes, at 8 and 10, are 0 already.
  tenByTen[7] = 10;
  tenByTen[9] = 10;

  struct Case {
    std::string bytes, expected;
  } cases[] = {
      {onlyTheBlock, Header("in", "1234", "0042 (66)", "00F4 (244)") +
                         "block    20 by 20, a valid 20 by 20 block\npicture\n" + PictureRows(picture)},
      {shortData, Header("in", "0000", "007A (122)", "0064 (100)") +
                      "block    20 by 20, a valid 20 by 20 block; the file holds 100 of its 244 bytes, the rest read "
                      "as 0\npicture\n" +
                      PictureRows(firstRows)},
      {tenByTen, Header("in", "0000", "007A (122)", "0190 (400)") + "block    10 by 10, not a valid 20 by 20 block\n"},
  };
  for (const Case& c : cases) {
    // The name "in" has no extension, so info has to know the file by its bytes.
    std::string directory = testing_replay::MakeScratchDirectory();
    WriteFileBytes(directory + "/in", c.bytes);
    RunResult run = RunConvert({"info", "in"}, directory);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
  }
}

TEST(Info, ShowsThePaletteValuesAsTheEditorReadsThem) {
  std::string directory = testing_replay::MakeScratchDirectory();
  // The start-up table, saved by the editor.
  testing_replay::ReplayResult editor = RunScript(SavePaletteAs("PAL"), false, directory);
  ASSERT_EQ(editor.exitCode, 0) << editor.err;
  std::string expected = "palette file PAL, 16 values as the editor reads them\n";
  for (int a = 0; a < 16; ++a) {
    // The start-up table gives attribute a the colour value a, so one number serves as both.
    const screen::Rgb c = ModelRgb(a);
    // "#", six digits and the ending null fill it exactly.
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", c.r, c.g, c.b);
    expected += "attribute " + std::string(a < 10 ? " " : "") + std::to_string(a) + ": " + std::to_string(a) +
                " -> colour value " + std::to_string(a) + ", " + colour + "\n";
  }
  RunResult run = RunConvert({"info", "PAL"}, directory);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, expected);

  // Values the editor keeps, rounds or refuses.
  WriteFileBytes(directory + "/odd", "-1\r\n6.5\r\n64\r\n1E+20\r\n&H3F\r\n\r\n7 8 9 10 11 12 13 14 15 3\r\n");
  // Five single values, an empty line and ten values on one line make the 16. The empty line
  // counts as a 0; were it skipped, 15 would be left and the file refused as too short.
  RunResult odd = RunConvert({"info", "odd"}, directory);
  ASSERT_EQ(odd.exitCode, 0) << odd.err;
  // -1 leaves attribute 0 the value it had, 6.5 goes down to the even 6, and &H3F is hex for 63. A
  // value the editor refuses is reported on its own line, and the run still exits 0.
  const std::vector<std::string> lines = {
      "palette file odd, 16 values as the editor reads them",
      "attribute  0: -1 -> keeps colour value 0, #000000",
      "attribute  1: 6.5 -> colour value 6, #AAAA00",
      "attribute  2: 64 -> refused by the editor: Illegal function call (no colour value 0..63)",
      "attribute  3: 1E+20 -> refused by the editor: Overflow (no colour value 0..63)",
      "attribute  4: 63 -> colour value 63, #FFFFFF",
      "attribute  5: 0 -> colour value 0, #000000",
  };
  std::string start;
  for (const std::string& line : lines) start += line + "\n";
  // Attributes 6 to 14 are not compared; attribute 15 shows that the last line was split at its
  // blanks and counted to the end.
  EXPECT_TRUE(odd.out.starts_with(start)) << odd.out;
  EXPECT_NE(odd.out.find("attribute 15: 3 -> colour value 3, #00AAAA\n"), std::string::npos) << odd.out;
}

TEST(Info, RefusesFilesTheEditorCannotRead) {
  std::string directory = testing_replay::MakeScratchDirectory();
  // Five bytes end inside the 7-byte header.
  WriteFileBytes(directory + "/short.tvk", ImageFileModel({}).substr(0, 5));
  // 293 bytes follow the header, enough for the 244-byte block but short of the 400 the header
  // claims, and the claim decides.
  WriteFileBytes(directory + "/cut.tvk", ImageFileModel({}).substr(0, 300));
  WriteFileBytes(directory + "/ten", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
  WriteFileBytes(directory + "/empty", "");
  // An empty file gets the palette's message, not the image's. "none" is never written, and "." is
  // the scratch directory itself.
  struct Case {
    std::string file, err;
  } cases[] = {
      {"short.tvk", "short.tvk: Bad file mode (shorter than its header says, or a length field above 1604)\n"},
      {"cut.tvk", "cut.tvk: Bad file mode (shorter than its header says, or a length field above 1604)\n"},
      {"ten", "ten: Input past end of file (fewer than 16 values)\n"},
      {"empty", "empty: Input past end of file (fewer than 16 values)\n"},
      {"none", "none: File not found\n"},
      {".", ".: Path/File access error\n"},
  };
  for (const Case& c : cases) {
    RunResult run = RunConvert({"info", c.file}, directory);
    EXPECT_EQ(run.exitCode, 1) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    EXPECT_EQ(run.err, c.err);
  }
}

// What info says of a PNG's import is what from-png does with it: a picture
// the exact rules refuse is mapped, and only --exact refuses it.
TEST(Info, SaysAPictureFromPngMapsIsMappedAndFittedAndOnlyExactRefusesIt) {
  const std::string directory = testing_replay::MakeScratchDirectory();
  // 40 is a whole multiple of 20, so round.png is about colours that need mapping; 33 and 17 are
  // not, so odd.png is about fitting the size.
  RunResult made = RunShell(
      "convert -size 40x40 xc:white -fill '#C03030' -draw 'circle 20,20 20,5' round.png && "
      "convert -size 33x17 xc:red odd.png",
      directory);
  ASSERT_EQ(made.exitCode, 0) << made.err;

  RunResult round = RunConvert({"info", "round.png"}, directory);
  ASSERT_EQ(round.exitCode, 0) << round.err;
  EXPECT_NE(round.out.find("\nimport   mapped, as from-png maps it; "), std::string::npos) << round.out;
  EXPECT_NE(round.out.find("changed colour"), std::string::npos) << round.out;
  EXPECT_EQ(RunConvert({"from-png", "round.png", "ROUND.TVK"}, directory).exitCode, 0);
  EXPECT_NE(RunConvert({"from-png", "--exact", "round.png", "EXACT.TVK"}, directory).exitCode, 0);

  // A size that is no whole multiple is fitted by area, unless --exact.
  RunResult odd = RunConvert({"info", "odd.png"}, directory);
  ASSERT_EQ(odd.exitCode, 0) << odd.err;
  EXPECT_NE(odd.out.find("\nimport   mapped, as from-png maps it; brought from 33 by 17 to 20 by 20"),
            std::string::npos)
      << odd.out;
  EXPECT_EQ(RunConvert({"from-png", "odd.png", "ODD.TVK"}, directory).exitCode, 0);
  RunResult exact = RunConvert({"from-png", "--exact", "odd.png", "EXACT.TVK"}, directory);
  EXPECT_EQ(exact.exitCode, 1);
  EXPECT_NE(exact.err.find("odd.png: the picture is 33 by 17, not 20 by 20"), std::string::npos) << exact.err;
}
