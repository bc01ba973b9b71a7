/*
 * Runs the converter's to-png on image files and checks the PNGs it writes, its exit codes and its
 * error lines. The first two tests let the editor paint, save and take a screenshot in one
 * directory; the converter then works in that directory, and its PNG must agree both with the
 * model picture and with the screenshot. The later tests skip the editor and write an image file
 * from the model. The tests of refusals and failed writes also list the directory, so a stray
 * output or temporary file would be noticed.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>

#include "convert/convert_support.h"
#include "convert/editor_script.h"
#include "support/replay_run.h"

using namespace testing_convert;
using testing_editor::ClickCell;
using testing_editor::ClickStripBox;
using testing_layout::StripAttribute;
using testing_replay::ReadFileBytes;
using testing_replay::RunScript;
using testing_replay::WriteFileBytes;

namespace {

// The box is a place on the strip and not the attribute itself: box 9 selects attribute 10, for
// instance.
struct Stroke {
  int box, i, j;  // strip box, then the grid cell painted with its attribute
};

// Paints the strokes and returns the picture they make.
std::string Paint(const std::vector<Stroke>& strokes, Picture& picture) {
  // The script and the model picture grow together, stroke by stroke, so a later stroke on the
  // same cell wins in both. Cells without a stroke keep what the caller put there.
  std::string script;
  for (const Stroke& s : strokes) {
    script += ClickStripBox(s.box) + ClickCell(s.i, s.j);
    // The picture is indexed row first, so j comes before i.
    picture[static_cast<std::size_t>(s.j)][static_cast<std::size_t>(s.i)] = StripAttribute(s.box);
  }
  return script;
}

bool SameColour(screen::Rgb a, screen::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The PNG's format, its palette in attribute order, and its indices against
// the picture and the screenshot of the editor's preview.
void ExpectShownAsTheEditorShowedIt(const PngData& png, const Picture& picture, const std::array<int, 16>& palette,
                                    const PngData& screenshot) {
  // A failed ASSERT leaves just this function and the calling test goes on. The sizes are asserted
  // first because the loops below index 20 rows of 20 pixels.
  ASSERT_EQ(png.width, 20);
  ASSERT_EQ(png.height, 20);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.bitDepth, 4);
  // Exactly 16 entries, also where some attributes are unused or share a colour; the subscripts
  // below rely on it.
  ASSERT_EQ(png.palette.size(), 16u);
  for (std::size_t a = 0; a < 16; ++a)
    EXPECT_TRUE(SameColour(png.palette[a], ModelRgb(palette[a]))) << "palette entry " << a;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const int index = png.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      // Asserted before the index is used as a palette subscript: once it equals an attribute of
      // the picture it lies in 0..15.
      ASSERT_EQ(index, picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) << x << ", " << y;
      // The preview shows a cell as one screen pixel, so cell (19, 0) is found at kPreviewX + 19,
      // kPreviewY.
      ASSERT_TRUE(SameColour(png.palette[static_cast<std::size_t>(index)],
                             PixelColour(screenshot, kPreviewX + x, kPreviewY + y)))
          << "pixel " << x << ", " << y;
    }
}

}  // namespace

TEST(ToPng, ShowsTheSavedImageInTheColoursOfThePreview) {
  Picture picture{};
  // Strokes in all four corners, with different boxes at (19, 0) and (0, 19), would show up a
  // mirrored or transposed picture. The save and the screenshot follow the last stroke, so both
  // hold the same picture.
  std::string script =
      Paint({{1, 0, 0}, {4, 19, 0}, {6, 5, 7}, {8, 0, 19}, {13, 19, 19}, {14, 10, 10}, {14, 11, 10}}, picture) +
      SaveImageAs("FACE") + "screenshot shot.png\n";
  testing_replay::ReplayResult editor = RunScript(script);
  ASSERT_EQ(editor.exitCode, 0) << editor.err;

  RunResult run = RunConvert({"to-png", "FACE.TVK", "face.png"}, editor.directory);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A successful conversion prints nothing on either stream.
  EXPECT_EQ(run.out + run.err, "");
  ExpectShownAsTheEditorShowedIt(ReadPngFile(editor.directory + "/face.png"), picture, kModelDefaultPalette,
                                 ReadPngFile(editor.directory + "/shot.png"));
}

TEST(ToPng, ShowsThePaletteFileAsTheEditorShowsItAfterLoadingIt) {
  // Attribute 10 stepped to 12; after LOAD PALETTE of the saved table,
  // attributes 6 and 8..15 show their own numbers, not the defaults.
  Picture picture{};
  std::string script = Paint({{6, 1, 1}, {7, 2, 2}, {9, 3, 3}, {11, 4, 4}, {14, 5, 5}, {3, 18, 17}}, picture) +
                       ClickStripBox(9) + StepUp(2) + SavePaletteAs("PAL") + LoadPaletteAs("PAL") +
                       SaveImageAs("FACE") + "screenshot shot.png\n";
  testing_replay::ReplayResult editor = RunScript(script);
  ASSERT_EQ(editor.exitCode, 0) << editor.err;
  // Entries 10 and 12 both hold colour 12, so colours alone could not tell these attributes apart;
  // the comparison of indices does.
  std::array<int, 16> table = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 11, 12, 13, 14, 15};
  // Checked before the converter runs, so that a wrong palette file is laid to the editor's save
  // and not to the conversion.
  ASSERT_EQ(ReadFileBytes(editor.directory + "/PAL"), PaletteFileModel(table));

  RunResult run = RunConvert({"to-png", "FACE.TVK", "--palette", "PAL", "face.png"}, editor.directory);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectShownAsTheEditorShowedIt(ReadPngFile(editor.directory + "/face.png"), picture, table,
                                 ReadPngFile(editor.directory + "/shot.png"));
}

TEST(ToPng, ScaleRepeatsEachPixel) {
  Picture picture{};
  // Neighbours differ by 3 along a row and by 1 down a column, modulo 16, so a shift of one pixel
  // either way is caught.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = (x * 3 + y) % 16;
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/pic.tvk", ImageFileModel(picture));
  // 1 and 32 are the ends of the accepted range; 3 is a scale that is no power of two.
  for (int scale : {1, 3, 32}) {
    RunResult run = RunConvert({"to-png", "--scale", std::to_string(scale), "pic.tvk", "big.png"}, directory);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    PngData png = ReadPngFile(directory + "/big.png");
    ASSERT_EQ(png.width, 20 * scale);
    ASSERT_EQ(png.height, 20 * scale);
    EXPECT_EQ(png.bitDepth, 4);
    // Integer division leads back to the source pixel: at scale 3, PNG pixel (7, 4) comes from
    // cell (2, 1), whose value is 2 * 3 + 1 = 7.
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x)
        ASSERT_EQ(png.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                  picture[static_cast<std::size_t>(y / scale)][static_cast<std::size_t>(x / scale)])
            << "scale " << scale << " at " << x << ", " << y;
  }
  // The other spelling of the option.
  EXPECT_EQ(RunConvert({"to-png", "pic.tvk", "--scale=2", "two.png"}, directory).exitCode, 0);
  EXPECT_EQ(ReadPngFile(directory + "/two.png").width, 40);
}

TEST(ToPng, SizeFitsThePictureKeepingItsOnePixelLines) {
  // A T of one-pixel lines: row 2 (which joins no other row at 16) and
  // column 6 (which joins column 5 there).
  Picture picture{};
  for (int i = 0; i < 20; ++i) picture[2][i] = picture[i][6] = 14;
  const std::string d = testing_replay::MakeScratchDirectory();
  WriteFileBytes(d + "/T.TVK", ImageFileModel(picture));
  const screen::Rgb ink = ModelRgb(kModelDefaultPalette[14]), black = ModelRgb(kModelDefaultPalette[0]);
  struct Case {
    int side;
    std::vector<int> rows, columns;  // where the T's two lines land
    int first, end;                  // the picture's place within the black margin
  };
  // At 16 a line moves to its number times 16/20, rounded down: row 2 to 1, column 6 to 4. At 48
  // the picture is doubled to 40 with a margin of 4, so row 2 covers 4 + 4 = 8 and 9. At 32 it
  // stays 20 wide with a margin of 6, which puts row 2 at 8 and column 6 at 12.
  for (const Case& c :
       std::vector<Case>{{16, {1}, {4}, 0, 16}, {48, {8, 9}, {16, 17}, 4, 44}, {32, {8}, {12}, 6, 26}}) {
    const std::string out = "t" + std::to_string(c.side) + ".png";
    const RunResult run = RunConvert({"to-png", "T.TVK", "--size", std::to_string(c.side), "--fit", out}, d);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PngData png = ReadPngFile(d + "/" + out);
    ASSERT_EQ(png.width, c.side);
    ASSERT_EQ(png.height, c.side);
    int wrong = 0;
    for (int y = 0; y < c.side; ++y)
      for (int x = 0; x < c.side; ++x) {
        // The end is exclusive. Without this test the T's lines would be expected to run on
        // through the margin.
        const bool inside = x >= c.first && y >= c.first && x < c.end && y < c.end;
        const bool onT = inside && (std::find(c.rows.begin(), c.rows.end(), y) != c.rows.end() ||
                                    std::find(c.columns.begin(), c.columns.end(), x) != c.columns.end());
        const screen::Rgb want = onT ? ink : black;
        const int index = png.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        // Colours are compared here, not indices. The count stops the messages after two wrong
        // pixels for a side, and one is enough to fail the test.
        if (!SameColour(png.palette[static_cast<std::size_t>(index)], want) && ++wrong <= 2)
          ADD_FAILURE() << c.side << ": (" << x << ", " << y << ")";
      }
  }
  EXPECT_EQ(RunConvert({"to-png", "T.TVK", "--size", "16", "t.png"}, d).err,
            "T.TVK: the size 16 is smaller than the picture's 20; --fit reduces it\n");
}

TEST(ToPng, RefusesAScaleOutsideOneToThirtyTwoAsAUsageFault) {
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/pic.tvk", ImageFileModel({}));
  // The two nearest values outside the range, a sign, trailing text, an empty argument, a fraction
  // and a number too big for 32 bits. Exit code 2 marks a usage fault; faults in the files
  // themselves give 1 in the tests below.
  for (std::string scale : {"0", "33", "-1", "2x", "", "1.5", "99999999999"}) {
    RunResult run = RunConvert({"to-png", "pic.tvk", "--scale", scale, "out.png"}, directory);
    EXPECT_EQ(run.exitCode, 2) << scale;
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
  }
  EXPECT_EQ(Entries(directory), std::vector<std::string>{"pic.tvk"});
}

TEST(ToPng, RefusesBadImagesAndPalettesNamingTheFileAndWritesNothing) {
  std::string good = ImageFileModel({});
  // Five bytes end just before the length field, which is at offsets 5 and 6, low byte first.
  std::string shortHeader = good.substr(0, 5);
  std::string shortData = good.substr(0, 300);  // the length field says 400
  std::string tenByTen = good;
  tenByTen[7] = 10;
  tenByTen[9] = 10;
  std::string hundredBytes = good.substr(0, 107);
  // Both bytes are set because 400 is 0x190: with the high byte left at 1 the field would say
  // 0x164, or 356.
  hundredBytes[5] = 100;
  hundredBytes[6] = 0;
  std::string tooLong = good;  // a length field past the editor's 1604-byte buffer
  tooLong[5] = static_cast<char>(0x45);
  tooLong[6] = 0x06;
  // 0x645 is 1605, one more than the buffer holds. The file is filled to that length, so it is not
  // also a short file.
  tooLong.resize(7 + 0x645, '\0');

  // An empty image or palette means that the file is not written, which is how the last row gets
  // its missing image.
  struct Case {
    std::string image, palette;
    std::vector<std::string> extra;  // arguments before the output
    std::string file, says;          // the line names the file and says this
  } cases[] = {
      {shortHeader, "", {}, "in.tvk", "Bad file mode"},
      {shortData, "", {}, "in.tvk", "Bad file mode"},
      {tooLong, "", {}, "in.tvk", "Bad file mode"},
      {tenByTen, "", {}, "in.tvk", "the block is 10 by 10, not 20 by 20"},
      {hundredBytes, "", {}, "in.tvk", "holds only 100 data bytes"},
      {good,
       "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n",
       {"--palette", "pal"},
       "pal",
       "Input past end of file (fewer than 16 values)"},
      {good,
       "0\r\n1\r\n2\r\n64\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n",
       {"--palette", "pal"},
       "pal",
       "Illegal function call (attribute 3: 64 is no colour value 0..63)"},
      {good, "", {"--palette", "nopal"}, "nopal", "File not found"},
      {"", "", {}, "in.tvk", "File not found"},
  };
  for (const Case& c : cases) {
    std::string directory = testing_replay::MakeScratchDirectory();
    if (!c.image.empty()) WriteFileBytes(directory + "/in.tvk", c.image);
    if (!c.palette.empty()) WriteFileBytes(directory + "/pal", c.palette);
    // Taken after the inputs are written, since the files present differ from case to case.
    std::vector<std::string> before = Entries(directory);
    std::vector<std::string> arguments = {"to-png", "in.tvk"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    arguments.push_back("out.png");
    RunResult run = RunConvert(arguments, directory);
    EXPECT_EQ(run.exitCode, 1) << c.says;
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    // The name stands first in the line just as it was given on the command line, without the
    // directory.
    EXPECT_TRUE(run.err.starts_with(c.file + ": ")) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(Entries(directory), before) << c.says;
  }
}

TEST(ToPng, AFailedWriteLeavesTheOldFileAndNoOther) {
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/pic.tvk", ImageFileModel({}));
  RunResult missing = RunConvert({"to-png", "pic.tvk", "no/such/dir/out.png"}, directory);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "no/such/dir/out.png: Path not found\n");

  // A directory in the way of the output.
  std::filesystem::create_directory(directory + "/out.png");
  RunResult inTheWay = RunConvert({"to-png", "pic.tvk", "out.png"}, directory);
  EXPECT_EQ(inTheWay.exitCode, 1);
  EXPECT_EQ(inTheWay.err, "out.png: Path/File access error\n");
  // The directory in the way is still there, and the first run has not created the missing
  // folders.
  EXPECT_EQ(Entries(directory), (std::vector<std::string>{"out.png", "pic.tvk"}));
}
