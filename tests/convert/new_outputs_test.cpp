// Icons and cursors, scaled PNGs in, many files at once, the contact sheet,
// the standard streams: each output read back by readers the project does
// not write (ImageMagick, Python PIL, GIMP).
#include <gtest/gtest.h>

#include <png.h>
#include <map>

#include <filesystem>
#include <sstream>

#include "convert/convert_support.h"
#include "convert/editor_script.h"
#include "screen/display/character_set.h"
#include "support/replay_run.h"

using namespace testing_convert;
using testing_replay::ReadFileBytes;
using testing_replay::WriteFileBytes;

namespace {

// Every attribute somewhere, in a pattern that is not symmetric.
Picture Pattern() {
  Picture picture{};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = (x + 3 * y + x * y) % 16;
  return picture;
}

// The image comes from the byte model and not from the converter, so what the tests convert does
// not depend on the code they check. Each call makes a new directory, and the tests add their
// other files beside FACE.TVK.
std::string Directory(const Picture& picture) {
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/FACE.TVK", ImageFileModel(picture));
  return directory;
}

// Takes the column first, although the picture is stored by rows. There is no range check, so both
// coordinates must be 0 to 19.
int Attribute(const Picture& picture, int x, int y) {
  return picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

// The icon of a side: larger sides enlarge the picture by the largest whole
// factor, centred on the transparent attribute; smaller sides give each
// output pixel the source pixels whose place scaled down falls in it, and
// take the attribute most of them have, a tie going to the one less common
// in the picture, then the lower; -1 where the mask makes it transparent.
std::vector<int> EnlargedIconModel(const Picture& picture, int side, int transparent) {
  std::vector<int> pixels;
  const int factor = side / 20, offset = (side - 20 * factor) / 2;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int px = x - offset, py = y - offset;
      const bool inside = px >= 0 && py >= 0 && px < 20 * factor && py < 20 * factor;
      const int a = inside ? Attribute(picture, px / factor, py / factor) : transparent;
      pixels.push_back(a == transparent ? -1 : a);
    }
  return pixels;
}

// The attribute most of a block's pixels have, a tie going to the one less
// used in the whole picture, then the lower.
int Commonest(const std::map<int, int>& block, std::map<int, int>& uses) {
  int best = -1;
  for (const auto& [a, n] : block)
    if (best < 0 || n > block.at(best) || (n == block.at(best) && uses[a] < uses[best])) best = a;
  return best;
}

std::vector<int> ReducedIconModel(const Picture& picture, int side, int transparent) {
  std::map<int, int> uses;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ++uses[Attribute(picture, x, y)];
  std::vector<std::map<int, int>> cover(static_cast<std::size_t>(side * side));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ++cover[static_cast<std::size_t>(y * side / 20 * side + x * side / 20)][Attribute(picture, x, y)];
  std::vector<int> pixels;
  pixels.reserve(cover.size());
  for (const auto& block : cover) {
    const int best = Commonest(block, uses);
    pixels.push_back(best == transparent ? -1 : best);
  }
  return pixels;
}

std::vector<int> IconModel(const Picture& picture, int side, int transparent) {
  return side >= 20 ? EnlargedIconModel(picture, side, transparent) : ReducedIconModel(picture, side, transparent);
}

std::string RgbaText(int attribute) {
  // Has to come first, since -1 stands for transparent and would be a bad index into the palette.
  if (attribute < 0) return "transparent";
  // Two steps: the palette turns the attribute into a colour value, and ModelRgb turns that into
  // red, green and blue. The digits are lower case to match what the Python program prints.
  const screen::Rgb c = ModelRgb(kModelDefaultPalette[static_cast<std::size_t>(attribute)]);
  char text[16];
  std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

unsigned Word(const std::string& bytes, std::size_t at) {
  // Low byte first. Without the casts, a byte above 127 could be taken as negative and spoil the
  // sum. The caller makes sure that at + 1 is within the bytes.
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

}  // namespace

TEST(Icons, EverySizeReadsBackThroughPilAndImageMagick) {
  const Picture picture = Pattern();
  const std::string d = Directory(picture);
  RunResult run =
      RunConvert({"to-ico", "--sizes", "16,20,30,40,48", "--fit", "--transparent", "3", "FACE.TVK", "face.ico"}, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  RunResult pil = Shell(Python("from PIL import Image\n"
                               "ico = Image.open('face.ico').ico\n"
                               "for s in sorted(ico.sizes()):\n"
                               "    im = ico.getimage(s).convert('RGBA')\n"
                               "    print(s[0], ' '.join('transparent' if p[3] == 0 else '%02x%02x%02x' % p[:3]"
                               " for p in im.getdata()))"),
                        d);
  std::string expected;
  for (int side : {16, 20, 30, 40, 48}) {
    expected += std::to_string(side);
    for (int a : IconModel(picture, side, 3)) expected += " " + RgbaText(a);
    expected += "\n";
  }
  EXPECT_TRUE(pil.out == expected) << "PIL read other pixels:\n" << pil.out.substr(0, 400);
  RunResult identify = Shell("identify -format '%m %wx%h\\n' face.ico", d);
  EXPECT_EQ(identify.out, "ICO 16x16\nICO 20x20\nICO 30x30\nICO 40x40\nICO 48x48\n");
  // Each entry a 4-bit bitmap: its directory entry and its header say so.
  const std::string bytes = ReadFileBytes(d + "/face.ico");
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Word(bytes, 6 + 16 * i + 6), 4u) << i;
    const std::size_t header = Word(bytes, 6 + 16 * i + 12) | Word(bytes, 6 + 16 * i + 14) << 16;
    EXPECT_EQ(Word(bytes, header + 14), 4u) << i;
  }

  RunResult small = RunConvert({"to-ico", "--sizes", "16", "FACE.TVK", "small.ico"}, d);
  EXPECT_EQ(small.exitCode, 1);
  EXPECT_NE(small.err.find("smaller than the picture's 20; --fit reduces it"), std::string::npos) << small.err;
  EXPECT_FALSE(std::filesystem::exists(d + "/small.ico"));
}

TEST(Icons, ACursorCarriesItsHotSpotAtEachSize) {
  const std::string d = Directory(Pattern());
  RunResult run = RunConvert({"to-cur", "--hotspot", "3,7", "--sizes", "20,40,32", "FACE.TVK", "face.cur"}, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string bytes = ReadFileBytes(d + "/face.cur");
  ASSERT_GT(bytes.size(), 6u + 3 * 16);
  EXPECT_EQ(Word(bytes, 2), 2u);  // a cursor
  EXPECT_EQ(Word(bytes, 4), 3u);
  const unsigned hotspots[][2] = {{3, 7}, {6, 14}, {9, 13}};  // enlarged by 2; centred with 6 around
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Word(bytes, 6 + 16 * i + 4), hotspots[i][0]) << i;
    EXPECT_EQ(Word(bytes, 6 + 16 * i + 6), hotspots[i][1]) << i;
  }
  RunResult identify = Shell("identify -format '%m %wx%h\\n' face.cur", d);
  EXPECT_EQ(identify.out, "CUR 20x20\nCUR 40x40\nCUR 32x32\n");
  // PIL shows one entry of a cursor, whichever it takes.
  RunResult pil = Shell(Python("from PIL import Image\nim = Image.open('face.cur')\nprint(im.format, im.size)"), d);
  EXPECT_TRUE(pil.out == "CUR (20, 20)\n" || pil.out == "CUR (40, 40)\n" || pil.out == "CUR (32, 32)\n") << pil.out;
}

