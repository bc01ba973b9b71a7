// Real pictures made by other programs (ImageMagick, Python PIL, GIMP) in the
// test run, brought in by from-png and checked pixel by pixel against a
// second model of the mapping (mapping_model.py), which reads the picture
// with PIL and the image file by its layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "convert/convert_support.h"
#include "support/replay_run.h"

using namespace testing_convert;
using testing_replay::ReadFileBytes;
using testing_replay::WriteFileBytes;

namespace {

// PIL: an ellipse and a thick line drawn at eight times the size and reduced
// with a Lanczos filter, on a transparent ground: soft, half-transparent edges.
const char* kPilShapes =
    "from PIL import Image, ImageDraw\n"
    "im = Image.new('RGBA', (33 * 8, 27 * 8), (0, 0, 0, 0))\n"
    "d = ImageDraw.Draw(im)\n"
    "d.ellipse((20, 16, 200, 190), fill=(230, 120, 40, 255))\n"
    "d.line((0, 210, 260, 10), fill=(40, 90, 200, 255), width=22)\n"
    "im.resize((33, 27), Image.LANCZOS).save('shapes.png')\n";

// GIMP: a radial blend from a dark blue to a pale pink, and an anti-aliased
// elliptical selection filled with a green.
const char* kGimpScript =
    "(let* ((img (car (gimp-image-new 50 50 RGB))) (d (car (gimp-layer-new img 50 50 RGB-IMAGE \"l\" 100 "
    "LAYER-MODE-NORMAL)))) (gimp-image-insert-layer img d 0 0) "
    "(gimp-context-set-foreground '(20 30 110)) (gimp-context-set-background '(250 200 210)) "
    "(gimp-context-set-gradient-fg-bg-rgb) "
    "(gimp-drawable-edit-gradient-fill d GRADIENT-RADIAL 0 FALSE 1 0 TRUE 25 25 50 50) "
    "(gimp-context-set-antialias TRUE) (gimp-image-select-ellipse img CHANNEL-OP-REPLACE 6 10 30 24) "
    "(gimp-context-set-foreground '(60 200 90)) (gimp-drawable-edit-fill d FILL-FOREGROUND) "
    "(gimp-selection-none img) "
    "(file-png-save RUN-NONINTERACTIVE img d \"gimp.png\" \"gimp.png\" 0 9 0 0 0 0 0))";

TEST(PictureMapping, PicturesOfOtherProgramsComeInAsTheSecondModelMapsThem) {
  const std::string d = testing_replay::MakeScratchDirectory();
  // Eight bits a channel: PIL and libpng bring 16 down to 8 bits differently.
  Shell(
      "convert -size 40x40 xc:'#FFFFFF' -fill '#C03030' -stroke '#2040A0' -strokewidth 3 "
      "-draw 'circle 20,20 20,6' -depth 8 circle.png",
      d);
  Shell("convert -size 97x61 gradient:'#203060-#F0C070' -depth 8 gradient.png", d);
  // Pixels too fine for a block's majority to keep: --fit averages them.
  Shell("convert -size 100x100 pattern:gray50 -depth 8 square.png", d);
  Shell("convert -seed 5 -size 60x60 plasma:fractal -depth 8 -colors 16 plasma.png", d);
  Shell("convert -seed 9 -size 20x20 plasma:fractal -depth 8 -colors 16 plasma20.png", d);
  Shell("convert -size 20x20 xc:'#C03030' -depth 8 rectangle.png", d);
  Shell(Python(kPilShapes), d);
  Shell("HOME=" + ShellWord(d + "/home") + " gimp-console-2.10 -i -f -b " + ShellWord(kGimpScript) +
            " -b '(gimp-quit 0)'",
        d);

  struct Case {
    std::string picture;
    std::vector<std::string> options;  // the converter's and the model's
  } cases[] = {
      {"rectangle.png", {}},
      {"circle.png", {}},
      {"circle.png", {"--dither", "diffusion"}},
      {"gradient.png", {}},
      {"gradient.png", {"--fit"}},
      {"square.png", {"--fit"}},
      {"square.png", {"--fit", "--dither", "diffusion"}},
      {"gradient.png", {"--fit", "--dither", "ordered"}},
      {"gradient.png", {"--fit", "--dither", "diffusion"}},
      {"plasma.png", {}},
      {"plasma.png", {"--dither", "diffusion"}},
      {"plasma20.png", {"--dither", "ordered"}},
      {"shapes.png", {}},
      {"shapes.png", {"--fit", "--transparent", "8"}},
      {"shapes.png", {"--fit", "--transparent", "0", "--dither", "diffusion"}},
      {"gimp.png", {"--fit"}},
      {"gimp.png", {"--fit", "--dither", "diffusion"}},
  };
  for (const Case& c : cases) {
    std::string trace = c.picture;
    for (const std::string& option : c.options) trace += " " + option;
    SCOPED_TRACE(trace);
    ASSERT_TRUE(std::filesystem::exists(d + "/" + c.picture));
    std::filesystem::remove(d + "/OUT.TVK");
    std::vector<std::string> arguments = {"from-png", c.picture, "OUT.TVK"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    RunResult run = RunConvert(arguments, d);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string model = "/usr/bin/python3 " + ShellWord(TARVIK_MAPPING_MODEL) + " " + c.picture + " OUT.TVK";
    for (const std::string& option : c.options) model += " " + ShellWord(option);
    RunResult check = RunShell(model, d);
    ASSERT_EQ(check.exitCode, 0) << check.out << check.err;
    // The remark counts the pixels that changed as the model does.
    const std::string changed = check.out.substr(0, check.out.find('\n'));
    ASSERT_NE(changed, "exact") << "every input here needs the mapping";
    EXPECT_NE(run.err.find(c.picture + ": " + changed +
                           ", each mapped to the nearest colour of the default palette "
                           "by OKLab distance"),
              std::string::npos)
        << run.err << "\nmodel: " << changed;
    EXPECT_NE(
        run.err.find("(dither " +
                     (c.options.size() > 1 && c.options[c.options.size() - 2] == "--dither" ? c.options.back()
                                                                                            : std::string("none")) +
                     ")"),
        std::string::npos)
        << run.err;
    // --exact refuses what the mapping would change.
    arguments = {"from-png", "--exact", c.picture, "EXACT.TVK"};
    if (c.options.empty() || c.options[0] != "--fit") {
      RunResult exact = RunConvert(arguments, d);
      EXPECT_EQ(exact.exitCode, 1) << exact.err;
      EXPECT_FALSE(std::filesystem::exists(d + "/EXACT.TVK"));
    }
  }
}

TEST(PictureMapping, AnExactPictureKeepsItsBytesAndTheScaledPngComesBack) {
  Picture picture{};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = (x * y + 5 * x + y) % 16;
  const std::string d = testing_replay::MakeScratchDirectory();
  WriteFileBytes(d + "/FACE.TVK", ImageFileModel(picture));
  ASSERT_EQ(RunConvert({"to-png", "--scale", "3", "FACE.TVK", "face.png"}, d).exitCode, 0);
  // An RGB copy, so that the colours, not the indices, are matched.
  Shell("convert face.png -define png:color-type=2 rgb.png", d);
  ASSERT_EQ(ReadPngFile(d + "/rgb.png").colourType, 2) << "ImageMagick wrote no RGB PNG; the case is not made";
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"from-png", "face.png", "BACK.TVK"},
                                                    {"from-png", "rgb.png", "BACK.TVK"},
                                                    {"from-png", "--dither", "diffusion", "rgb.png", "BACK.TVK"},
                                                    {"from-png", "--exact", "rgb.png", "BACK.TVK"}}) {
    std::filesystem::remove(d + "/BACK.TVK");
    RunResult run = RunConvert(arguments, d);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(d + "/BACK.TVK"), ImageFileModel(picture)) << arguments[arguments.size() - 2];
    EXPECT_EQ(run.err, "") << "an exact picture needs no remark";
  }
}

}  // namespace

