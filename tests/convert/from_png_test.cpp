/*
 * Runs the converter's from-png command on PNG files written into scratch directories and checks
 * the exit code, the messages and the bytes of the image file. A test starts from a 20 by 20
 * picture of attributes or from a function giving a colour for each pixel, turns it into PNG data,
 * and compares the output with what ImageFileModel makes of the expected attributes. The indexed
 * cases keep the file's indices, while the colour cases go through the nearest colour value and
 * then a palette. One test hands the result to the editor and reads it back from a screen dump.
 * The refusals also check that an existing output file and its directory stay as they were.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "convert/convert_support.h"
#include "convert/editor_script.h"
#include "support/replay_run.h"

using namespace testing_convert;
using testing_replay::ReadFileBytes;
using testing_replay::RunScript;
using testing_replay::WriteFileBytes;

namespace {

// Every attribute of 0..count-1 somewhere, in a pattern that is not
// symmetric.
Picture Pattern(int count) {
  // Row 0 is x % count, so its 20 columns reach all the attributes for any count up to 20. With
  // 16, pixel (1, 0) is 1 and pixel (0, 1) is 3, so swapped axes would be noticed.
  Picture picture{};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = (x + 3 * y + x * y) % count;
  return picture;
}

// Colours of no particular palette: the indices alone count.
std::vector<screen::Rgb> ArbitraryColours(int count) {
  // 37 is odd, so i * 37 % 256 gives a different red for each i below 256 and no two entries share
  // a colour. Entry 1 is (37, 91, 242).
  std::vector<screen::Rgb> colours;
  colours.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    colours.push_back({static_cast<std::uint8_t>(i * 37 % 256), static_cast<std::uint8_t>(i * 91 % 256),
                       static_cast<std::uint8_t>(255 - i * 13 % 256)});
  return colours;
}

// Keeps a shifted level within a byte; a plain cast would wrap -30 round to 226.
std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// A colour near the colour value, well inside its share of the colour cube
// (the guns' levels are 85 apart).
screen::Rgb Near(int colourValue, int x, int y) {
  // The wobble runs from -30 to 30, less than the 42.5 halfway to the next level, so the nearest
  // colour value stays the same. At (0, 0) it is -30, and (170, 85, 0) becomes (140, 115, 0):
  // green moves against red, and blue by half, held at 0.
  const screen::Rgb exact = ModelRgb(colourValue);
  const int wobble = (x * 7 + y * 13) % 61 - 30;
  return {Clamp(exact.r + wobble), Clamp(exact.g - wobble), Clamp(exact.b + wobble / 2)};
}

PngData ColourPng(int colourType, int bitDepth, const std::function<screen::Rgb(int, int)>& colourAt) {
  PngData png;
  png.width = png.height = 20;
  png.colourType = colourType;
  png.bitDepth = bitDepth;
  // Multiplying by 257 repeats the byte in both halves of a 16-bit sample, so 255 becomes 65535,
  // full scale at either depth.
  const int scale = bitDepth == 16 ? 257 : 1;
  for (int y = 0; y < 20; ++y) {
    std::vector<int> row;
    for (int x = 0; x < 20; ++x) {
      const screen::Rgb c = colourAt(x, y);
      // The result is 1 to 255 and stays above 0 after scaling, so no pixel is wholly transparent.
      const int alpha = 1 + (x * 40 + y) % 255;  // any alpha but none: only that is looked at
      // A grey picture has one colour sample, taken from red, so the caller has to give colours
      // with equal guns.
      if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        row.push_back(c.r * scale);
      } else {
        row.insert(row.end(), {c.r * scale, c.g * scale, c.b * scale});
      }
      // The alpha sample follows the colour samples, as PNG orders them. The mask bit is set in
      // both colour types that have alpha.
      if (colourType & PNG_COLOR_MASK_ALPHA) row.push_back(alpha * scale);
    }
    png.rows.push_back(row);
  }
  return png;
}

}  // namespace

TEST(FromPng, KeepIndicesKeepsTheIndicesOfAnyPaletteThereAndBack) {
  // The depths 1, 2, 4 and 8 are all covered, two of the cases interlaced. A palette may have more
  // entries than there are attributes, as the one of 256 has.
  struct Case {
    int bitDepth, colours;
    bool interlaced;
  } cases[] = {{4, 16, false}, {8, 16, false}, {8, 256, true}, {2, 4, false}, {1, 2, true}};
  for (const Case& c : cases) {
    // An image file holds attributes 0 to 15, so even with 256 colours the picture uses only the
    // first 16 indices.
    const Picture picture = Pattern(std::min(c.colours, 16));
    std::string directory = testing_replay::MakeScratchDirectory();
    PngData png = IndexedPng(picture, ArbitraryColours(c.colours), c.bitDepth);
    png.interlaced = c.interlaced;
    WritePngFile(directory + "/in.png", png);

    RunResult to = RunConvert({"from-png", "--keep-indices", "in.png", "out.tvk"}, directory);
    ASSERT_EQ(to.exitCode, 0) << to.err;
    // Keeping the indices moves no colour, so there is nothing to remark on and both streams stay
    // empty.
    EXPECT_EQ(to.out + to.err, "");
    EXPECT_EQ(ReadFileBytes(directory + "/out.tvk"), ImageFileModel(picture)) << "bit depth " << c.bitDepth;

    RunResult back = RunConvert({"to-png", "out.tvk", "back.png"}, directory);
    ASSERT_EQ(back.exitCode, 0) << back.err;
    // The image file depends on the attributes alone, so the colours of the first PNG are gone by
    // now and only the indices can be compared.
    PngData again = ReadPngFile(directory + "/back.png");
    ASSERT_EQ(again.rows.size(), 20u);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        ASSERT_EQ(again.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                  picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
            << "bit depth " << c.bitDepth << " at " << x << ", " << y;
  }
}

TEST(FromPng, TheEditorLoadsTheFileAndShowsThePicture) {
  const Picture picture = Pattern(16);
  std::string directory = testing_replay::MakeScratchDirectory();
  WritePngFile(directory + "/in.png", IndexedPng(picture, ArbitraryColours(16)));
  // Here the option stands between the two file names, while the test above puts it before them.
  ASSERT_EQ(RunConvert({"from-png", "in.png", "--keep-indices", "ICON.TVK"}, directory).exitCode, 0);

  // The script loads the image under the name "icon", without the extension and in lower case, and
  // dumps the screen afterwards.
  testing_replay::ReplayResult editor = RunScript(LoadImageAs("icon") + "dump end.bin\n", false, directory);
  ASSERT_EQ(editor.exitCode, 0) << editor.err;
  testing_replay::Dump dump = testing_replay::ReadDump(directory + "/end.bin");
  // The dump is one flat run of rows 640 pixels wide, and the preview shows each pixel of the
  // image as one screen pixel. Image pixel (x, y) is therefore at (kPreviewY + y) * 640 +
  // kPreviewX + x.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(dump.picture[static_cast<std::size_t>((kPreviewY + y) * 640 + kPreviewX + x)],
                picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
          << "preview pixel " << x << ", " << y;
}

TEST(FromPng, EachColourBecomesTheAttributeThatShowsItsNearestColourValue) {
  // Under the default palette; the alpha of a pixel that is not wholly
  // transparent is not looked at.
  const Picture picture = Pattern(16);
  // Goes from the pixel's attribute to its colour value and then to a colour close to that value,
  // so finding the attribute again needs the nearest match.
  auto byDefault = [&](int x, int y) {
    return Near(kModelDefaultPalette[static_cast<std::size_t>(
                    picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])],
                x, y);
  };
  struct Format {
    int colourType, bitDepth;
  } formats[] = {
      {PNG_COLOR_TYPE_RGB, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_RGB, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 16}};
  // No option is given, so this is also the default way of matching. The moved colours bring a
  // remark on the error stream, which is why only the exit code is checked here.
  for (const Format& f : formats) {
    std::string directory = testing_replay::MakeScratchDirectory();
    WritePngFile(directory + "/in.png", ColourPng(f.colourType, f.bitDepth, byDefault));
    RunResult run = RunConvert({"from-png", "in.png", "out.tvk"}, directory);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(directory + "/out.tvk"), ImageFileModel(picture))
        << "colour type " << f.colourType << ", bit depth " << f.bitDepth;
  }

  // Greys: black, dark grey (56), light grey (7) and white are attributes
  // 0, 8, 7 and 15 of the default palette.
  const std::array<int, 4> greyLevels = {0, 85, 170, 255};
  // Entry by entry the attributes for greyLevels; the two arrays have to stay in the same order.
  const std::array<int, 4> greyAttributes = {0, 8, 7, 15};
  Picture greys{};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      greys[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          greyAttributes[static_cast<std::size_t>((x + y) % 4)];
  auto grey = [&](int x, int y) {
    // The shift runs from -16 to 16 with the column, well under half of the 85 between levels. At
    // (1, 0) the level 85 becomes 77, which still leads to attribute 8.
    const auto level = Clamp(greyLevels[static_cast<std::size_t>((x + y) % 4)] + (x % 5) * 8 - 16);
    return screen::Rgb{level, level, level};
  };
  for (int colourType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA}) {
    std::string directory = testing_replay::MakeScratchDirectory();
    WritePngFile(directory + "/in.png", ColourPng(colourType, 8, grey));
    RunResult run = RunConvert({"from-png", "in.png", "out.tvk"}, directory);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(directory + "/out.tvk"), ImageFileModel(greys)) << "colour type " << colourType;
  }
}

TEST(FromPng, WithAPaletteFileTheLowestAttributeShowingTheColourIsTaken) {
  // The palette as the editor reads it: one line of items, a value of -1
  // keeping attribute 2's default (2), and 9 showing what 4 shows.
  const std::array<int, 16> shown = {63, 56, 2, 20, 40, 1, 7, 0, 62, 40, 36, 9, 18, 27, 45, 54};
  // Commas and blanks both separate items, and the line ends in CR LF. The values match the array
  // above but for the -1 at attribute 2.
  std::string paletteText = "63,56,-1 20 40,1,7,0,62,40,36,9,18,27,45,54\r\n";
  Picture picture{};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // The PNG is the same either way, because 4 and 9 show one colour; only the expected
      // attribute changes. Pixel (9, 0) would be 9 and is expected as 4.
      int a = (x + 5 * y) % 16;
      if (a == 9) a = 4;  // both show colour value 40: the lower wins
      picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = a;
    }
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/pal.txt", paletteText);
  // Each pixel is drawn near what this palette shows for its attribute, so matching against the
  // default palette would give other attributes.
  WritePngFile(directory + "/in.png", ColourPng(PNG_COLOR_TYPE_RGB, 8, [&](int x, int y) {
                 return Near(
                     shown[static_cast<std::size_t>(picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])],
                     x, y);
               }));
  RunResult run = RunConvert({"from-png", "--palette", "pal.txt", "in.png", "out.tvk"}, directory);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(directory + "/out.tvk"), ImageFileModel(picture));
}

TEST(FromPng, RefusesWhatNoImageFileCanHoldAndLeavesTheOutputAlone) {
  // Every pixel has index 1, which is in the palette, so the size is the one thing to refuse.
  auto indexedOfSize = [](int width, int height) {
    PngData png;
    png.width = width;
    png.height = height;
    png.colourType = PNG_COLOR_TYPE_PALETTE;
    png.bitDepth = 4;
    png.palette = ArbitraryColours(16);
    png.rows.assign(static_cast<std::size_t>(height), std::vector<int>(static_cast<std::size_t>(width), 1));
    return png;
  };
  // The palette has 20 entries, so index 16 is valid in the PNG and only has no attribute to
  // become. rows[4][3] is pixel (3, 4), the one the message names.
  PngData index16 = IndexedPng(Pattern(16), ArbitraryColours(20), 8);
  index16.rows[4][3] = 16;
  // 17 colour values: the 16 of the default palette and brown's neighbour 6.
  PngData seventeen = ColourPng(PNG_COLOR_TYPE_RGB, 8, [](int x, int y) {
    // Numbers the pixels in reading order and goes round the 17 colours. Each is exactly a colour
    // value, so --exact has no inexact colour to stop at and the count is what fails.
    const int k = (x + 20 * y) % 17;
    return ModelRgb(k < 16 ? kModelDefaultPalette[static_cast<std::size_t>(k)] : 6);
  });
  // Orange, #FF5500, is colour value 52, which the default palette lacks.
  PngData orange = ColourPng(PNG_COLOR_TYPE_RGB, 8, [](int x, int y) {
    // The colour is itself a colour value, so the refusal comes from the palette and not from a
    // colour between the values.
    return x == 2 && y == 1 ? screen::Rgb{255, 85, 0} : screen::Rgb{0, 0, 0};
  });
  std::string validPng;
  {
    // Made once in a directory of its own, as the bytes that two cases then damage. The cut takes
    // off 20 bytes, more than the 12 of the closing IEND chunk, so it reaches into the chunk
    // before it.
    std::string directory = testing_replay::MakeScratchDirectory();
    WritePngFile(directory + "/ok.png", IndexedPng(Pattern(16), ArbitraryColours(16)));
    validPng = ReadFileBytes(directory + "/ok.png");
  }

  // The text in says need only occur somewhere in the message, so a case may give just the telling
  // part.
  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;  // writes in.png into the directory
    std::vector<std::string> options;
    std::string says;
  } cases[] = {
      {"wide",
       [&](const std::string& d) { WritePngFile(d + "/in.png", indexedOfSize(21, 20)); },
       {"--exact"},
       "the picture is 21 by 20, not 20 by 20 or a whole multiple of it up to 640 by 640; --fit brings any size to "
       "20 by 20 by averaging, --crop X,Y takes the 20 by 20 part from (X, Y)"},
      {"short",
       [&](const std::string& d) { WritePngFile(d + "/in.png", indexedOfSize(20, 19)); },
       {"--exact"},
       "the picture is 20 by 19, not 20 by 20"},
      {"huge crop",
       [&](const std::string& d) { WritePngFile(d + "/in.png", indexedOfSize(4097, 20)); },
       {"--crop", "0,0"},
       "the picture is 4097 by 20, larger than the 4096 by 4096 the converter reads"},
      {"huge fit",
       [&](const std::string& d) { WritePngFile(d + "/in.png", indexedOfSize(20, 4097)); },
       {"--fit"},
       "the picture is 20 by 4097, larger than the 4096 by 4096 the converter reads"},
      {"crop past",
       [&](const std::string& d) { WritePngFile(d + "/in.png", indexedOfSize(30, 25)); },
       {"--crop", "5,6"},
       "--crop 5,6: the 20 by 20 part from (5, 6) reaches past the picture, which is 30 by 25"},
      {"index 16",
       [&](const std::string& d) { WritePngFile(d + "/in.png", index16); },
       {"--keep-indices"},
       "pixel (3, 4) has the index 16"},
      {"17 colours",
       [&](const std::string& d) { WritePngFile(d + "/in.png", seventeen); },
       {"--exact"},
       "needs 17 attributes"},
      {"orange",
       [&](const std::string& d) { WritePngFile(d + "/in.png", orange); },
       {"--exact"},
       "the colour #FF5500 at (2, 1) becomes colour value 52, #FF5500, which no attribute of the default palette "
       "shows"},
      {"orange, palette",
       [&](const std::string& d) {
         WritePngFile(d + "/in.png", orange);
         // One value to a line, each attribute showing the colour value of its own number. Value
         // 52 is not among them, and the message has to name the file instead of the default
         // palette.
         WriteFileBytes(d + "/pal",
                        "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n");
       },
       {"--palette", "pal", "--exact"},
       "which no attribute of pal shows"},
      {"text", [](const std::string& d) { WriteFileBytes(d + "/in.png", "Some text\n0 0 0\n"); }, {}, "not a PNG file"},
      {"palette",
       [](const std::string& d) { WriteFileBytes(d + "/in.png", "GIMP Palette\n0 0 0\n"); },
       {},
       "this is a GIMP palette; use import-palette"},
      {"tiny", [](const std::string& d) { WriteFileBytes(d + "/in.png", "\x89PNG"); }, {}, "not a PNG file"},
      {"empty", [](const std::string& d) { WriteFileBytes(d + "/in.png", ""); }, {}, "not a PNG file"},
      {"cut",
       [&](const std::string& d) { WriteFileBytes(d + "/in.png", validPng.substr(0, validPng.size() - 20)); },
       {},
       "not a readable PNG"},
      {"bad check",
       [&](const std::string& d) {
         // The signature takes bytes 0 to 7 and the IHDR chunk bytes 8 to 32, the last four of
         // them its CRC. Byte 30 is thus part of the stored CRC, and an XOR with a value other
         // than zero is sure to change it, so it no longer fits the data.
         std::string damaged = validPng;
         damaged[30] = static_cast<char>(damaged[30] ^ 0x55);  // inside the header chunk, under its check sum
         WriteFileBytes(d + "/in.png", damaged);
       },
       {},
       "not a readable PNG"},
      {"missing", [](const std::string&) {}, {}, "File not found"},
  };
  for (const Case& c : cases) {
    std::string directory = testing_replay::MakeScratchDirectory();
    c.make(directory);
    // The old output has to be there before the listing is taken, so that both its bytes and its
    // presence can be compared after the run.
    WriteFileBytes(directory + "/out.tvk", "old");
    std::vector<std::string> before = Entries(directory);
    std::vector<std::string> arguments = {"from-png", "in.png"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    // The output name goes last, after the options, some of which take a value of their own.
    arguments.push_back("out.tvk");
    RunResult run = RunConvert(arguments, directory);
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_TRUE(IsOneLine(run.err)) << c.name << ": " << run.err;
    // The message starts with the input's name in all cases, also when the file is missing or the
    // fault lies with the palette or the crop.
    EXPECT_TRUE(run.err.starts_with("in.png: ")) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(ReadFileBytes(directory + "/out.tvk"), "old") << c.name;
    // A temporary file left behind or a file removed would change the listing.
    EXPECT_EQ(Entries(directory), before) << c.name;
  }
}

namespace {

// Colours that are none of the 64 colour values take the nearest one, and
// say so: how many pixels moved, and the largest move with its pixel and
// both colours. --exact refuses them; the 64 colours themselves need no word.
TEST(FromPng, EveryColourMovedToTheNearestColourValueIsSaid) {
  // 0x2A is 42, which is 42 from level 0 and 43 from 85, so dark grey goes to black. Ochre (212,
  // 127, 42) goes to (170, 85, 0) and grey 128 to 170, again 42 on each gun. The last colour is
  // only 16 from black.
  const screen::Rgb darkGrey{0x2A, 0x2A, 0x2A}, ochre{0xD4, 0x7F, 0x2A}, grey{128, 128, 128}, nearer{0x10, 0x10, 0x10};
  struct Case {
    std::string name;
    std::function<screen::Rgb(int, int)> colourAt;
    // In the second case it is the 3 columns of 20 pixels and the single dark grey one, 61; the
    // black pixels are exact and do not count.
    int moved;
    int x, y;  // the largest move's pixel
  } cases[] = {
      // Half of it ochre, the rest dark grey but for one grey pixel: each
      // as far from its nearest value, so the first of them is named.
      {"three", [&](int x, int y) { return x < 10              ? ochre
                                           : x == 15 && y == 5 ? grey
                                                               : darkGrey; }, 400, 0, 0},
      // One pixel a step farther than the others is the largest move.
      {"one farther", [&](int x, int y) { return x == 7 && y == 9 ? darkGrey
                                                 : x < 3          ? nearer
                                                                  : ModelRgb(0); }, 61, 7,
       9},
      // A colour one step beside a colour value moves too.
      {"one step",
       [&](int x, int y) {
         // Only the last pixel of the picture is off, by 1 in blue, so it is both the one moved
         // pixel and the largest move. It also brings out the singular wording of the message.
         return x == 19 && y == 19 ? screen::Rgb{0, 0, 1} : ModelRgb(1);
       },
       1, 19, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string d = testing_replay::MakeScratchDirectory();
    WritePngFile(d + "/in.png", ColourPng(PNG_COLOR_TYPE_RGB, 8, c.colourAt));
    // The colours in the expected message come from the same function that drew the picture and
    // from the model's nearest value, so a case needs to give only the count and the place.
    const screen::Rgb from = c.colourAt(c.x, c.y);
    const int to = ModelNearest(from);
    const screen::Rgb toRgb = ModelRgb(to);
    // Seven characters, # and six digits, and the closing zero.
    char hex[2][8];
    std::snprintf(hex[0], sizeof hex[0], "#%02X%02X%02X", from.r, from.g, from.b);
    std::snprintf(hex[1], sizeof hex[1], "#%02X%02X%02X", toRgb.r, toRgb.g, toRgb.b);
    RunResult run = RunConvert({"from-png", "in.png", "OUT.TVK"}, d);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole error text is compared, so a second line or a missing line end fails too.
    EXPECT_EQ(run.err, "in.png: " + std::to_string(c.moved) +
                           (c.moved == 1 ? " pixel's colour is" : " pixels' colours are") +
                           " none of the 64 colour values and took the nearest; the largest move is at (" +
                           std::to_string(c.x) + ", " + std::to_string(c.y) + "), " + hex[0] + " became colour value " +
                           std::to_string(to) + ", " + hex[1] + " (--exact refuses instead)\n");
    Picture expected{};
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        // The expected attribute is the first in the default palette that shows the nearest value.
        // The check before the subtraction matters: a value not in the palette would give 16,
        // which is no attribute.
        const int value = ModelNearest(c.colourAt(x, y));
        const auto a = std::find(kModelDefaultPalette.begin(), kModelDefaultPalette.end(), value);
        ASSERT_NE(a, kModelDefaultPalette.end());
        expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
            static_cast<int>(a - kModelDefaultPalette.begin());
      }
    EXPECT_EQ(ReadFileBytes(d + "/OUT.TVK"), ImageFileModel(expected));

    // The same file that was just accepted has to be refused under --exact.
    RunResult exact = RunConvert({"from-png", "--exact", "in.png", "EXACT.TVK"}, d);
    EXPECT_EQ(exact.exitCode, 1);
    EXPECT_TRUE(IsOneLine(exact.err)) << exact.err;
    EXPECT_NE(exact.err.find("in.png: the colour "), std::string::npos) << exact.err;
    EXPECT_NE(exact.err.find(" is none of the 64 colour values; the nearest is colour value "), std::string::npos)
        << exact.err;
    // This output name is new, so a refusal must not create the file either.
    EXPECT_FALSE(std::filesystem::exists(d + "/EXACT.TVK"));
  }
  // The 64 colours as they are: no remark, and --exact takes them.
  const std::string d = testing_replay::MakeScratchDirectory();
  // Along the diagonals (x + y) % 16 uses all 16 attributes of the default palette, each in its
  // exact colour.
  WritePngFile(d + "/in.png", ColourPng(PNG_COLOR_TYPE_RGB, 8, [](int x, int y) {
                 return ModelRgb(kModelDefaultPalette[static_cast<std::size_t>((x + y) % 16)]);
               }));
  // Both ways of matching agree when nothing has to move: they succeed without a word.
  for (const char* option : {"--match-colours", "--exact"}) {
    RunResult run = RunConvert({"from-png", option, "in.png", "OUT.TVK"}, d);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << option;
  }
}

}  // namespace