TEST(Gimp, ReadsTheIconThePngAndThePaletteAsTheEditorShowsThem) {
  const Picture picture = Pattern();
  const std::string d = Directory(picture);
  ASSERT_EQ(RunConvert({"to-ico", "FACE.TVK", "face.ico"}, d).exitCode, 0);
  ASSERT_EQ(RunConvert({"to-png", "FACE.TVK", "face.png"}, d).exitCode, 0);
  // GIMP finds palettes in its own folder, under a home of the test's.
  const std::string gimpData = d + "/home/.config/GIMP/2.10";
  std::filesystem::create_directories(gimpData + "/palettes");
  std::filesystem::create_directories(gimpData + "/gradients");
  WriteFileBytes(d + "/MINE.PAL", PaletteFileModel(kModelDefaultPalette));
  ASSERT_EQ(RunConvert({"export-palette", "MINE.PAL", gimpData + "/palettes/mine.gpl"}, d).exitCode, 0);
  // One start of GIMP for all three: each picture loaded, made RGB and
  // flattened, and saved as a PNG that the test reads; the palette's colours
  // written one a line.
  const std::string script =
      "(let ((to-rgb-png (lambda (in out) (let* ((img (car (gimp-file-load RUN-NONINTERACTIVE in in)))) "
      "(if (not (= (car (gimp-image-base-type img)) RGB)) (gimp-image-convert-rgb img)) "
      "(let ((d (car (gimp-image-flatten img)))) "
      "(file-png-save RUN-NONINTERACTIVE img d out out 0 9 0 0 0 0 0)))))) "
      "(to-rgb-png \"face.ico\" \"gimp-ico.png\") (to-rgb-png \"face.png\" \"gimp-png.png\") "
      "(let* ((colours (cadr (gimp-palette-get-colors \"MINE.PAL\"))) (port (open-output-file \"gimp-gpl.txt\"))) "
      "(let loop ((i 0)) (if (< i (vector-length colours)) (let ((c (vector-ref colours i))) "
      "(display (car c) port) (display \" \" port) (display (cadr c) port) (display \" \" port) "
      "(display (caddr c) port) (newline port) (loop (+ i 1))))) (close-output-port port)))";
  RunShell(
      "HOME=" + ShellWord(d + "/home") + " gimp-console-2.10 -i -f -b " + ShellWord(script) + " -b '(gimp-quit 0)'", d);
  std::string colours;
  for (int value : kModelDefaultPalette) {
    const screen::Rgb c = ModelRgb(value);
    colours += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";
  }
  EXPECT_EQ(ReadFileBytes(d + "/gimp-gpl.txt"), colours);
  for (const char* file : {"gimp-ico.png", "gimp-png.png"}) {
    ASSERT_TRUE(std::filesystem::exists(d + "/" + file)) << file;
    const PngData png = ReadPngFile(d + "/" + file);
    ASSERT_EQ(png.colourType, PNG_COLOR_TYPE_RGB) << file;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const screen::Rgb want = ModelRgb(kModelDefaultPalette[static_cast<std::size_t>(Attribute(picture, x, y))]);
        const screen::Rgb got = PixelColour(png, x, y);
        ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << file << " at " << x << ", " << y;
      }
  }
}

