// The files other programs make: PNGs written by ImageMagick and Python PIL,
// GIMP's own palettes, and the hostile ones (the same file in and out, a
// PNG whose data runs on past its rows, huge and escaping text).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "convert/convert_support.h"
#include "convert/editor_script.h"
#include "support/replay_run.h"

using namespace testing_convert;
using testing_editor::ClickCell;
using testing_editor::ClickStripBox;
using testing_replay::ReadFileBytes;
using testing_replay::RunScript;
using testing_replay::WriteFileBytes;

namespace {

// The palettes come from the installed system, and the test that reads them fails, rather than
// skips, when the directory is absent.
constexpr const char* kGimpPalettes = "/usr/share/gimp/2.0/palettes";

// A face the editor saved: attributes 15, 2, 11 and 4 on black (the strip
// has no box for attribute 7).
struct SavedFace {
  // Where the replay ran and left FACE.TVK. The tests run the converter here, so their own files
  // land beside it.
  std::string directory;
  // Starts as all zeros, so a cell that is not clicked counts as attribute 0.
  Picture picture{};
};

// Builds the clicks and the expected picture in the same loop, so the tests know each attribute
// without reading the saved file back through the converter.
SavedFace EditorFace() {
  SavedFace face;
  std::string script;
  // Because attribute 7 has no box, attributes above it sit one box lower: box 14 selects
  // attribute 15 and box 10 selects 11, while boxes 2 and 4 match their attributes.
  const int boxes[] = {14, 2, 10, 4};
  for (int k = 0; k < 4; ++k) {
    script += ClickStripBox(boxes[k]);
    const int colours[] = {15, 2, 11, 4};
    // i takes the seven values 0, 3, ..., 18. For k = 0 that sets row 1 at x = 0, 3, ..., 18 and
    // row 2 at x = 19, 16, ..., 1. Over the four colours 56 cells are set and 344 stay 0; row 0
    // stays empty, and row 1 starts with attribute 15, which later tests rely on.
    for (int i = 0; i < 20; i += 3) {
      script += ClickCell(i, 4 * k + 1) + ClickCell(19 - i, 4 * k + 2);
      face.picture[static_cast<std::size_t>(4 * k + 1)][static_cast<std::size_t>(i)] = colours[k];
      face.picture[static_cast<std::size_t>(4 * k + 2)][static_cast<std::size_t>(19 - i)] = colours[k];
    }
  }
  testing_replay::ReplayResult editor = RunScript(script + SaveImageAs("face"));
  // An ASSERT cannot be used in a function that returns a value, so after a failed replay the test
  // goes on with whatever directory it left.
  EXPECT_EQ(editor.exitCode, 0) << editor.err;
  face.directory = editor.directory;
  return face;
}

std::string ColourLine(screen::Rgb c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// A model of how a list of colours is fitted: repeats dropped, the first N,
// each to its nearest colour value, the rest from the default palette.
std::array<int, 16> FittedModel(const std::vector<screen::Rgb>& colours, std::size_t first = 16) {
  // For white and (0, 0, 170) the result starts 63, 1 and goes on with the default palette's 2, 3,
  // 4, 5, 20, 7 and so on. Order matters: the first appearance of a colour decides its attribute.
  std::vector<screen::Rgb> distinct;
  for (const screen::Rgb& c : colours) {
    bool seen = false;
    for (const screen::Rgb& d : distinct) seen = seen || (d.r == c.r && d.g == c.g && d.b == c.b);
    if (!seen) distinct.push_back(c);
  }
  std::array<int, 16> values = kModelDefaultPalette;
  // The count refers to distinct colours, not to lines of the list. It must not exceed 16, the
  // number of slots in values.
  for (std::size_t i = 0; i < std::min(distinct.size(), first); ++i) values[i] = ModelNearest(distinct[i]);
  return values;
}

// An independent reading of the format, against which the converter's results are checked. Repeats
// are kept, since callers compare the full count with the distinct one.
std::vector<screen::Rgb> GimpColours(const std::string& text) {
  std::vector<screen::Rgb> colours;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the magic
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#' || line.starts_with("Name:") || line.starts_with("Columns:")) continue;
    std::istringstream guns(line);
    int r = 0, g = 0, b = 0;
    // A line without three leading numbers adds no colour, and a name after them is ignored. The
    // casts keep eight bits, so the guns are taken to lie between 0 and 255.
    if (guns >> r >> g >> b)
      colours.push_back({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
  }
  return colours;
}

// Appends one PNG chunk: length, type, data and CRC, both numbers with the high byte first. The
// length counts the data alone, so 13 bytes give 00 00 00 0D, while the CRC covers type and data.
// The type must be four characters long.
void AppendChunk(std::string& png, const std::string& type, const std::string& data) {
  const auto length = static_cast<std::uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((length >> shift) & 0xFF);
  const std::string body = type + data;
  png += body;
  const auto crc =
      static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((crc >> shift) & 0xFF);
}

}  // namespace

// The palette order is left to ImageMagick, so the test works out from the file which way the
// converter should go. The imported picture must be the same either way; what info says must match
// the way worked out.
TEST(ForeignPng, AnImageMagickEditKeepsEveryColourWhereverItPutsThePalette) {
  SavedFace face = EditorFace();
  ASSERT_EQ(RunConvert({"to-png", "FACE.TVK", "face.png"}, face.directory).exitCode, 0);
  // One pixel drawn in bright yellow, attribute 14 of the default palette,
  // written as an indexed PNG in whatever palette order ImageMagick takes.
  Shell("convert face.png -fill '#FFFF55' -draw 'point 5,0' PNG8:edited.png", face.directory);
  const PngData edited = ReadPngFile(face.directory + "/edited.png");
  ASSERT_EQ(edited.colourType, PNG_COLOR_TYPE_PALETTE) << "ImageMagick wrote no indexed PNG; the case is not made";
  // Whether the indices its pixels use show their attributes' colours: then
  // the indices are kept, otherwise each pixel is matched by colour.
  bool ownOrder = true;
  for (const std::vector<int>& row : edited.rows)
    for (int index : row) {
      // The remainder only keeps the lookup inside the sixteen entries. An index of 16 or more
      // still clears ownOrder through the index < 16 test below.
      const screen::Rgb shown = ModelRgb(kModelDefaultPalette[static_cast<std::size_t>(index % 16)]);
      const screen::Rgb entry = edited.palette[static_cast<std::size_t>(index)];
      ownOrder = ownOrder && index < 16 && entry.r == shown.r && entry.g == shown.g && entry.b == shown.b;
    }

  RunResult run = RunConvert({"from-png", "edited.png", "EDITED.TVK"}, face.directory);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Picture expected = face.picture;
  // Row 0, column 5 is the pixel drawn at 5,0. It was attribute 0 before, so the edit shows.
  // Attribute 14 has colour value 62: red and green full, blue at one-third, which is #FFFF55.
  expected[0][5] = 14;
  EXPECT_EQ(ReadFileBytes(face.directory + "/EDITED.TVK"), ImageFileModel(expected));

  RunResult info = RunConvert({"info", "edited.png"}, face.directory);
  EXPECT_NE(info.out.find(ownOrder ? "the indices are kept as attributes" : "each pixel is matched by colour"),
            std::string::npos)
      << info.out;
}

// Two files with the same colours but opposite indices must lead to one picture: the reversed
// palette has to be matched by colour, and the converter's own file keeps its indices.
TEST(ForeignPng, APilQuantizedPngKeepsItsColoursAndTheConvertersOwnKeepsItsIndices) {
  SavedFace face = EditorFace();
  ASSERT_EQ(RunConvert({"to-png", "FACE.TVK", "face.png"}, face.directory).exitCode, 0);
  // The face's colours in PIL's palette, in the reverse of the attributes'
  // order, without dither.
  std::string entries;
  // Sixteen colours make 48 numbers, and the script repeats them 16 times to fill the 768 numbers
  // of a 256-entry palette. The comma left at the end is allowed in a Python list.
  for (int a = 15; a >= 0; --a) {
    const screen::Rgb c = ModelRgb(kModelDefaultPalette[static_cast<std::size_t>(a)]);
    entries += std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", ";
  }
  Shell(Python("from PIL import Image\n"
               "palette = Image.new('P', (1, 1))\n"
               "palette.putpalette([" +
               entries +
               "] * 16)\n"
               "Image.open('face.png').convert('RGB').quantize(palette=palette, dither=Image.Dither.NONE)"
               ".save('quantized.png')"),
        face.directory);
  const PngData quantized = ReadPngFile(face.directory + "/quantized.png");
  ASSERT_EQ(quantized.colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_GE(quantized.palette.size(), 16u);
  // Had PIL reordered the palette, the conversions below would no longer test a reversed one, so
  // the test stops here. Entry 0 must show attribute 15 and entry 15 attribute 0.
  for (int a = 0; a < 16; ++a) {
    const screen::Rgb want = ModelRgb(kModelDefaultPalette[static_cast<std::size_t>(15 - a)]);
    const screen::Rgb got = quantized.palette[static_cast<std::size_t>(a)];
    ASSERT_TRUE(want.r == got.r && want.g == got.g && want.b == got.b) << "PIL kept no reversed palette at " << a;
  }
  // BACK.TVK is written twice, so the second conversion must also replace an existing output.
  for (const char* png : {"quantized.png", "face.png"}) {
    RunResult run = RunConvert({"from-png", png, "BACK.TVK"}, face.directory);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(face.directory + "/BACK.TVK"), ImageFileModel(face.picture)) << png;
  }
  RunResult own = RunConvert({"info", "face.png"}, face.directory);
  EXPECT_NE(own.out.find("import   every palette entry its pixels use shows the colour of that attribute under the "
                         "default palette: the indices are kept"),
            std::string::npos)
      << own.out;
  // Forced the other way, the quantized PNG's indices come through as they
  // are: each attribute A as 15 - A.
  RunResult forced = RunConvert({"from-png", "--keep-indices", "quantized.png", "KEPT.TVK"}, face.directory);
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  // The background 0 becomes 15, 15 becomes 0, 11 and 4 trade places, and 2 becomes 13. This holds
  // because PIL is expected to use the first of the sixteen copies of the palette, with indices
  // below 16.
  Picture reversed = face.picture;
  for (auto& row : reversed)
    for (int& a : row) a = 15 - a;
  EXPECT_EQ(ReadFileBytes(face.directory + "/KEPT.TVK"), ImageFileModel(reversed));
}

TEST(ForeignPng, IndicesAreKeptWhereThePaletteInForceShowsTheEntriesColours) {
  // Two attributes that show one colour value: only the indices tell them
  // apart, and they are kept; matching by colour would give the lower one.
  std::array<int, 16> values = kModelDefaultPalette;
  // Attributes 1 and 9 now both have colour value 1, so their palette entries are identical.
  values[9] = values[1];
  Picture picture{};
  picture[3][4] = 9;
  picture[5][6] = 1;
  std::vector<screen::Rgb> entries;
  entries.reserve(values.size());
  // The entries stand in attribute order, so each index shows exactly the colour that P.PAL gives
  // its attribute; that is the condition for keeping the indices.
  for (int value : values) entries.push_back(ModelRgb(value));
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/P.PAL", PaletteFileModel(values));
  WritePngFile(directory + "/in.png", IndexedPng(picture, entries));
  ASSERT_EQ(RunConvert({"from-png", "--palette", "P.PAL", "in.png", "KEPT.TVK"}, directory).exitCode, 0);
  EXPECT_EQ(ReadFileBytes(directory + "/KEPT.TVK"), ImageFileModel(picture));
  ASSERT_EQ(
      RunConvert({"from-png", "--palette", "P.PAL", "--match-colours", "in.png", "MATCHED.TVK"}, directory).exitCode,
      0);
  // Matching by colour turns the 9 into 1, the lower of the two equal attributes. The pixel at
  // [5][6] was 1 already and does not change.
  picture[3][4] = 1;
  EXPECT_EQ(ReadFileBytes(directory + "/MATCHED.TVK"), ImageFileModel(picture));
}

// The cases reach the same file by the same name, by a symbolic link, by a "./" spelling and
// through the --palette argument, so comparing the arguments as text would not be enough.
TEST(SameFile, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  SavedFace face = EditorFace();
  const std::string& d = face.directory;
  ASSERT_EQ(RunConvert({"to-png", "FACE.TVK", "a.png"}, d).exitCode, 0);
  WriteFileBytes(d + "/Q.pal", "JASC-PAL\r\n0100\r\n1\r\n0 0 0\r\n");
  WriteFileBytes(d + "/P.PAL", PaletteFileModel(kModelDefaultPalette));
  // The link's target is relative and resolves against the directory the link is in, so link.png
  // leads to FACE.TVK.
  std::filesystem::create_symlink("FACE.TVK", d + "/link.png");
  const std::vector<std::vector<std::string>> cases = {
      {"to-png", "FACE.TVK", "FACE.TVK"},   {"from-png", "a.png", "a.png"},
      {"export-palette", "Q.pal", "Q.pal"}, {"to-png", "FACE.TVK", "--palette", "P.PAL", "P.PAL"},
      {"to-png", "FACE.TVK", "link.png"},   {"to-png", "FACE.TVK", "./FACE.TVK"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    std::map<std::string, std::string> before;
    // The snapshot holds names and contents, so a changed input and a leftover temporary file
    // would both show. It is taken anew for each case, so one failure does not spread to the next.
    for (const std::string& name : Entries(d)) before[name] = ReadFileBytes(d + "/" + name);
    RunResult run = RunConvert(arguments, d);
    EXPECT_EQ(run.exitCode, 1) << arguments[0] << " " << arguments.back();
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("is the same file as the input"), std::string::npos) << run.err;
    std::map<std::string, std::string> after;
    for (const std::string& name : Entries(d)) after[name] = ReadFileBytes(d + "/" + name);
    EXPECT_EQ(after, before) << arguments.back();
  }
}

TEST(PngData, NothingPastTheRowsIsRead) {
  // The rows, then a deflate stream that would go on for 16 MiB more, cut
  // off with no end chunk: as the start of a file whose data inflates to
  // gigabytes. Only what the 20 rows need is inflated.
  Picture picture{};
  // A single pixel that is not 0 shows that the rows were really decoded. At depth 4 two pixels
  // share a byte, the left one in the high half: columns 2 and 3 of row 7 give 0x0C.
  picture[7][3] = 12;
  std::string raw;
  for (int y = 0; y < 20; ++y) {
    // A row is this filter byte and ten bytes of pixels, so the 20 rows take 220 bytes.
    raw += '\0';  // no filter
    for (int x = 0; x < 20; x += 2)
      raw += static_cast<char>((picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] << 4) |
                               picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x) + 1]);
  }
  raw += std::string(16 << 20, '\0');
  // compressBound gives the largest size the output can take. compress2 then sets size to the real
  // length, and the resize below cuts off the unused rest.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string deflated(size, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                      static_cast<uLong>(raw.size()), 9),
            Z_OK);
  deflated.resize(size);

  std::string png = "\x89PNG\r\n\x1a\n";
  // The explicit length of 13 is needed because the text holds zero bytes, at the first of which a
  // plain literal would end. The fields are width 20, height 20, bit depth 4 and colour type 3,
  // then zeros for compression, filter and interlace.
  AppendChunk(png, "IHDR", std::string("\0\0\0\x14\0\0\0\x14\x04\x03\0\0\0", 13));
  std::string plte;
  for (int value : kModelDefaultPalette) {
    const screen::Rgb c = ModelRgb(value);
    plte += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  }
  AppendChunk(png, "PLTE", plte);
  // AppendChunk computes length and CRC for the shortened data, so the chunk itself is well
  // formed. What is broken off is the deflate stream inside it, and no IEND follows.
  AppendChunk(png, "IDAT", deflated.substr(0, deflated.size() / 2));
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/bomb.png", png);
  RunResult run = RunConvert({"from-png", "bomb.png", "OUT.TVK"}, directory);
  // Success is required: a reader that went on to the end of the stream would meet the cut and
  // could report an error.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(directory + "/OUT.TVK"), ImageFileModel(picture));
}

