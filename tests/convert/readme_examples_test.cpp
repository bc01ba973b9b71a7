// The converter's examples, as the README and the manual give them, run on
// ordinary files that ImageMagick, PIL and GIMP make: each does its work on
// the first try, with no option the example does not give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "convert/convert_support.h"
#include "support/documented_words.h"
#include "support/replay_run.h"

using namespace testing_convert;
using testing_replay::WriteFileBytes;

namespace {

// The converter's command lines of the README's converter section (each in
// backticks) and of the manual's EXAMPLES.
std::vector<std::string> Examples() {
  std::vector<std::string> examples;
  const std::string readme = testing_docs::SourceText("README.md");
  const std::size_t from = readme.find("\n## The converter");
  const std::string section = readme.substr(from, readme.find("\n## ", from + 1) - from);
  static const std::regex kQuoted("`(tarvik-convert [^`]+)`");
  for (std::sregex_iterator at(section.begin(), section.end(), kQuoted), end; at != end; ++at)
    examples.push_back((*at)[1]);
  std::istringstream manual(
      testing_docs::ManSection(testing_docs::SourceText("docs/man/tarvik-convert.1.scd"), "# EXAMPLES"));
  for (std::string line; std::getline(manual, line);)
    if (line.starts_with("tarvik-convert ")) examples.push_back(line);
  return examples;
}

// The files the examples name, as each program makes them: a face on a
// transparent ground as an icon of 16 to 64 pixels and as a PNG, a picture of
// another size, and a cursor; the editor's image and palette.
void MakeFiles(const std::string& maker, const std::string& d) {
  WriteFileBytes(d + "/FACE.TVK", ImageFileModel(Picture{}));
  WriteFileBytes(d + "/MY.PAL", PaletteFileModel(kModelDefaultPalette));
  std::filesystem::create_directory(d + "/icons");
  if (maker == "ImageMagick") {
    Shell(
        "convert -size 64x64 xc:none -fill '#AA0000' -draw 'circle 32,32 32,8' -fill '#FFFF55' "
        "-draw 'rectangle 22,24 28,30' face.png && convert face.png -define icon:auto-resize=64,48,32,16 face.ico && "
        "convert -seed 3 -size 64x48 plasma:fractal photo.png",
        d);
  } else if (maker == "PIL") {
    Shell(Python("from PIL import Image, ImageDraw\n"
                 "im = Image.new('RGBA', (64, 64), (0, 0, 0, 0))\n"
                 "ImageDraw.Draw(im).ellipse((8, 8, 56, 56), fill=(30, 160, 60, 255))\n"
                 "im.save('face.png')\n"
                 "im.save('face.ico', sizes=[(16, 16), (32, 32), (48, 48), (64, 64)])\n"
                 "photo = Image.new('RGB', (50, 37))\n"
                 "photo.putdata([(x * 5, y * 6, 128) for y in range(37) for x in range(50)])\n"
                 "photo.save('photo.png')\n"),
          d);
  } else {
    Shell("HOME=" + ShellWord(d + "/home") + " gimp-console-2.10 -i -f -b " +
              ShellWord("(let* ((img (car (gimp-image-new 48 48 RGB))) (l (car (gimp-layer-new img 48 48 RGBA-IMAGE "
                        "\"l\" 100 LAYER-MODE-NORMAL)))) (gimp-image-insert-layer img l 0 0) "
                        "(gimp-drawable-fill l FILL-TRANSPARENT) (gimp-context-set-antialias TRUE) "
                        "(gimp-image-select-ellipse img CHANNEL-OP-REPLACE 4 4 40 40) "
                        "(gimp-context-set-foreground '(200 40 40)) (gimp-drawable-edit-fill l FILL-FOREGROUND) "
                        "(gimp-selection-none img) (file-ico-save RUN-NONINTERACTIVE img l \"face.ico\" \"face.ico\") "
                        "(file-png-save RUN-NONINTERACTIVE img l \"face.png\" \"face.png\" 0 9 0 0 0 0 0) "
                        "(file-png-save RUN-NONINTERACTIVE img l \"photo.png\" \"photo.png\" 0 9 0 0 0 0 0))") +
              " -b '(gimp-quit 0)' >/dev/null 2>&1",
          d);
  }
  // A cursor: the icon's first entry with the cursor's type and a hot spot.
  Shell(Python("import struct\nb = bytearray(open('face.ico', 'rb').read())\n"
               "b[2:4] = struct.pack('<H', 2); b[10:14] = struct.pack('<HH', 3, 4)\n"
               "open('arrow.cur', 'wb').write(b)\n"),
        d);
  for (const char* file : {"face.ico", "face.png", "photo.png", "arrow.cur"})
    ASSERT_TRUE(std::filesystem::exists(d + "/" + file)) << maker << " made no " << file;
}

}  // namespace

TEST(ConverterExamples, EachRunsOnTheFilesOfEachProgramWithNoOtherOption) {
  std::vector<std::string> examples = Examples();
  ASSERT_GE(examples.size(), 10u) << "the README's and the manual's converter examples";
  // The first try of an ordinary icon and picture.
  examples.insert(examples.end(),
                  {"tarvik-convert from-ico face.ico FACE.TVK", "tarvik-convert from-png face.png FACE.TVK",
                   "tarvik-convert from-png photo.png PHOTO.TVK"});
  for (const char* maker : {"ImageMagick", "PIL", "GIMP"}) {
    SCOPED_TRACE(maker);
    const std::string d = testing_replay::MakeScratchDirectory();
    MakeFiles(maker, d);
    for (const std::string& example : examples) {
      SCOPED_TRACE(example);
      // The words after the program's name, through the shell for the globs.
      const RunResult run = RunShell(ConvertCommand() + example.substr(std::string("tarvik-convert").size()), d);
      EXPECT_EQ(run.exitCode, 0) << run.err;
    }
  }
}