namespace {

// Whether the 3 by 3 block (bx, by) of a PNG is one colour, compared sample
// by sample whatever its colour type.
bool OneColour(const PngData& png, int channels, int bx, int by) {
  const auto sample = [&](int x, int y, int c) {
    return png.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x * channels + c)];
  };
  for (int y = 3 * by; y < 3 * by + 3; ++y)
    for (int x = 3 * bx; x < 3 * bx + 3; ++x)
      for (int c = 0; c < channels; ++c)
        if (sample(x, y, c) != sample(3 * bx, 3 * by, c)) return false;
  return true;
}

// How many 3 by 3 blocks of a 60 by 60 PNG are not one colour.
int MixedBlocks(const PngData& png) {
  EXPECT_EQ(png.width, 60);
  const int channels = Channels(png.colourType);
  int mixed = 0;
  for (int by = 0; by < 20; ++by)
    for (int bx = 0; bx < 20; ++bx) mixed += OneColour(png, channels, bx, by) ? 0 : 1;
  return mixed;
}

}  // namespace

TEST(ScaledPng, AWholeMultipleIsReadAndAMixedBlockIsNamed) {
  const Picture picture = Pattern();
  const std::string d = Directory(picture);
  ASSERT_EQ(RunConvert({"to-png", "FACE.TVK", "face.png"}, d).exitCode, 0);
  Shell("convert face.png -scale 300% big.png && convert big.png -fill '#FFFFFF' -draw 'point 31,4' mixed.png", d);
  // Every 3 by 3 block of the enlargement one colour, and one block of the
  // edit not: the samples tell, whatever colour type ImageMagick chose.
  const auto mixedBlocks = [&](const std::string& file) { return MixedBlocks(ReadPngFile(d + "/" + file)); };
  ASSERT_EQ(mixedBlocks("big.png"), 0) << "ImageMagick's enlargement is not whole blocks; the case is not made";
  ASSERT_EQ(mixedBlocks("mixed.png"), 1);
  RunResult info = RunConvert({"info", "big.png"}, d);
  EXPECT_NE(info.out.find("size     60 by 60\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("import   read at scale 3; "), std::string::npos) << info.out;
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"from-png", "big.png", "BIG.TVK"},
                                                    {"from-png", "--scale", "3", "big.png", "BIG.TVK"}}) {
    RunResult run = RunConvert(arguments, d);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(d + "/BIG.TVK"), ImageFileModel(picture));
  }
  RunResult wrong = RunConvert({"from-png", "--scale", "2", "big.png", "TWO.TVK"}, d);
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_NE(wrong.err.find("the picture is 60 by 60, not 40 by 40 (20 by 20 at --scale 2)"), std::string::npos)
      << wrong.err;
  // One odd pixel in a 3 by 3 block is outvoted, unless --exact asks to be told.
  RunResult majority = RunConvert({"from-png", "mixed.png", "MAJORITY.TVK"}, d);
  ASSERT_EQ(majority.exitCode, 0) << majority.err;
  EXPECT_EQ(ReadFileBytes(d + "/MAJORITY.TVK"), ImageFileModel(picture));
  EXPECT_NE(majority.err.find("mixed.png: 1 of its 3 by 3 blocks is not one colour"), std::string::npos)
      << majority.err;
  RunResult mixed = RunConvert({"from-png", "--exact", "mixed.png", "MIXED.TVK"}, d);
  EXPECT_EQ(mixed.exitCode, 1);
  EXPECT_NE(mixed.err.find("its 3 by 3 block (10, 1) (from pixel (30, 3)) is not one colour: pixel (31, 4) differs"),
            std::string::npos)
      << mixed.err;
  EXPECT_FALSE(std::filesystem::exists(d + "/TWO.TVK"));
  EXPECT_FALSE(std::filesystem::exists(d + "/MIXED.TVK"));
}

