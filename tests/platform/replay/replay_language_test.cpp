// The script lines for people: press and release, the place names, the
// expectations, the settings, standard input, and the exit codes.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/hit_regions.h"
#include "platform/replay/screen_model.h"
#include "replay/places.h"
#include "replay/sha256.h"
#include "support/image_file_model.h"
#include "support/layout_model.h"
#include "support/replay_run.h"
#include "version.h"

using testing_replay::Contains;
using testing_replay::ReplayResult;
using testing_replay::RunReplayProgram;
using testing_replay::RunScript;

namespace {

// Uses the program's own hash, so the file sums expected below are only as good as the known
// answers in the Sha256 test.
std::string Sum(const std::string& bytes) { return host::replay::Sha256Hex(bytes); }

// The image file of an empty image but for one cell.
std::string OneCellImage(int i, int j, int attribute) {
  // Cells not set stay 0, so OneCellImage(0, 0, 0) gives the file of a wholly empty image, which
  // the expectation test relies on.
  testing_files::ImagePixels rows{};
  // The row comes first: i counts across and j down, in the same order as the script's "cell i j".
  rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = attribute;
  return testing_files::ImageFileModel(rows);
}

}  // namespace

TEST(Sha256, KnownAnswers) {
  // FIPS 180-4's examples, and a message that fills the padding block.
  EXPECT_EQ(Sum(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sum("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes, the 0x80 marker and the 8 byte length make 65, one more than a 64 byte block
  // holds, so the padding has to run over into a second block.
  EXPECT_EQ(Sum("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // 1000000 is 15625 * 64, so the data ends exactly on a block boundary and the padding needs a
  // block of its own. It also takes the hash through thousands of blocks, where an error in the
  // state carried between them would show.
  EXPECT_EQ(Sum(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Ties the script's place names to the editor's own hit regions and to the layout model, so that
// moving a box in one without the others fails here. The capitals in LOAD-IMAGE and Cell show that
// case does not matter.
TEST(ReplayPlaces, EachNamedPointLiesInItsPlace) {
  using editor::Region;
  struct Case {
    std::vector<std::string_view> words;
    Region region;
  };
  const Case cases[] = {
      {{"decrease"}, Region::DecreaseArrow},
      {{"increase"}, Region::IncreaseArrow},
      {{"new"}, Region::New},
      {{"exit"}, Region::Exit},
      {{"save-image"}, Region::SaveImage},
      {{"LOAD-IMAGE"}, Region::LoadImage},
      {{"save-palette"}, Region::SavePalette},
      {{"load-palette"}, Region::LoadPalette},
  };
  for (const Case& c : cases) {
    host::replay::Point point;
    std::size_t used = 0;
    std::string why;
    ASSERT_TRUE(host::replay::PlaceFromWords(c.words, point, used, why)) << c.words[0];
    // PlaceFromWords reports how many words it took, which lets a caller notice words left over,
    // as in "move save-image 3". A command word takes 1 and a cell takes 3.
    EXPECT_EQ(used, 1u);
    int inside = 0;
    // The right region adds 1 and any other adds 100, so the sum is 1 only if the point lies in
    // the right region and in no other. A miss gives 0, a wrong region 100 and an overlap 101.
    for (const editor::HitRegion& region : editor::kHitRegions)
      if (editor::Contains(region, static_cast<std::int16_t>(point.x), static_cast<std::int16_t>(point.y)))
        inside += region.region == c.region ? 1 : 100;
    EXPECT_EQ(inside, 1) << c.words[0] << " at " << point.x << ", " << point.y;
  }
  // The strip's boxes and the grid's cells at their middles, as the layout draws them.
  for (int k : {0, 7, 14}) {
    host::replay::Point point;
    std::size_t used = 0;
    // The number needs a variable of its own: words holds string_views, which would dangle if they
    // pointed into a temporary string.
    std::string why, number = std::to_string(k);
    std::vector<std::string_view> words = {"strip", number};
    ASSERT_TRUE(host::replay::PlaceFromWords(words, point, used, why));
    EXPECT_EQ(point.x, testing_layout::StripX(k));
    EXPECT_EQ(point.y, testing_layout::kStripY);
  }
  // Three corners of the 20 by 20 grid, and 3, 17, whose unequal numbers would expose swapped
  // axes.
  for (auto [i, j] : {std::pair{0, 0}, {19, 0}, {3, 17}, {19, 19}}) {
    host::replay::Point point;
    std::size_t used = 0;
    std::string why, a = std::to_string(i), b = std::to_string(j);
    std::vector<std::string_view> words = {"Cell", a, b};
    ASSERT_TRUE(host::replay::PlaceFromWords(words, point, used, why));
    EXPECT_EQ(used, 3u);
    EXPECT_EQ(point.x, testing_layout::CellX(i));
    EXPECT_EQ(point.y, testing_layout::CellY(j));
  }
}

TEST(ReplayLanguage, ACommandWordIsPressedAndTheNameTypedWhileItWaits) {
  // Strip box 3 is attribute 3; the cell is painted with it and saved.
  ReplayResult result =
      RunScript("click strip 3\npress cell 4 5\nrelease\npress save-image\ntype face\nkey enter\nrelease\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The typed "face" is saved as FACE.TVK: the name is put in capitals and the extension is added.
  EXPECT_EQ(testing_replay::ReadFileBytes(result.directory + "/FACE.TVK"), OneCellImage(4, 5, 3));
}

TEST(ReplayLanguage, RefusesBadPlacesAndLinesBeforeAnythingRuns) {
  // Most of these are malformed: strip boxes end at 14 and cells at 19, words are missing or left
  // over, or a sum is too short. The two open lines are refused for their place instead, since
  // they come after a dump and files are opened only at the start.
  const char* bad[] = {"click strip 15",
                       "click strip",
                       "press cell 20 0",
                       "press cell 1",
                       "move save-image 3",
                       "click nowhere",
                       "press",
                       "release now",
                       "move 1 2 3",
                       "expect-file FACE.TVK abc",
                       "expect-screen 12",
                       "console now",
                       "key",
                       "click 1 2 3 4 5 6 7 8 9 10",
                       "open-image A.TVK",
                       "open-recovered-palette kept.pal",
                       "undo 2",
                       "redo now"};
  for (std::string line : bad) {
    ReplayResult result = RunScript("dump first.bin\n" + line + "\n");
    EXPECT_EQ(result.exitCode, 2) << line;
    EXPECT_TRUE(Contains(result.err, "script line 2")) << line << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(result.directory + "/first.bin")) << line;
  }
}

TEST(ReplayLanguage, ANameInQuotesIsReadAsItsBytes) {
  // Each made and found by its sum: the bytes of "abc" under a name holding
  // a blank, a line end, a quote and a backslash, and under one with quotes
  // past its first byte, which stands as it is.
  const std::string abc = "YWJj";
  const std::string sum = " " + Sum("abc");
  // The c after \x0A is itself a hexadecimal digit, so the escape must stop after two digits or
  // the name would come out wrong. The second line writes the same byte as \x0a, and the blanks
  // after the dump's closing quote are ignored.
  const std::string script = "create-file \"a b\\x0Ac\\\"d\\\\e\" " + abc + "\nexpect-file \"a b\\x0ac\\\"d\\\\e\"" +
                             sum + "\ndump \"\\x41.BIN\"  \ncreate-file plain\"quote\" " + abc +
                             "\nexpect-file plain\"quote\"" + sum + "\n";
  ReplayResult result = RunScript(script);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(testing_replay::ReadFileBytes(result.directory + "/a b\nc\"d\\e"), "abc");
  EXPECT_EQ(std::filesystem::file_size(result.directory + "/A.BIN"), 224017u);
  EXPECT_EQ(testing_replay::ReadFileBytes(result.directory + "/plain\"quote\""), "abc");
  // In order: no closing quote, an unknown escape, \x with one digit, text right after the closing
  // quote, an empty name, a word too many for two verbs, and an empty name for an open line.
  for (std::string line : {"dump \"a", "dump \"a\\n\"", "dump \"a\\x4\"", "dump \"a\"b", "dump \"\"",
                           "delete-file \"a\" b", "open-image \"a\" b", "open-image \"\""}) {
    ReplayResult refused = RunScript(line + "\n");
    EXPECT_EQ(refused.exitCode, 2) << line;
    EXPECT_TRUE(Contains(refused.err, "script line 1: ")) << line << ": " << refused.err;
  }
}

TEST(ReplayLanguage, AnUnknownNameIsRefusedWithTheNearestKnownNames) {
  struct Case {
    std::string line, suggested;
  };
  // Both key names and verbs get suggestions, for a dropped letter, swapped letters, a longer
  // spelling and an added letter. The message may offer several names; the expected one has to be
  // among them.
  for (const Case& c : {Case{"key Entr", "Enter"}, Case{"key Ctrl-Lfet", "Ctrl-Left"}, Case{"key PageUp", "PgUp"},
                        Case{"clik 1 2", "click"}, Case{"expect-files X", "expect-file"}}) {
    ReplayResult result = RunScript(c.line + "\n");
    EXPECT_EQ(result.exitCode, 2) << c.line;
    EXPECT_TRUE(Contains(result.err, "did you mean")) << result.err;
    EXPECT_TRUE(Contains(result.err, c.suggested)) << c.line << ": " << result.err;
  }
}

TEST(ReplayLanguage, ExpectationsPassSilentlyAndStopWithCodeOneNamingWhatDiffered) {
  // The sum comes from the layout model and not from an earlier run, so the first expectation
  // checks the program's start screen against an independent drawing.
  const std::string startScreen = testing_replay::ScreenSumModel(testing_layout::StartupPicture());
  const std::string saved = "type A\nkey Enter\nclick save-image\n";
  // A sum must have its full 64 digits to get past the parser. A shorter one would end the run
  // with code 2 before the file was ever compared.
  const std::string wrong(64, '0');

  ReplayResult good = RunScript("expect-screen " + startScreen + "\n" + saved + "expect-file A.TVK " +
                                Sum(OneCellImage(0, 0, 0)) + "\n");
  EXPECT_EQ(good.exitCode, 0) << good.err;

  ReplayResult screen = RunScript("click strip 2\nclick cell 0 0\nexpect-screen " + startScreen + "\n");
  EXPECT_EQ(screen.exitCode, 1);
  EXPECT_TRUE(Contains(screen.err, "script line 3: the screen: sha256 ")) << screen.err;

  ReplayResult file = RunScript(saved + "expect-file A.TVK " + wrong + "\n");
  EXPECT_EQ(file.exitCode, 1);
  EXPECT_TRUE(Contains(file.err, "A.TVK: sha256 " + Sum(OneCellImage(0, 0, 0)) + ", expected " + wrong)) << file.err;

  // A file that is missing counts as a failed expectation, code 1, and not as a bad script or a
  // failed write.
  ReplayResult missing = RunScript("expect-file B.TVK " + wrong + "\nclick new\n");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(Contains(missing.err, "B.TVK does not exist")) << missing.err;
}

TEST(ReplayLanguage, AnOutputFileThatCannotBeWrittenEndsWithCodeFourAndTheReason) {
  for (std::string line : {"screenshot no/such/folder/a.png", "dump no/such/folder/a.bin", "dump ."}) {
    ReplayResult result = RunScript("click strip 1\n" + line + "\nclick new\n");
    EXPECT_EQ(result.exitCode, 4) << line;
    EXPECT_TRUE(Contains(result.err, "script line 2: cannot write ")) << result.err;
    EXPECT_TRUE(Contains(result.err, "No such file or directory") || Contains(result.err, "Is a directory"))
        << result.err;
  }
}

TEST(ReplayLanguage, TheConsoleLineActsAsTheConsoleOption) {
  const std::string loadMissing = "type NOFILE\nkey Enter\npress load-image\ntype k\n";
  // No console argument is passed here, so the prompt can come only from the script's own line.
  // The final k answers the key wait that this brings.
  ReplayResult result = RunScript("# a comment first\nconsole\n" + loadMissing);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(Contains(result.out, "Hit any key to return to system")) << result.out;
}

TEST(ReplayProgram, ReadsTheScriptFromStandardInputAndAnswersHelpAndVersion) {
  ReplayResult piped = RunReplayProgram({"-"}, "", "", "type A\nkey Enter\nclick save-image\n");
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_TRUE(std::filesystem::exists(piped.directory + "/A.TVK"));

  ReplayResult help = RunReplayProgram({"--help"}, "");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(Contains(help.out, "usage: tarvik-replay")) << help.out;
  ReplayResult version = RunReplayProgram({"--version"}, "");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "tarvik-replay " TARVIK_VERSION "\n");

  // The first element spells out its type so that the list's type can be deduced; the braces after
  // it then convert to it. The cases are no script, an option given twice, an unknown option and
  // two scripts.
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{},
                                                {"--check", "--check", "script.txt"},
                                                {"--nope", "script.txt"},
                                                {"script.txt", "other.txt"}}) {
    ReplayResult result = RunReplayProgram(wrong, "");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(Contains(result.err, "usage:")) << result.err;
  }
}

TEST(ReplayLanguage, TheScreenSumIsThatOfTheScreenshotsPixelsAsImageMagickReadsThem) {
  // An assertion and not a skip, so a machine without the tool fails the test instead of passing
  // it unchecked.
  ASSERT_EQ(std::system("command -v convert > /dev/null"), 0) << "ImageMagick is not installed";
  const std::string painted = "click strip 5\nclick cell 2 2\nclick increase\n";
  ReplayResult shot = RunScript(painted + "screenshot s.png\n");
  ASSERT_EQ(shot.exitCode, 0) << shot.err;
  // rgb:- writes the bare pixel bytes with no header, so sha256sum hashes the colours alone and
  // the PNG's compression has no effect on the result.
  const std::string command =
      "convert '" + shot.directory + "/s.png' rgb:- | sha256sum > '" + shot.directory + "/sum.txt'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // sha256sum prints the 64 digits and then a file name, which is cut off here. The second run
  // repeats the painted steps to reach the same screen before comparing.
  const std::string sum = testing_replay::ReadFileBytes(shot.directory + "/sum.txt").substr(0, 64);
  ReplayResult expected = RunScript(painted + "expect-screen " + sum + "\n");
  EXPECT_EQ(expected.exitCode, 0) << expected.err;
}

TEST(ReplayLanguage, TheOpenLinesOpenFilesAsTheProgramsStartDoes) {
  // Opened, then saved untouched under another name: the same bytes, as a
  // LOAD followed by a SAVE gives them.
  const std::string image = OneCellImage(6, 7, 9);
  // Sixteen values, no two alike, so an entry that is lost or moved on the way through the program
  // changes the saved bytes.
  const std::string palette =
      "63\r\n62\r\n61\r\n60\r\n59\r\n58\r\n57\r\n56\r\n7\r\n6\r\n5\r\n4\r\n3\r\n2\r\n1\r\n0\r\n";
  // As after a LOAD, a file command answers once a pass has seen the button up.
  const std::string saveBoth =
      "pass\ntype out\nkey Enter\nclick save-image\ntype out.pal\nkey Enter\nclick save-palette\n";
  struct Case {
    const char* what;
    std::string imagePath, palettePath, lines;
  };
  // Plain names are matched as the program spells them, so face finds FACE.TVK and sub\face.tvk
  // finds SUB/FACE.TVK. Recovered paths are used as they stand, with small letters and forward
  // slashes. The second case also shows that the order of the two lines and the case of the verbs
  // are free.
  const Case cases[] = {
      {"names on drive C:", "FACE.TVK", "P.PAL", "open-image face\nopen-palette p.pal\n"},
      {"a name below drive C:, the palette first", "SUB/FACE.TVK", "P.PAL",
       "OPEN-PALETTE p.pal\nopen-image sub\\face.tvk\n"},
      {"recovered paths", "kept/r.tvk", "kept/r.pal",
       "open-recovered-image kept/r.tvk\nopen-recovered-palette kept/r.pal\n"},
  };
  for (const Case& c : cases) {
    const std::string folder = testing_replay::MakeScratchDirectory();
    std::filesystem::create_directories(std::filesystem::path(folder + "/" + c.imagePath).parent_path());
    testing_replay::WriteFileBytes(folder + "/" + c.imagePath, image);
    testing_replay::WriteFileBytes(folder + "/" + c.palettePath, palette);
    // The folder is handed over because the files must be in place before the run starts, when the
    // open lines take effect.
    ReplayResult result = RunScript("# opened at start\n" + c.lines + saveBoth, false, folder);
    ASSERT_EQ(result.exitCode, 0) << c.what << ": " << result.err;
    EXPECT_EQ(testing_replay::ReadFileBytes(folder + "/OUT.TVK"), image) << c.what;
    EXPECT_EQ(testing_replay::ReadFileBytes(folder + "/OUT.PAL"), palette) << c.what;
  }
  // A start file that is not there, or a bad name, ends the run with LOAD's
  // report, once, with --check too.
  for (auto [line, report] : {std::pair{"open-image none", "File not found"}, {"open-image a?b", "Bad file name"}})
    for (bool check : {false, true}) {
      ReplayResult result = RunReplayProgram(
          check ? std::vector<std::string>{"--check", "script.txt"} : std::vector<std::string>{"script.txt"},
          std::string(line) + "\nclick new\n");
      EXPECT_EQ(result.exitCode, 0) << line << ": " << result.err;
      EXPECT_TRUE(Contains(result.out, report)) << line << ": " << result.out;
      // The first and last places where the report is found are the same, so it was printed once.
      // The check above rules out that both searches found nothing.
      EXPECT_EQ(result.out.find(report), result.out.rfind(report)) << line << ": " << result.out;
    }
}

TEST(ReplayLanguage, EachFileOpensAtStartOnceAndNamesAreNotMixedWithPaths) {
  for (std::string lines : {"open-image a\nopen-image b\n", "open-palette a\nopen-recovered-palette b\n",
                            "open-image a\nopen-recovered-palette b\n", "open-recovered-image a\nopen-palette b\n",
                            "# nothing named\nopen-image\n"}) {
    ReplayResult result = RunScript(lines);
    EXPECT_EQ(result.exitCode, 2) << lines;
    EXPECT_TRUE(Contains(result.err, "script line 2")) << lines << ": " << result.err;
  }
}