namespace {

TEST(PictureMapping, OptionsThatContradictOrLackTheirPartAreUsageFaults) {
  const std::string d = testing_replay::MakeScratchDirectory();
  const std::vector<std::string> before = Entries(d);
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  } cases[] = {
      {{"--dither", "sideways"}, "--dither takes none, ordered or diffusion, not \"sideways\""},
      {{"--exact", "--fit"}, "--exact takes the picture as it is; --fit changes it"},
      {{"--exact", "--dither", "ordered"}, "--exact takes the picture as it is; --dither changes it"},
      {{"--crop", "3"}, "--crop takes X,Y, not \"3\""},
      {{"--crop", "3,-1"}, "--crop's Y must be a whole number from 0 to 4076"},
      {{"--crop", "0,0", "--fit"}, "give it without --fit"},
      {{"--crop", "0,0", "--scale", "2"}, "give it without --scale"},
      {{"--free-outline"}, "--free-outline is for --palette-from-picture"},
      {{"--palette-out", "P.PAL"}, "--palette-out is for --palette-from-picture"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"from-png", "in.png", "OUT.TVK"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunResult run = RunConvert(arguments, d);
    EXPECT_EQ(run.exitCode, 2) << c.says;
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  RunResult stream = RunConvert({"from-png", "--palette-from-picture", "in.png", "-"}, d);
  EXPECT_EQ(stream.exitCode, 2);
  EXPECT_NE(stream.err.find("needs --palette-out FILE"), std::string::npos) << stream.err;
  EXPECT_EQ(Entries(d), before);
}

// A picture of colour values the default palette lacks, each shown exactly:
// the chosen palette shows every one, attribute 7 stays grey, and the
// attributes that already show a chosen value keep it.
TEST(PictureMapping, APaletteChosenFromThePictureShowsItsColoursAndIsWrittenBesideTheImage) {
  const std::array<int, 6> values = {0, 6, 52, 21, 42, 7};
  PngData png;
  png.width = png.height = 20;
  png.colourType = 2;
  for (int y = 0; y < 20; ++y) {
    std::vector<int> row;
    for (int x = 0; x < 20; ++x) {
      const screen::Rgb c = ModelRgb(values[static_cast<std::size_t>((x / 3 + y) % 6)]);
      row.insert(row.end(), {c.r, c.g, c.b});
    }
    png.rows.push_back(row);
  }
  const std::string d = testing_replay::MakeScratchDirectory();
  WritePngFile(d + "/in.png", png);
  // 0 and 7 keep their attributes; 6, 21, 42 and 52 go to the first free ones.
  std::array<int, 16> chosen = kModelDefaultPalette;
  chosen[1] = 6;
  chosen[2] = 21;
  chosen[3] = 42;
  chosen[4] = 52;
  Picture expected{};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const int value = values[static_cast<std::size_t>((x / 3 + y) % 6)];
      expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          static_cast<int>(std::find(chosen.begin(), chosen.end(), value) - chosen.begin());
    }
  RunResult run = RunConvert({"from-png", "--palette-from-picture", "in.png", "OUT.TVK"}, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(d + "/OUT.PAL"), PaletteFileModel(chosen));
  EXPECT_EQ(ReadFileBytes(d + "/OUT.TVK"), ImageFileModel(expected));
  EXPECT_NE(run.err.find("6 colour values chosen for the picture, attribute 7 kept for the outlines"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("the palette is written to OUT.PAL"), std::string::npos) << run.err;

  // Sixteen values without grey: freed, attribute 7 takes one of them; kept,
  // one of the sixteen has to be mapped to its nearest.
  for (std::vector<int>& row : png.rows)
    for (std::size_t i = 0; i < row.size(); i += 3) {
      const screen::Rgb c = ModelRgb(8 + static_cast<int>((i / 3 + row.size() * (&row - png.rows.data())) % 16));
      row[i] = c.r;
      row[i + 1] = c.g;
      row[i + 2] = c.b;
    }
  WritePngFile(d + "/sixteen.png", png);
  RunResult freed = RunConvert(
      {"from-png", "--palette-from-picture", "--free-outline", "--palette-out", "FREE.PAL", "sixteen.png", "FREE.TVK"},
      d);
  ASSERT_EQ(freed.exitCode, 0) << freed.err;
  // 20 stays with attribute 6, which shows it; the rest in order.
  const std::array<int, 16> all = {8, 9, 10, 11, 12, 13, 20, 14, 15, 16, 17, 18, 19, 21, 22, 23};
  EXPECT_EQ(ReadFileBytes(d + "/FREE.PAL"), PaletteFileModel(all));
  EXPECT_EQ(freed.err.find("changed colour"), std::string::npos) << freed.err;
  RunResult kept = RunConvert({"from-png", "--palette-from-picture", "sixteen.png", "KEPT.TVK"}, d);
  ASSERT_EQ(kept.exitCode, 0) << kept.err;
  std::vector<int> shown;
  std::istringstream lines(ReadFileBytes(d + "/KEPT.PAL"));
  for (int value = 0; lines >> value;) shown.push_back(value);
  ASSERT_EQ(shown.size(), 16u);
  EXPECT_EQ(shown[7], 7);
  int present = 0;
  for (int value = 8; value < 24; ++value) present += std::count(shown.begin(), shown.end(), value) > 0 ? 1 : 0;
  // One value short, the least squared error may take a value between two
  // of the picture's in place of both.
  EXPECT_GE(present, 14);
  EXPECT_NE(kept.err.find(" pixels changed colour, each mapped to the nearest colour of the palette chosen from the "
                          "picture"),
            std::string::npos)
      << kept.err;
}

// An icon's transparent background: the attribute its pixels become keeps
// its colour (the editor shows it as the background), attribute 7 too, and
// the picture's colours go to the others; with no transparent pixel that
// attribute may be chosen as any other.
TEST(PictureMapping, APaletteChosenFromThePictureKeepsTheTransparentPixelsAttribute) {
  const std::array<int, 3> values = {52, 21, 42};
  PngData png;
  png.width = png.height = 20;
  png.colourType = 6;  // RGBA
  for (int y = 0; y < 20; ++y) {
    std::vector<int> row;
    for (int x = 0; x < 20; ++x) {
      const bool clear = x < 4 || y < 4;
      const screen::Rgb c = ModelRgb(values[static_cast<std::size_t>((x + y) % 3)]);
      row.insert(row.end(), {c.r, c.g, c.b, clear ? 0 : 255});
    }
    png.rows.push_back(row);
  }
  const std::string d = testing_replay::MakeScratchDirectory();
  WritePngFile(d + "/icon.png", png);
  for (int transparent : {0, 3}) {
    SCOPED_TRACE(transparent);
    std::array<int, 16> chosen = kModelDefaultPalette;
    std::vector<int> free;
    for (int a = 0; a < 16; ++a)
      if (a != 7 && a != transparent) free.push_back(a);
    for (std::size_t k = 0; k < 3; ++k) chosen[static_cast<std::size_t>(free[k])] = std::array<int, 3>{21, 42, 52}[k];
    std::vector<std::string> arguments = {"from-png", "--palette-from-picture", "icon.png", "OUT.TVK"};
    if (transparent != 0) arguments.insert(arguments.end(), {"--transparent", std::to_string(transparent)});
    RunResult run = RunConvert(arguments, d);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(d + "/OUT.PAL"), PaletteFileModel(chosen));
    EXPECT_NE(run.err.find("attribute 7 kept for the outlines, attribute " + std::to_string(transparent) +
                           " kept for the transparent pixels"),
              std::string::npos)
        << run.err;
  }
  // Opaque all over, attribute 0 takes the first colour chosen.
  for (std::vector<int>& row : png.rows)
    for (std::size_t i = 3; i < row.size(); i += 4) row[i] = 255;
  WritePngFile(d + "/opaque.png", png);
  RunResult run = RunConvert({"from-png", "--palette-from-picture", "opaque.png", "OPAQUE.TVK"}, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::array<int, 16> chosen = kModelDefaultPalette;
  chosen[0] = 21;
  chosen[1] = 42;
  chosen[2] = 52;
  EXPECT_EQ(ReadFileBytes(d + "/OPAQUE.PAL"), PaletteFileModel(chosen));
}

}  // namespace

namespace {

// A 33 by 27 picture of the default palette's colours: --crop takes the 20
// by 20 of it from (X, Y) exactly, --fit of the same picture changes it.
TEST(PictureMapping, ACropTakesTwentyByTwentyPixelsAsTheyAre) {
  const auto attributeAt = [](int x, int y) { return (x * 7 + y * 3 + x * y) % 16; };
  PngData png;
  png.width = 33;
  png.height = 27;
  png.colourType = 2;
  for (int y = 0; y < png.height; ++y) {
    std::vector<int> row;
    for (int x = 0; x < png.width; ++x) {
      const screen::Rgb c = ModelRgb(kModelDefaultPalette[static_cast<std::size_t>(attributeAt(x, y))]);
      row.insert(row.end(), {c.r, c.g, c.b});
    }
    png.rows.push_back(row);
  }
  const std::string d = testing_replay::MakeScratchDirectory();
  WritePngFile(d + "/wide.png", png);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{13, 7}, std::pair{5, 2}}) {
    Picture expected{};
    for (int row = 0; row < 20; ++row)
      for (int column = 0; column < 20; ++column)
        expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = attributeAt(x + column, y + row);
    const std::string at = std::to_string(x) + "," + std::to_string(y);
    RunResult run = RunConvert({"from-png", "--crop", at, "wide.png", "CROP.TVK"}, d);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(d + "/CROP.TVK"), ImageFileModel(expected)) << at;
    EXPECT_EQ(run.err, "") << at;
  }
  RunResult past = RunConvert({"from-png", "--crop", "14,0", "wide.png", "CROP.TVK"}, d);
  EXPECT_EQ(past.exitCode, 1);
  EXPECT_NE(past.err.find("reaches past the picture, which is 33 by 27"), std::string::npos) << past.err;
}

}  // namespace