TEST(Batch, EachFileIsDoneOrReportedAndTheNamesSuitTheEditor) {
  const Picture picture = Pattern();
  const std::string d = Directory(picture);
  ASSERT_EQ(RunConvert({"to-png", "FACE.TVK", "face.png"}, d).exitCode, 0);
  std::filesystem::create_directories(d + "/in/sub");
  std::filesystem::create_directory(d + "/out");
  for (const char* name : {"in/my face.png", "in/a.long.name.png", "in/Twin.png", "in/sub/twin.png"})
    std::filesystem::copy_file(d + "/face.png", d + "/" + name);
  WriteFileBytes(d + "/in/broken.png", "not a png");
  RunResult run = RunConvert({"from-png", "--out-dir", "out", "in/my face.png", "in/broken.png", "in/a.long.name.png",
                              "in/Twin.png", "in/sub/twin.png"},
                             d);
  EXPECT_EQ(run.exitCode, 1);
  // Two inputs of one name are numbered as the editor numbers long names, in
  // the byte order of their names ("Twin" before "twin"), and both written.
  EXPECT_EQ(Entries(d + "/out"), (std::vector<std::string>{"A_LONG_N.TVK", "MY_FACE.TVK", "TWIN~1.TVK", "TWIN~2.TVK"}));
  for (const char* name : {"MY_FACE.TVK", "TWIN~1.TVK", "TWIN~2.TVK"})
    EXPECT_EQ(ReadFileBytes(d + "/out/" + name), ImageFileModel(picture)) << name;
  std::istringstream lines(run.err);
  std::vector<std::string> errors;
  for (std::string line; std::getline(lines, line);) errors.push_back(line);
  ASSERT_EQ(errors.size(), 3u) << run.err;
  EXPECT_EQ(errors[0], "in/broken.png: not a PNG file");
  EXPECT_EQ(errors[1], "in/Twin.png: written as TWIN~1.TVK, as another input of the batch is named TWIN.TVK");
  EXPECT_EQ(errors[2], "in/sub/twin.png: written as TWIN~2.TVK, as another input of the batch is named TWIN.TVK");

  // GIMP's palettes of one stem: each numbered, none lost to the other, and
  // a name the batch has already is passed over.
  std::filesystem::create_directory(d + "/palettes");
  std::filesystem::create_directory(d + "/pal-out");
  for (const char* name : {"Visibone.gpl", "Visibone_2.gpl", "visibo~1.gpl"})
    WriteFileBytes(d + "/palettes/" + name, "GIMP Palette\n0 0 0\n255 255 255\n");
  RunResult palettes = RunConvert({"import-palette", "--quiet", "--out-dir", "pal-out", "palettes/Visibone_2.gpl",
                                   "palettes/Visibone.gpl", "palettes/visibo~1.gpl"},
                                  d);
  EXPECT_EQ(palettes.exitCode, 0) << palettes.err;
  EXPECT_EQ(palettes.err, "");
  EXPECT_EQ(Entries(d + "/pal-out"), (std::vector<std::string>{"VISIBO~1.PAL", "VISIBO~2.PAL", "VISIBO~3.PAL"}));

  // to-png keeps the name; a run without faults says nothing off a terminal
  // and exits 0; on a terminal a progress line per file.
  RunResult png = RunConvert({"to-png", "--out-dir", "out", "--scale", "2", "FACE.TVK", "out/MY_FACE.TVK"}, d);
  EXPECT_EQ(png.exitCode, 0) << png.err;
  EXPECT_EQ(png.out + png.err, "");
  EXPECT_EQ(ReadPngFile(d + "/out/FACE.png").width, 40);
  EXPECT_TRUE(std::filesystem::exists(d + "/out/MY_FACE.png"));
  const std::string batch = ConvertCommand() + " to-ico --out-dir out FACE.TVK out/MY_FACE.TVK";
  RunResult terminal = Shell("script -qec " + ShellWord(batch) + " /dev/null", d);
  EXPECT_NE(terminal.out.find("[1/2] FACE.TVK -> out/FACE.ico"), std::string::npos) << terminal.out;
  EXPECT_NE(terminal.out.find("[2/2] out/MY_FACE.TVK -> out/MY_FACE.ico"), std::string::npos) << terminal.out;
  RunResult quiet = Shell("script -qec " + ShellWord(batch + " --quiet") + " /dev/null", d);
  EXPECT_EQ(quiet.out, "");
  RunResult identify = Shell("identify -format '%m %wx%h\\n' out/FACE.ico out/MY_FACE.ico", d);
  EXPECT_EQ(identify.out, "ICO 20x20\nICO 20x20\n");
}