TEST(TextInputs, AreCappedAndQuotedShortAndEscaped) {
  std::string directory = testing_replay::MakeScratchDirectory();
  // The 13 bytes of the first line put the file just that much over 1 MiB. The rest is blank
  // lines, so the size is what the refusal has to be about.
  WriteFileBytes(directory + "/huge.gpl", "GIMP Palette\n" + std::string(1 << 20, '\n'));
  RunResult huge = RunConvert({"import-palette", "huge.gpl", "out"}, directory);
  EXPECT_EQ(huge.exitCode, 1);
  EXPECT_EQ(huge.err, "huge.gpl: larger than 1 MiB, too large for a palette\n");

  // A sparse file of 2 GB of zeros is refused after the first MiB (16 for
  // info, which reads PNGs too), not read to its end.
  WriteFileBytes(directory + "/sparse", "");
  // Growing the file this way writes no data, so on file systems with sparse files it takes up
  // almost no disk space.
  std::filesystem::resize_file(directory + "/sparse", 2'000'000'000);
  RunResult sparse = RunConvert({"export-palette", "sparse", "out.gpl"}, directory);
  EXPECT_EQ(sparse.err, "sparse: larger than 1 MiB, too large for a palette\n");
  RunResult sparseInfo = RunConvert({"info", "sparse"}, directory);
  EXPECT_EQ(sparseInfo.err, "sparse: larger than 16 MiB, too large to describe\n");
  std::filesystem::remove(directory + "/sparse");

  // The text opens with terminal sequences that set the window title and clear the screen, and
  // ends in a two-byte UTF-8 letter. At about 500,000 bytes it stays below the 1 MiB cap, so the
  // line is parsed and quoted in an error instead of being refused for its size.
  const std::string hostile = "\x1b]0;owned\x07\x1b[2J" + std::string(500000, 'A') + "\xc3\xa9";
  WriteFileBytes(directory + "/bad.gpl", "GIMP Palette\n" + hostile + "\n");
  // The valid first line lets the file pass as a hex list, which leaves the second line as the one
  // to complain about.
  WriteFileBytes(directory + "/bad.hex", "ffffff\n" + hostile + "\n");
  for (const char* file : {"bad.gpl", "bad.hex"}) {
    RunResult run = RunConvert({"import-palette", file, "out"}, directory);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(IsOneLine(run.err)) << run.err.size();
    EXPECT_LT(run.err.size(), 200u) << run.err;
    EXPECT_NE(run.err.find("\"\\x1B]0;owned\\x07\\x1B[2JAAAA"), std::string::npos) << run.err;
    // The dots after the closing quote mark that the quoted text was cut.
    EXPECT_NE(run.err.find("AAA\"..."), std::string::npos) << run.err;
    // The last character, the line feed, is left out. Bytes above 0x7F fail the check whether char
    // is signed or not: as negative values they are below 0x20, otherwise they are not below 0x7F.
    for (char c : run.err.substr(0, run.err.size() - 1)) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
  }
  // None of the refused imports above may leave an output file, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(directory + "/out"));
}

// GimpColours and FittedModel predict the result for each file, and the number of distinct colours
// decides which behaviour is expected: up to 16 are imported, more are refused unless --first or
// --reduce is given.
TEST(GimpPalettes, EveryBundledPaletteIsReadDroppingRepeats) {
  ASSERT_TRUE(std::filesystem::is_directory(kGimpPalettes)) << "gimp-data is not installed";
  std::string directory = testing_replay::MakeScratchDirectory();
  int imported = 0, refused = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kGimpPalettes)) {
    const std::string path = entry.path().string();
    const std::string name = entry.path().filename().string();
    const std::vector<screen::Rgb> colours = GimpColours(ReadFileBytes(path));
    std::set<unsigned> distinct;
    // Packs the three guns into one number so that the set counts distinct colours: (170, 85, 0)
    // becomes 0xAA5500.
    for (const screen::Rgb& c : colours) distinct.insert(c.r << 16 | c.g << 8 | c.b);
    RunResult run = RunConvert({"import-palette", path, "out"}, directory);
    if (distinct.size() <= 16) {
      ++imported;
      ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
      // The same output name is used for each palette, so a stale file from an earlier round would
      // fail this comparison unless both palettes fit to the same values.
      EXPECT_EQ(ReadFileBytes(directory + "/out"), PaletteFileModel(FittedModel(colours))) << name;
      if (distinct.size() < colours.size()) {
        EXPECT_NE(run.err.find("repeated colours dropped"), std::string::npos) << name << ": " << run.err;
      }
    } else {
      ++refused;
      EXPECT_EQ(run.exitCode, 1) << name;
      EXPECT_NE(run.err.find(std::to_string(distinct.size()) + " distinct colours, more than the 16 attributes; "
                                                               "--first N takes the first N, --reduce"),
                std::string::npos)
          << name << ": " << run.err;
      RunResult first = RunConvert({"import-palette", "--first", "16", path, "out"}, directory);
      ASSERT_EQ(first.exitCode, 0) << name << ": " << first.err;
      EXPECT_EQ(ReadFileBytes(directory + "/out"), PaletteFileModel(FittedModel(colours, 16))) << name;
      // For --reduce only the success and the remark are checked here; which colours it picks is
      // not modelled.
      RunResult reduced = RunConvert({"import-palette", "--reduce", path, "out"}, directory);
      ASSERT_EQ(reduced.exitCode, 0) << name << ": " << reduced.err;
      EXPECT_NE(reduced.err.find("farthest from those already taken"), std::string::npos) << reduced.err;
    }
  }
  // Ega.gpl has 240 lines and its 16 colours.
  EXPECT_GT(imported, 0);
  // Both counts must be above zero, or one of the two branches in the loop was not tested at all.
  EXPECT_GT(refused, 0);
  const std::string egaPath = std::string(kGimpPalettes) + "/Ega.gpl";
  const std::vector<screen::Rgb> ega = GimpColours(ReadFileBytes(egaPath));
  RunResult info = RunConvert({"info", egaPath}, directory);
  ASSERT_EQ(info.exitCode, 0) << info.err;
  // The entry count includes repeats, so it is compared with the size of the list as read, not
  // with the 16 distinct colours.
  EXPECT_NE(info.out.find("GIMP palette " + egaPath + ", " + std::to_string(ega.size()) + " entries\n"),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("16 distinct colours; repeated colours dropped"), std::string::npos) << info.out;
  const std::array<int, 16> values = FittedModel(ega);
  for (int a : {0, 7, 15}) {
    char line[64];
    const screen::Rgb c = ModelRgb(values[static_cast<std::size_t>(a)]);
    // The %2d pads attributes 0 and 7 to two places. The line feed is part of the text searched
    // for, so nothing may follow the colour on its line.
    std::snprintf(line, sizeof line, "attribute %2d: colour value %d, #%02X%02X%02X\n", a,
                  values[static_cast<std::size_t>(a)], c.r, c.g, c.b);
    EXPECT_NE(info.out.find(line), std::string::npos) << line << info.out;
  }
}

