/*
 * Checks the converter's export-palette and import-palette commands by running them on palette
 * files and looking at exit code, messages and output bytes. For export, small readers turn the
 * written text back into colours, which are compared with what ModelRgb gives for the expected
 * colour values. For import, the output must equal the bytes PaletteFileModel builds for the
 * expected values. Some tests also run the editor in the same directory through ShownAfterLoading,
 * so that converter and editor are held to one reading of a palette file. The tests expect exit
 * code 0 for success, 1 for an input that is refused and 2 for wrong arguments.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "convert/convert_support.h"
#include "convert/editor_script.h"
#include "support/replay_run.h"

using namespace testing_convert;
using testing_editor::ClickStripBox;
using testing_replay::ReadFileBytes;
using testing_replay::RunScript;
using testing_replay::WriteFileBytes;

namespace {

using Colours = std::vector<screen::Rgb>;

// Splits at LF and, with crlf set, demands a CR before it and strips that CR. Failures are
// recorded without stopping, so the caller still gets lines to work on. Empty text gives no lines
// and passes here; callers that need content must check the count themselves.
std::vector<std::string> LinesOf(const std::string& text, bool crlf) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (crlf) {
      EXPECT_TRUE(!line.empty() && line.back() == '\r') << "no CR LF on \"" << line << "\"";
      if (!line.empty()) line.pop_back();
    }
    lines.push_back(line);
  }
  // getline returns a last line without a newline just like a complete one, so a missing final
  // line end has to be checked on the text itself.
  EXPECT_TRUE(text.empty() || text.back() == '\n');
  return lines;
}

// sscanf stops after the third number, so a colour name following the triple is ignored. On a
// malformed line the failure is recorded and channels that were not read stay -1, which the cast
// turns into 255.
screen::Rgb Triple(const std::string& line) {
  int r = -1, g = -1, b = -1;
  EXPECT_EQ(std::sscanf(line.c_str(), "%d %d %d", &r, &g, &b), 3) << line;
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// The colours of each format read as its own description has them.
Colours GimpColours(const std::string& text) {
  std::vector<std::string> lines = LinesOf(text, false);
  EXPECT_FALSE(lines.empty());
  // EXPECT_FALSE goes on after a failure, and the ASSERT macros cannot be used in a function that
  // returns a value. The plain return is what keeps lines[0] from being read in an empty vector.
  if (lines.empty()) return {};
  EXPECT_EQ(lines[0], "GIMP Palette");
  Colours colours;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#' || line.starts_with("Name:") || line.starts_with("Columns:")) continue;
    colours.push_back(Triple(line));
  }
  return colours;
}

Colours JascColours(const std::string& text) {
  std::vector<std::string> lines = LinesOf(text, true);
  // Three header lines and 16 colours make 19. The count is tested again below because the header
  // checks index the vector directly.
  EXPECT_EQ(lines.size(), 19u);
  if (lines.size() != 19) return {};
  EXPECT_EQ(lines[0], "JASC-PAL");
  EXPECT_EQ(lines[1], "0100");
  EXPECT_EQ(lines[2], "16");
  Colours colours;
  for (std::size_t i = 3; i < lines.size(); ++i) colours.push_back(Triple(lines[i]));
  return colours;
}

Colours HexColours(const std::string& text) {
  Colours colours;
  for (const std::string& line : LinesOf(text, false)) {
    unsigned value = 0;
    EXPECT_EQ(line.size(), 6u) << line;
    EXPECT_EQ(std::sscanf(line.c_str(), "%6x", &value), 1) << line;
    // The casts keep the low eight bits of each shifted value: for "aa5500", value >> 8 is 0xaa55
    // and the green channel becomes 0x55.
    colours.push_back({static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                       static_cast<std::uint8_t>(value)});
  }
  return colours;
}

void ExpectColours(const Colours& actual, const std::array<int, 16>& colourValues, const std::string& what) {
  // A failed ASSERT leaves this helper but not the calling test; it is here so that the loop
  // cannot index past a short list.
  ASSERT_EQ(actual.size(), 16u) << what;
  for (std::size_t a = 0; a < 16; ++a) {
    const screen::Rgb expected = ModelRgb(colourValues[a]);
    EXPECT_TRUE(actual[a].r == expected.r && actual[a].g == expected.g && actual[a].b == expected.b)
        << what << ": attribute " << a;
  }
}

std::string HexLine(int colourValue) {
  const screen::Rgb c = ModelRgb(colourValue);
  // Six digits and the terminating zero need seven bytes.
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// What the editor's display palette holds after LOAD PALETTE of the file.
std::array<int, 16> ShownAfterLoading(const std::string& directory, const std::string& name) {
  // The dump is written into the given directory and stays there, so a test that compares
  // directory listings must not call this between the two listings.
  testing_replay::ReplayResult editor = RunScript(LoadPaletteAs(name) + "dump shown.bin\n", false, directory);
  EXPECT_EQ(editor.exitCode, 0) << editor.err;
  testing_replay::Dump dump = testing_replay::ReadDump(directory + "/shown.bin");
  std::array<int, 16> shown{};
  for (std::size_t a = 0; a < 16; ++a) shown[a] = dump.palette[a];
  return shown;
}

// Sixteen distinct colour values, and apart from attribute 0 none equals its own index, so a
// result that mixes up order or writes attribute numbers instead of values does not match.
constexpr std::array<int, 16> kSixteenValues = {0, 9, 18, 27, 36, 45, 54, 63, 1, 12, 20, 33, 42, 57, 60, 7};

}  // namespace

TEST(ExportPalette, WritesTheColoursTheEditorShowsAfterLoadingThePalette) {
  // Attribute 0 stepped to 3 and attribute 10 to 11, then saved.
  testing_replay::ReplayResult editor =
      RunScript(ClickStripBox(0) + StepUp(3) + ClickStripBox(9) + StepUp(1) + SavePaletteAs("PAL"));
  ASSERT_EQ(editor.exitCode, 0) << editor.err;
  // The values 3 and 11 each occur twice, at 0 and 3 and at 10 and 11, so an export that merged
  // equal colours would come out short of 16.
  const std::array<int, 16> table = {3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 12, 13, 14, 15};
  // Confirms with the editor that the saved file holds the table before the converter is measured
  // against it.
  ASSERT_EQ(ShownAfterLoading(editor.directory, "pal"), table);

  // The extension of the output name selects the format, and each row pairs a name with the reader
  // for it. The last row asks for the same format as the first with the extension in capitals.
  struct Out {
    std::string name;
    Colours (*read)(const std::string&);
  } outs[] = {{"pal.gpl", GimpColours}, {"pal.pal", JascColours}, {"pal.hex", HexColours}, {"PAL.GPL", GimpColours}};
  for (const Out& out : outs) {
    RunResult run = RunConvert({"export-palette", "PAL", out.name}, editor.directory);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    ExpectColours(out.read(ReadFileBytes(editor.directory + "/" + out.name)), table, out.name);
  }
}

TEST(ExportPalette, ReadsThePaletteFileAsTheEditorDoes) {
  // -1 keeps attribute 0's colour; 6.5 and 7.5 round half to even; several
  // items may share a line.
  std::string directory = testing_replay::MakeScratchDirectory();
  // Sixteen items in all: -1, 6.5 and 7.5, then 3, 4 and 5 on one line split by a comma and a
  // blank, then 6 to 15 on lines of their own. By half to even, 6.5 gives 6 and 7.5 gives 8.
  WriteFileBytes(directory + "/ODD.PAL",
                 "-1\r\n6.5\r\n7.5\r\n3,4 5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n");
  const std::array<int, 16> shown = ShownAfterLoading(directory, "odd.pal");
  ASSERT_EQ(shown, (std::array<int, 16>{0, 6, 8, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  RunResult run = RunConvert({"export-palette", "ODD.PAL", "odd.hex"}, directory);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Compared with what the editor showed, not with a second literal, so this fails if the two
  // programs read the file differently.
  ExpectColours(HexColours(ReadFileBytes(directory + "/odd.hex")), shown, "odd.hex");
}

TEST(ExportPalette, RefusesAnUnknownFormatAndABadPalette) {
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/good", PaletteFileModel(kSixteenValues));
  WriteFileBytes(directory + "/ten", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
  // Listed after the inputs are written, so the comparison at the end covers all the refused runs
  // and also catches an output or temporary file left behind.
  const std::vector<std::string> before = Entries(directory);

  // None of these names a file with a known extension: a foreign one, none at all, a bare "gpl"
  // without a dot, and a path ending in a slash. They count as wrong arguments, hence exit code 2
  // and not 1.
  for (std::string out : {"out.txt", "out", "gpl", "dir.gpl/"}) {
    RunResult run = RunConvert({"export-palette", "good", out}, directory);
    EXPECT_EQ(run.exitCode, 2) << out;
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
  }
  RunResult ten = RunConvert({"export-palette", "ten", "out.gpl"}, directory);
  EXPECT_EQ(ten.exitCode, 1);
  EXPECT_TRUE(
      ten.err.starts_with("ten: no palette of the formats tried (GIMP palette, JASC palette, hex list, the "
                          "editor's palette file)"))
      << ten.err;
  // The message must also carry the reason why the editor's own format failed, since ten bare
  // numbers come closest to that one.
  EXPECT_NE(ten.err.find("Input past end of file (fewer than 16 values)"), std::string::npos) << ten.err;
  RunResult missing = RunConvert({"export-palette", "none", "out.gpl"}, directory);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "none: File not found\n");
  EXPECT_EQ(Entries(directory), before);
}

TEST(ImportPalette, EachFormatBecomesThePaletteFileSavePaletteWrites) {
  // Header fields, comments and an empty line stand before the first colour; they must be skipped
  // and not counted as colours. The colour lines added below have leading blanks and a name after
  // a tab, while the CR LF variant has bare triples and no fields.
  std::string gimp = "GIMP Palette\nName: Sixteen\nColumns: 4\n#\n# a comment\n\n";
  std::string gimpCrLf = "GIMP Palette\r\n";
  std::string jasc = "JASC-PAL\r\n0100\r\n16\r\n";
  std::string hex, hexHashes;
  for (std::size_t a = 0; a < 16; ++a) {
    const screen::Rgb c = ModelRgb(kSixteenValues[a]);
    const std::string triple = std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
    gimp += "  " + triple + "\tcolour " + std::to_string(a) + "\n";
    gimpCrLf += triple + "\r\n";
    jasc += triple + "\r\n";
    hex += HexLine(kSixteenValues[a]) + "\n";
    std::string upper = HexLine(kSixteenValues[a]);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    hexHashes += "#" + upper + "\r\n";
  }
  // The format is told from the content, never from the name.
  struct Input {
    // Several names contradict their content, such as JASC text in jasc.hex. The last input puts a
    // UTF-8 byte order mark before the GIMP header, which must not hide the format.
    std::string name, text;
  } inputs[] = {{"in.gpl", gimp},   {"crlf.gpl", gimpCrLf},    {"in.pal", jasc},
                {"in.hex", hex},    {"hashes.txt", hexHashes}, {"gimp.pal", gimp},
                {"jasc.hex", jasc}, {"hex.gpl", hex},          {"marked.gpl", "\xEF\xBB\xBF" + gimp}};
  for (const Input& input : inputs) {
    std::string directory = testing_replay::MakeScratchDirectory();
    WriteFileBytes(directory + "/" + input.name, input.text);
    RunResult run = RunConvert({"import-palette", input.name, "OUT.PAL"}, directory);
    ASSERT_EQ(run.exitCode, 0) << input.name << ": " << run.err;
    EXPECT_EQ(run.out + run.err, "") << input.name;
    EXPECT_EQ(ReadFileBytes(directory + "/OUT.PAL"), PaletteFileModel(kSixteenValues)) << input.name;
    // One load in the editor is enough, because the outputs of all inputs are compared with the
    // same bytes above.
    if (input.name == "in.gpl") {
      EXPECT_EQ(ShownAfterLoading(directory, "out.pal"), kSixteenValues);
    }
  }
}

TEST(ImportPalette, FewerThanSixteenColoursKeepTheDefaultPalettesValuesAndSaySo) {
  // Attribute 7 draws the editor's outlines and words: black there would
  // leave the editor's screen blank.
  std::string gimp = "GIMP Palette\n";
  std::array<int, 16> expected = kModelDefaultPalette;
  for (std::size_t a = 0; a < 10; ++a) {
    // The shift by one is deliberate: attribute 7 gets kSixteenValues[8], which is 1, and so
    // triggers the remark tested below. Unshifted it would get 63.
    const screen::Rgb c = ModelRgb(kSixteenValues[a + 1]);
    gimp += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";
    expected[a] = kSixteenValues[a + 1];
  }
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/ten.gpl", gimp);
  RunResult run = RunConvert({"import-palette", "ten.gpl", "out"}, directory);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(directory + "/out"), PaletteFileModel(expected));
  // The note, and the remark that attribute 7 became blue (colour value 1).
  EXPECT_TRUE(run.err.starts_with("ten.gpl: ")) << run.err;
  EXPECT_NE(run.err.find("10 colours"), std::string::npos) << run.err;
  // The leading newline in the searched text requires the remark to begin a line of its own, after
  // the note on the colour count.
  EXPECT_NE(
      run.err.find("\nten.gpl: attribute 7, which draws the layout's outlines and words, becomes colour value 1,"),
      std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("attributes 10 to 15 keep the default palette's colour values"), std::string::npos) << run.err;
}

TEST(ImportPalette, OtherColoursAreMatchedToTheNearestValueAndTheLargestErrorIsReported) {
  const std::vector<unsigned> colours = {0x000000, 0x1d2b53, 0x7e2553, 0x008751, 0xab5236, 0x5f574f,
                                         0xc2c3c7, 0xfff1e8, 0xff004d, 0xffa300, 0xffec27, 0x00e436,
                                         0x29adff, 0x83769c, 0xff77a8, 0xffccaa};
  std::string hex;
  std::array<int, 16> expected{};
  double largest = 0;
  std::size_t worst = 0;
  // expected has 16 places and is filled by the index into colours, so that list must not grow
  // beyond 16 entries.
  for (std::size_t i = 0; i < colours.size(); ++i) {
    char line[8];
    std::snprintf(line, sizeof line, "%06x", colours[i]);
    hex += std::string(line) + "\n";
    double error = 0;
    expected[i] = ModelNearest({static_cast<std::uint8_t>(colours[i] >> 16), static_cast<std::uint8_t>(colours[i] >> 8),
                                static_cast<std::uint8_t>(colours[i])},
                               &error);
    // The strict comparison keeps the first colour when two errors are equal, and worst counts
    // from 0, as the colour number in the message does.
    if (error > largest) {
      largest = error;
      worst = i;
    }
  }
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/p8.hex", hex);
  RunResult run = RunConvert({"import-palette", "p8.hex", "out"}, directory);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(directory + "/out"), PaletteFileModel(expected));
  char error[16];
  std::snprintf(error, sizeof error, "%.1f", largest);
  // A single line means the error note stands alone: attribute 7 gets 0xfff1e8, close to white,
  // and must not raise the remark about outlines and words.
  EXPECT_TRUE(IsOneLine(run.err)) << run.err;
  EXPECT_TRUE(run.err.starts_with("p8.hex: ")) << run.err;
  EXPECT_NE(run.err.find("largest colour error is " + std::string(error) + " (colour " + std::to_string(worst) + ","),
            std::string::npos)
      << run.err;
}

TEST(ImportPalette, RefusesWhatIsNoPaletteOfSixteenColoursAndLeavesTheOutputAlone) {
  std::string seventeen;
  // One more than the 16 attributes, the smallest count that has to be refused.
  for (int i = 0; i < 17; ++i) seventeen += HexLine(i) + "\n";
  std::string jascTen = "JASC-PAL\r\n0100\r\n16\r\n";
  for (int i = 0; i < 10; ++i) jascTen += "0 0 0\r\n";
  struct Case {
    std::string text;  // empty: no input file
    std::string says;
  } cases[] = {
      {seventeen, "a hex list of 17 distinct colours, more than the 16 attributes; --first N"},
      {"GIMP Palette\n0 0 0\n12 300 4\n", "line 3: expected a colour of three numbers 0..255"},
      {"GIMP Palette\n0 0\n", "line 2: expected a colour"},
      {"GIMP Palette\nName: empty\n#\n", "a GIMP palette without colours"},
      {jascTen, "names 16 colours but holds 10"},
      {"JASC-PAL\r\n0100\r\n1\r\n0 0 0\r\n1 1 1\r\n", "line 5: more colours than the 1 named"},
      {"ffffff\n12345\n", "line 2: expected a colour RRGGBB"},
      {"\x01\x02", "no palette of the formats tried (GIMP palette, JASC palette, hex list, the editor's"},
      {ImageFileModel({}), "this is the editor's image file; use to-png, to-ico or to-cur"},
      {"", "File not found"},
  };
  for (const Case& c : cases) {
    std::string directory = testing_replay::MakeScratchDirectory();
    if (!c.text.empty()) WriteFileBytes(directory + "/in.pal", c.text);
    // An output that already exists must survive a refused import. Its content is compared after
    // the run, and the listing shows that no extra file was left beside it.
    WriteFileBytes(directory + "/out", "old");
    const std::vector<std::string> before = Entries(directory);
    RunResult run = RunConvert({"import-palette", "in.pal", "out"}, directory);
    EXPECT_EQ(run.exitCode, 1) << c.says;
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_TRUE(run.err.starts_with("in.pal: ")) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(directory + "/out"), "old") << c.says;
    EXPECT_EQ(Entries(directory), before) << c.says;
  }
}

namespace {

std::string GimpLine(screen::Rgb c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";
}

// The sum is formed in int and clamped to 0..255 before the cast; without that, 255 + 4 would wrap
// to 3 and a bright channel would turn dark.
screen::Rgb Nudged(screen::Rgb c, int by) {
  const auto nudge = [by](int v) { return static_cast<std::uint8_t>(v + by < 0 ? 0 : v + by > 255 ? 255 : v + by); };
  return {nudge(c.r), nudge(c.g), nudge(c.b)};
}

}  // namespace

TEST(ImportPalette, NearestDefaultOrderGivesEachAttributeTheColourNearItsDefault) {
  const std::string d = testing_replay::MakeScratchDirectory();
  // The default colours, each a little off, in a shuffled order.
  std::string shuffled = "GIMP Palette\n";
  // 7 and 16 have no common factor, so (k * 7 + 3) % 16 meets each index once: 3, 10, 1, 8 and so
  // on. Even k are brightened by 4 and odd k darkened, a shift small enough that the nearest
  // colour value stays the default one.
  for (int k = 0; k < 16; ++k)
    shuffled += GimpLine(
        Nudged(ModelRgb(kModelDefaultPalette[static_cast<std::size_t>((k * 7 + 3) % 16)]), k % 2 == 0 ? 4 : -4));
  WriteFileBytes(d + "/shuffled.gpl", shuffled);
  RunResult run = RunConvert({"import-palette", "shuffled.gpl", "--order", "nearest-default", "OUT.PAL"}, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(d + "/OUT.PAL"), PaletteFileModel(kModelDefaultPalette));
  EXPECT_EQ(run.err.find("far from grey"), std::string::npos) << run.err;

  // In the file's order the same palette puts colour 7, (7 * 7 + 3) % 16 = 4,
  // red, at attribute 7: the remark names the option.
  run = RunConvert({"import-palette", "shuffled.gpl", "FILE.PAL"}, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::array<int, 16> fileOrder{};
  // The expected values ignore the nudges, since matching to the nearest value undoes them.
  for (std::size_t k = 0; k < 16; ++k) fileOrder[k] = kModelDefaultPalette[(k * 7 + 3) % 16];
  EXPECT_EQ(ReadFileBytes(d + "/FILE.PAL"), PaletteFileModel(fileOrder));
  EXPECT_NE(run.err.find("shuffled.gpl: attribute 7, which draws the layout's outlines and words, becomes colour value "
                         "4, #AA0000, far from grey; --order nearest-default gives each attribute the palette colour "
                         "nearest its default colour\n"),
            std::string::npos)
      << run.err;

  // Three colours go to the attributes whose defaults are nearest; the rest
  // keep theirs. More than 16 need neither --first nor --reduce.
  WriteFileBytes(d + "/three.gpl",
                 "GIMP Palette\n" + GimpLine({10, 10, 190}) + GimpLine({160, 150, 160}) + GimpLine({200, 20, 10}));
  // Uses the joined form --order=nearest-default, where the other runs pass the option and its
  // value as two arguments.
  run = RunConvert({"import-palette", "three.gpl", "--order=nearest-default", "THREE.PAL"}, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::array<int, 16> three = kModelDefaultPalette;
  // The file lists blue, grey and red, but they land at 1, 7 and 4: nearness to the defaults
  // decides, not position. The message below must name the 13 other attributes.
  three[1] = ModelNearest({10, 10, 190});
  three[7] = ModelNearest({160, 150, 160});
  three[4] = ModelNearest({200, 20, 10});
  EXPECT_EQ(ReadFileBytes(d + "/THREE.PAL"), PaletteFileModel(three));
  EXPECT_NE(run.err.find("3 colours; attributes 0, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15 keep the default"),
            std::string::npos)
      << run.err;
  std::string many = "GIMP Palette\n";
  // All 64 colour values in descending order. Each default colour is present exactly, so nearness
  // must pick the default palette out of them, whatever the file's order.
  for (int v = 63; v >= 0; --v) many += GimpLine(ModelRgb(v));
  WriteFileBytes(d + "/all.gpl", many);
  run = RunConvert({"import-palette", "all.gpl", "--order", "nearest-default", "ALL.PAL"}, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(d + "/ALL.PAL"), PaletteFileModel(kModelDefaultPalette));
  // "nearest" is not accepted as a short form of nearest-default; an unknown order is a wrong
  // argument.
  EXPECT_EQ(RunConvert({"import-palette", "all.gpl", "--order", "nearest", "X.PAL"}, d).exitCode, 2);
}

// The converter guide's example: GIMP's map palette, 192 colours, by nearness keeps
// the black background, the grey outlines and the white.
TEST(ImportPalette, TheGuidesTopographicPaletteByNearnessKeepsTheLayoutReadable) {
  const std::string d = testing_replay::MakeScratchDirectory();
  // Reads the palette from GIMP's installed files, so the test needs them on the machine; without
  // them the import fails and the next check stops the test.
  RunResult run = RunConvert(
      {"import-palette", "/usr/share/gimp/2.0/palettes/Topographic.gpl", "--order", "nearest-default", "TOPO.PAL"}, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("far from grey"), std::string::npos) << run.err;
  const std::array<int, 16> shown = ShownAfterLoading(d, "TOPO.PAL");
  // Only the three attributes that keep the layout readable are pinned; the others may take
  // whatever colours of the palette come nearest.
  EXPECT_EQ(shown[0], 0);
  EXPECT_EQ(shown[7], 7);
  EXPECT_EQ(shown[15], 63);
}