TEST(Streams, ADashIsTheStandardInputOrOutputForOneFileOnly) {
  const Picture picture = Pattern();
  const std::string d = Directory(picture);
  ASSERT_EQ(RunConvert({"to-png", "FACE.TVK", "face.png"}, d).exitCode, 0);
  const std::string c = ConvertCommand();
  Shell(c + " to-png - - < FACE.TVK > piped.png", d);
  EXPECT_EQ(ReadFileBytes(d + "/piped.png"), ReadFileBytes(d + "/face.png"));
  Shell("cat face.png | " + c + " from-png - - | " + c + " info - > info.txt", d);
  EXPECT_TRUE(ReadFileBytes(d + "/info.txt").starts_with("image file -\nmarker   FD\n"))
      << ReadFileBytes(d + "/info.txt");
  RunResult batch = RunConvert({"to-png", "--out-dir", ".", "FACE.TVK", "-"}, d);
  EXPECT_EQ(batch.exitCode, 2);
  EXPECT_TRUE(IsOneLine(batch.err)) << batch.err;

  for (const char* word : {"--help", "--version"}) {
    RunResult run = RunConvert({word}, d);
    EXPECT_EQ(run.exitCode, 0) << word;
    EXPECT_EQ(run.err, "") << word;
    EXPECT_FALSE(run.out.empty()) << word;
  }
}