// The 20 greys and white make 21 distinct colours, so five must be left out. Neighbouring greys
// differ by 1 in each gun, a distance of the square root of 3, about 1.73; the expected 1.7 means
// that each colour dropped lies one step from one taken.
TEST(GimpPalettes, ReduceKeepsTheMostSpreadColoursAndSaysItsLargestError) {
  // Black, white and shades of grey near each: the spread picks keep black
  // and white first.
  std::string gimp = "GIMP Palette\n";
  for (int i = 0; i < 20; ++i)
    gimp +=
        ColourLine({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)}) + "\n";
  gimp += "255 255 255\n";
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/greys.gpl", gimp);
  RunResult run = RunConvert({"import-palette", "--reduce", "greys.gpl", "out"}, directory);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string out = ReadFileBytes(directory + "/out");
  // Black, colour value 0, must come first; a palette file holds one value to a line, ended by CR
  // LF.
  EXPECT_TRUE(out.starts_with("0\r\n")) << out;
  EXPECT_NE(out.find("63\r\n"), std::string::npos) << out;  // white kept
  EXPECT_NE(run.err.find("at most 1.7 from the nearest one taken"), std::string::npos) << run.err;
}

TEST(PaletteOption, TakesEveryFormatAndKeepsTheOutlinesOfATwoColourPalette) {
  SavedFace face = EditorFace();
  const std::string& d = face.directory;
  WriteFileBytes(d + "/two.gpl", "GIMP Palette\nName: two\n255 255 255 white\n0 0 170 blue\n");
  RunResult run = RunConvert({"to-png", "FACE.TVK", "--palette", "two.gpl", "face.png"}, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("attributes 2 to 15 keep the default palette's colour values"), std::string::npos) << run.err;
  const PngData png = ReadPngFile(d + "/face.png");
  ASSERT_EQ(png.palette.size(), 16u);
  // White and blue take attributes 0 and 1 as values 63 and 1, and the model fills attributes 2 to
  // 15 from the default palette.
  const std::array<int, 16> expected = FittedModel({{255, 255, 255}, {0, 0, 170}});
  for (std::size_t a = 0; a < 16; ++a) {
    const screen::Rgb c = ModelRgb(expected[a]);
    EXPECT_EQ(png.palette[a].r, c.r) << a;
    EXPECT_EQ(png.palette[a].g, c.g) << a;
    EXPECT_EQ(png.palette[a].b, c.b) << a;
  }
  EXPECT_EQ(png.palette[7].r, 170);  // the editor's outlines stay light grey

  // The length 16 covers the two control bytes and the 14 characters after them, which fit none of
  // the four formats the message lists.
  WriteFileBytes(d + "/junk", std::string("\x01\x02 not a palette", 16));
  RunResult junk = RunConvert({"to-png", "FACE.TVK", "--palette", "junk", "j.png"}, d);
  EXPECT_EQ(junk.exitCode, 1);
  EXPECT_NE(junk.err.find("junk: no palette of the formats tried (GIMP palette, JASC palette, hex list, the "
                          "editor's palette file)"),
            std::string::npos)
      << junk.err;
  EXPECT_FALSE(std::filesystem::exists(d + "/j.png"));
}