TEST(Sheet, LaysThePicturesOnTheBorderWithTheirNamesInTheCharacterSet) {
  const Picture picture = Pattern();
  Picture blank{};
  const std::string d = Directory(picture);
  WriteFileBytes(d + "/B.TVK", ImageFileModel(blank));
  WriteFileBytes(d + "/MY_FACE1.TVK", ImageFileModel(picture));
  WriteFileBytes(d + "/a very long name.tvk", ImageFileModel(blank));
  RunResult run = RunConvert({"sheet", "FACE.TVK", "B.TVK", "MY_FACE1.TVK", "a very long name.tvk", "--columns", "2",
                              "--scale", "1", "--labels", "sheet.png"},
                             d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Cells of 13 characters' width (104 pixels): an 8.3 name and a blank that
  // keeps it apart from the next; a gap of 4 around and between, the name's
  // row of 14 pixels 2 below each picture. A longer name is cut to 11
  // characters and the mark "»" (0xAF).
  const PngData png = ReadPngFile(d + "/sheet.png");
  ASSERT_EQ(png.width, 4 + 2 * (104 + 4));
  ASSERT_EQ(png.height, 4 + 2 * (20 + 2 + 14 + 4));
  RunResult identify = Shell("identify -format '%wx%h' sheet.png", d);
  EXPECT_EQ(identify.out, "220x84");
  ASSERT_EQ(png.palette.size(), 17u);
  const auto at = [&](int x, int y) { return png.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; };
  const std::vector<std::string> names = {"FACE.TVK", "B.TVK", "MY_FACE1.TVK", "a very long\xAF"};
  for (int i = 0; i < 4; ++i) {
    const int left = 4 + (i % 2) * 108, top = 4 + (i / 2) * 40;
    const Picture& shown = i % 2 == 1 ? blank : picture;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(at(left + 42 + x, top + y), Attribute(shown, x, y)) << i;
    for (int x = 0; x < 104; ++x) {
      const std::size_t column = static_cast<std::size_t>(x / 8);
      for (int y = 0; y < 14; ++y) {
        const bool set = column < names[static_cast<std::size_t>(i)].size() &&
                         (screen::kCharacterSet[static_cast<unsigned char>(names[static_cast<std::size_t>(i)][column])]
                                               [static_cast<std::size_t>(y)] &
                          (0x80 >> (x % 8)));
        ASSERT_EQ(at(left + x, top + 22 + y), set ? 7 : 16) << i << " at " << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(at(0, 0), 16);
  EXPECT_EQ(png.palette[16].r + png.palette[16].g + png.palette[16].b, 0);  // the border's black
}

// Eleven palettes of one name: numbered in the byte order of their names
// (longname_1, longname_10, longname_11, longname_2, ...), the stem six
// characters up to ~9 and five from ~10 on, as the editor's aliases are.
TEST(Batch, SharedNamesAreNumberedInTheByteOrderOfTheInputsNames) {
  const std::string d = testing_replay::MakeScratchDirectory();
  std::filesystem::create_directory(d + "/out");
  std::vector<std::string> words = {"import-palette", "--quiet", "--out-dir", "out"};
  for (int i = 1; i <= 11; ++i) {
    const screen::Rgb c = ModelRgb(i);
    const std::string name = "longname_" + std::to_string(i) + ".gpl";
    WriteFileBytes(d + "/" + name, "GIMP Palette\n" + std::to_string(c.r) + " " + std::to_string(c.g) + " " +
                                       std::to_string(c.b) + "\n");
    words.push_back(name);
  }
  const RunResult run = RunConvert(words, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::pair<std::string, int>> expected = {
      {"LONGNA~1.PAL", 1}, {"LONGNA~2.PAL", 10}, {"LONGNA~3.PAL", 11}, {"LONGNA~4.PAL", 2},
      {"LONGNA~5.PAL", 3}, {"LONGNA~6.PAL", 4},  {"LONGNA~7.PAL", 5},  {"LONGNA~8.PAL", 6},
      {"LONGNA~9.PAL", 7}, {"LONGN~10.PAL", 8},  {"LONGN~11.PAL", 9}};
  std::vector<std::string> names;
  names.reserve(expected.size());
  for (const auto& [name, value] : expected) names.push_back(name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Entries(d + "/out"), names);
  for (const auto& [name, value] : expected) {
    std::array<int, 16> values = kModelDefaultPalette;
    values[0] = value;
    EXPECT_EQ(ReadFileBytes(d + "/out/" + name), PaletteFileModel(values)) << name;
  }
}

TEST(Batch, PalettesGoOutInTheFormatAskedForAndComeInUnderTheEditorsNames) {
  std::string d = testing_replay::MakeScratchDirectory();
  WriteFileBytes(d + "/A.PAL", PaletteFileModel(kModelDefaultPalette));
  WriteFileBytes(d + "/two.gpl", "GIMP Palette\n255 255 255\n0 0 0\n");
  WriteFileBytes(d + "/my pal.hex", "ffffff\n000000\n");
  std::filesystem::create_directory(d + "/out");
  RunResult out = RunConvert({"export-palette", "--out-dir", "out", "--format", "hex", "A.PAL", "two.gpl"}, d);
  ASSERT_EQ(out.exitCode, 0) << out.err;
  std::string hex;
  for (int value : kModelDefaultPalette) {
    const screen::Rgb c = ModelRgb(value);
    char line[16];
    std::snprintf(line, sizeof line, "%02x%02x%02x\n", c.r, c.g, c.b);
    hex += line;
  }
  EXPECT_EQ(ReadFileBytes(d + "/out/A.hex"), hex);
  EXPECT_TRUE(
      ReadFileBytes(d + "/out/two.hex").starts_with("ffffff\n000000\n00aa00\n"));  // attribute 2 keeps its green

  RunResult in = RunConvert({"import-palette", "--out-dir", "out", "--quiet", "two.gpl", "my pal.hex"}, d);
  ASSERT_EQ(in.exitCode, 0) << in.err;
  EXPECT_EQ(in.err, "");
  std::array<int, 16> values = kModelDefaultPalette;
  values[0] = 63;
  values[1] = 0;
  EXPECT_EQ(ReadFileBytes(d + "/out/TWO.PAL"), PaletteFileModel(values));
  EXPECT_EQ(ReadFileBytes(d + "/out/MY_PAL.PAL"), PaletteFileModel(values));

  RunResult piped = Shell(ConvertCommand() + " export-palette --format gpl A.PAL -", d);
  EXPECT_TRUE(piped.out.starts_with("GIMP Palette\n")) << piped.out;
  RunResult needsFormat = RunConvert({"export-palette", "--out-dir", "out", "A.PAL"}, d);
  EXPECT_EQ(needsFormat.exitCode, 2);
  EXPECT_NE(needsFormat.err.find("needs --format"), std::string::npos) << needsFormat.err;
}