TEST(Transparency, TravelsBothWaysAndBecomesTheBackgroundWithoutTheOption) {
  SavedFace face = EditorFace();
  const std::string& d = face.directory;
  ASSERT_EQ(RunConvert({"to-png", "--transparent", "0", "FACE.TVK", "t.png"}, d).exitCode, 0);
  // PIL reads attribute 0 as transparent, the rest as their colours.
  RunResult alpha = Shell(Python("from PIL import Image\n"
                                 "im = Image.open('t.png').convert('RGBA')\n"
                                 "print(im.getpixel((0, 0))[3], im.getpixel((0, 1)))"),
                          d);
  const screen::Rgb white = ModelRgb(kModelDefaultPalette[15]);  // row 1 starts with attribute 15
  // PIL takes (x, y), so (0, 1) is the first pixel of row 1. The expected output is "0 (255, 255,
  // 255, 255)": alpha alone for the background pixel, the full tuple for the white one.
  EXPECT_EQ(alpha.out, "0 (" + std::to_string(white.r) + ", " + std::to_string(white.g) + ", " +
                           std::to_string(white.b) + ", 255)\n");

  // Counted from the model rather than from the PNG; with 56 cells set by EditorFace this gives
  // 344.
  const int zeros = [&] {
    int count = 0;
    for (const auto& row : face.picture)
      for (int a : row) count += a == 0 ? 1 : 0;
    return count;
  }();
  RunResult info = RunConvert({"info", "t.png"}, d);
  EXPECT_NE(info.out.find("; " + std::to_string(zeros) +
                          " of its 400 pixels are transparent and become attribute 0 "
                          "(--transparent A names another)\n"),
            std::string::npos)
      << info.out;

  // An RGBA PNG made by ImageMagick with a transparent background.
  Shell("convert t.png -background none -alpha on -define png:color-type=6 rgba.png", d);
  const PngData rgba = ReadPngFile(d + "/rgba.png");
  ASSERT_EQ(rgba.colourType, PNG_COLOR_TYPE_RGBA) << "ImageMagick wrote no RGBA PNG; the case is not made";
  // Sample 3 of a row is the alpha of its first pixel, as an RGBA pixel takes four samples.
  ASSERT_EQ(rgba.rows[0][3], 0) << "the RGBA PNG's first pixel is not transparent";
  // Without --transparent they become attribute 0, the editor's background,
  // and a remark says so; --exact refuses them.
  RunResult background = RunConvert({"from-png", "rgba.png", "OUT.TVK"}, d);
  ASSERT_EQ(background.exitCode, 0) << background.err;
  EXPECT_EQ(background.err, "rgba.png: " + std::to_string(zeros) +
                                " pixels are transparent and became attribute 0, "
                                "the editor's background (--transparent A names another)\n");
  EXPECT_EQ(ReadFileBytes(d + "/OUT.TVK"), ImageFileModel(face.picture));
  // The successful run above left this file. It has to go, or the check that the refused run
  // writes nothing would find the old one.
  std::filesystem::remove(d + "/OUT.TVK");
  RunResult refused = RunConvert({"from-png", "--exact", "rgba.png", "OUT.TVK"}, d);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("is transparent; --transparent A"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(d + "/OUT.TVK"));
  // Named, --exact takes them as they are, without a remark.
  RunResult named = RunConvert({"from-png", "--exact", "--transparent", "0", "rgba.png", "OUT.TVK"}, d);
  ASSERT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(ReadFileBytes(d + "/OUT.TVK"), ImageFileModel(face.picture));
  // The same result is required from transparency stored as alpha per pixel and from the
  // converter's own transparent PNG.
  for (const char* png : {"rgba.png", "t.png"}) {
    RunResult run = RunConvert({"from-png", "--transparent", "0", png, "OUT.TVK"}, d);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(d + "/OUT.TVK"), ImageFileModel(face.picture)) << png;
  }
  RunResult other = RunConvert({"from-png", "--transparent", "9", "t.png", "NINE.TVK"}, d);
  ASSERT_EQ(other.exitCode, 0) << other.err;
  // The face uses 15, 2, 11 and 4 but no 9, so each 9 expected here comes from a transparent
  // pixel, and the other attributes must come through unchanged.
  Picture nines = face.picture;
  for (auto& row : nines)
    for (int& a : row)
      if (a == 0) a = 9;
  EXPECT_EQ(ReadFileBytes(d + "/NINE.TVK"), ImageFileModel(nines));
}
