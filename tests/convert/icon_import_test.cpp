// Icons and cursors of other forms than the converter's, read back: every
// entry as ImageMagick or PIL reads it, from-ico's image as a model of the picture
// says, and the converter's own icons and cursors round the trip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "convert/convert_support.h"
#include "convert/formats/icon_read.h"
#include "support/replay_run.h"

using namespace testing_convert;

namespace {

// Binary mode and stream buffer iterators keep each byte as it is, line ends and blanks included.
// A file that cannot be opened gives an empty vector, which the size checks and comparisons of the
// callers then report.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string FileText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = FileBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Compares the entry as the converter reads it with the raw RGBA another
// reader gave: alpha everywhere, colour where the pixel shows. Samples of 16
// bits may be rounded to 8 one step apart.
void ExpectSamePixels(const convert::PngImage& read, const std::vector<std::uint8_t>& rgba, const std::string& what,
                      int slack = 0) {
  // A fatal failure returns from this helper only and the calling test continues. Here it also
  // keeps the loop from reading past the end of the shorter buffer.
  ASSERT_EQ(rgba.size(), read.pixels.size() * 4) << what;
  int wrong = 0;
  // Stops after three wrong pixels, so a picture that is wholly off does not flood the log.
  for (std::size_t i = 0; i < read.pixels.size() && wrong < 3; ++i) {
    const convert::Rgba& p = read.pixels[i];
    const std::uint8_t* q = &rgba[4 * i];
    const auto near = [slack](int a, int b) { return std::abs(a - b) <= slack; };
    // Alpha is compared first and for each pixel. Where the converter reads alpha 0 the colours
    // may differ, since readers are free to fill unseen pixels differently.
    const bool same = near(p.a, q[3]) && (p.a == 0 || (near(p.r, q[0]) && near(p.g, q[1]) && near(p.b, q[2])));
    if (!same) {
      ++wrong;
      // The unary plus turns the bytes into ints; without it the stream would print them as
      // characters.
      ADD_FAILURE() << what << " pixel " << i << ": read " << +p.r << "," << +p.g << "," << +p.b << "," << +p.a
                    << ", the other reader " << +q[0] << "," << +q[1] << "," << +q[2] << "," << +q[3];
    }
  }
}

// Whether entry `index` of an icon's bytes is PNG-compressed, read from the
// bytes as the format places them (each directory entry 16 bytes from byte
// 6, its data's offset at byte 12 of it), not through the converter's reader.
bool EntryIsPng(const std::vector<std::uint8_t>& icon, std::size_t index) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const std::size_t field = 6 + 16 * index + 12;
  if (icon.size() < field + 4) return false;
  std::size_t at = 0;
  for (std::size_t i = 0; i < 4; ++i) at |= std::size_t{icon[field + i]} << (8 * i);
  return icon.size() >= at + 8 && std::equal(kSignature, kSignature + 8, icon.begin() + static_cast<long>(at));
}

// Bitmap entries of each depth and size, their bytes written by the test
// (tests/convert/bitmap_icon.py), so that the form does not depend on what
// another program chooses to write; ImageMagick is asked only what it reads.
TEST(ForeignIcons, EveryBitmapEntryOfEachDepthReadsAsImageMagickReadsIt) {
  const std::string d = testing_replay::MakeScratchDirectory();
  for (int side : {16, 32, 48, 256}) {
    for (int bits : {1, 4, 8, 32}) {
      const std::string name = std::to_string(side) + "-" + std::to_string(bits);
      Shell("/usr/bin/python3 " + ShellWord(TARVIK_BITMAP_ICON) + " " + std::to_string(side) + " " +
                std::to_string(bits) + " " + std::to_string(side * 100 + bits) + " " + name + ".ico && convert '" +
                name + ".ico[0]' -depth 8 rgba:" + name + ".rgba",
            d);
      const std::vector<std::uint8_t> bytes = FileBytes(d + "/" + name + ".ico");
      ASSERT_FALSE(EntryIsPng(bytes, 0)) << name;
      const convert::Decoded<convert::IconDirectory> directory = convert::ReadIconDirectory(bytes);
      ASSERT_TRUE(directory) << name << ": " << directory.reason;
      ASSERT_EQ(directory.value->entries.size(), 1u);
      const convert::IconEntry& entry = directory.value->entries[0];
      EXPECT_EQ(entry.width, side) << name;
      EXPECT_FALSE(entry.png) << name;
      EXPECT_EQ(entry.bitsPerPixel, bits) << name;
      const convert::Decoded<convert::PngImage> read = convert::ReadIconEntry(bytes, entry);
      ASSERT_TRUE(read) << name << ": " << read.reason;
      ExpectSamePixels(*read.value, FileBytes(d + "/" + name + ".rgba"), name);
    }
  }
}

TEST(ForeignIcons, PilsPngCompressedEntriesReadAsPilReadsThem) {
  const std::string d = testing_replay::MakeScratchDirectory();
  Shell(Python("from PIL import Image, ImageDraw\n"
               "im = Image.new('RGBA', (256, 256), (0, 0, 0, 0))\n"
               "ImageDraw.Draw(im).ellipse((16, 16, 240, 176), fill=(200, 40, 90, 255))\n"
               "ImageDraw.Draw(im).line((0, 255, 255, 0), fill=(10, 220, 30, 128), width=8)\n"
               "im.save('p.ico', sizes=[(16, 16), (32, 32), (48, 48), (256, 256)])\n"
               "for s in (16, 32, 48, 256):\n"
               "  ico = Image.open('p.ico'); ico.size = (s, s); ico.load()\n"
               "  open('p%d.rgba' % s, 'wb').write(ico.convert('RGBA').tobytes())\n"),
        d);
  const std::vector<std::uint8_t> bytes = FileBytes(d + "/p.ico");
  const convert::Decoded<convert::IconDirectory> directory = convert::ReadIconDirectory(bytes);
  ASSERT_TRUE(directory) << directory.reason;
  ASSERT_EQ(directory.value->entries.size(), 4u);
  // The test needs PNG-compressed entries; PIL writes every entry so.
  for (std::size_t i = 0; i < 4; ++i)
    ASSERT_TRUE(EntryIsPng(bytes, i)) << "PIL wrote entry " << i + 1 << " as a bitmap";
  for (const convert::IconEntry& entry : directory.value->entries) {
    EXPECT_TRUE(entry.png);
    const convert::Decoded<convert::PngImage> read = convert::ReadIconEntry(bytes, entry);
    ASSERT_TRUE(read) << read.reason;
    ExpectSamePixels(*read.value, FileBytes(d + "/p" + std::to_string(entry.width) + ".rgba"),
                     "PIL " + std::to_string(entry.width));
  }
}

// A picture of the default palette's colours: attribute (x + 3y) % N, and
// attribute 0 where a transparent cross runs through it.
Picture ModelPicture(int colours) {
  // With 16 colours the attributes move on by 3 from row to row: (1, 1) is 4. With 2 colours the
  // same formula gives a chequerboard, which a 1-bit icon can hold.
  Picture picture{};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) picture[y][x] = (x + 3 * y) % colours;
  return picture;
}

// The picture at scale 2 as raw RGBA, attribute `clear` transparent.
void WriteRgba(const std::string& path, const Picture& picture, int clear) {
  std::ofstream file(path, std::ios::binary);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // Halving both coordinates makes each image pixel a 2 by 2 block, the scale at which
      // from-ico has to find the 20 by 20 picture again.
      const int a = picture[y / 2][x / 2];
      const screen::Rgb c = ModelRgb(kModelDefaultPalette[static_cast<std::size_t>(a)]);
      // A clear pixel keeps its palette colour and loses only its alpha. Passing -1 for clear
      // matches no attribute and leaves the whole picture opaque.
      const char pixel[4] = {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b),
                             static_cast<char>(a == clear ? 0 : 255)};
      file.write(pixel, 4);
    }
}

TEST(FromIcon, IconsOfEachKindComeInAsTheirPicture) {
  const std::string d = testing_replay::MakeScratchDirectory();
  struct Case {
    std::string name;
    int colours;
    std::string make;  // from m.rgba, 40 by 40
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"1-bit", 2, "convert -size 40x40 -depth 8 rgba:m.rgba -alpha off -type Palette -colors 2 out.ico", {}},
      {"4-bit", 16, "convert -size 40x40 -depth 8 rgba:m.rgba -alpha off -colors 16 out.ico", {}},
      {"32-bit with alpha", 16, "convert -size 40x40 -depth 8 rgba:m.rgba out.ico", {"--transparent", "0"}},
      {"PIL's PNG among other sizes",
       16,
       "/usr/bin/python3 -c \"from PIL import Image; Image.frombytes('RGBA', (40, 40), open('m.rgba', 'rb').read())"
       ".save('out.ico', sizes=[(16, 16), (24, 24), (40, 40)])\"",
       {"--transparent", "0"}},
  };
  for (const Case& c : cases) {
    const Picture picture = ModelPicture(c.colours);
    const bool clear = !c.options.empty();
    WriteRgba(d + "/m.rgba", picture, clear ? 0 : -1);
    Shell("rm -f out.ico OUT.TVK && " + c.make, d);
    std::vector<std::string> arguments = {"from-ico", "out.ico", "OUT.TVK"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const RunResult run = RunConvert(arguments, d);
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    EXPECT_EQ(FileText(d + "/OUT.TVK"), ImageFileModel(picture)) << c.name;
  }
  // The PIL icon's directory: the 40 by 40 entry is taken before the nearer 24.
  const RunResult info = RunConvert({"info", "out.ico"}, d);
  EXPECT_EQ(info.out,
            "icon file out.ico, 3 entries\n  1: 16 by 16, PNG\n  2: 24 by 24, PNG\n  3: 40 by 40, PNG\n"
            "from-ico takes entry 3\n");
  const RunResult missing = RunConvert({"from-ico", "out.ico", "--size", "32", "X.TVK"}, d);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "out.ico: has no 32 by 32 entry; its entries: 16 by 16, PNG; 24 by 24, PNG; 40 by 40, PNG\n");
}

// An icon as ImageMagick and PIL make one of a picture with a transparent
// background, 16 to 64 pixels: with no options, the 32 by 32 entry is
// reduced by area (not the 16 enlarged), its transparency attribute 0, as
// from-png makes a PNG of that entry.
TEST(FromIcon, AnOrdinaryIconComesInWithNoOptions) {
  const std::string d = testing_replay::MakeScratchDirectory();
  Shell(
      "convert -size 64x64 xc:none -fill '#AA0000' -draw 'circle 32,32 32,8' -fill '#FFFF55' "
      "-draw 'rectangle 22,24 28,30' -draw 'rectangle 36,24 42,30' face.png && "
      "convert face.png -define icon:auto-resize=64,48,32,16 magick.ico && " +
          Python("from PIL import Image\nImage.open('face.png').save('pil.ico', sizes=[(16, 16), (32, 32), (48, 48), "
                 "(64, 64)])\nImage.open('face.png').save('small.ico', sizes=[(16, 16)])\n"),
      d);
  for (const char* icon : {"magick.ico", "pil.ico"}) {
    SCOPED_TRACE(icon);
    Shell("rm -f entry.png && " + Python(std::string("from PIL import Image\nImage.open('") + icon +
                                         "').ico.getimage((32, 32)).save('entry.png')"),
          d);
    const RunResult entry = RunConvert({"from-png", "entry.png", "ENTRY.TVK"}, d);
    ASSERT_EQ(entry.exitCode, 0) << entry.err;
    const RunResult run = RunConvert({"from-ico", icon, "FACE.TVK"}, d);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FileText(d + "/FACE.TVK"), FileText(d + "/ENTRY.TVK"));
    EXPECT_NE(run.err.find(std::string(icon) + ": entry "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" of 4 taken: 32 by 32, "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("brought from 32 by 32 to 20 by 20 by averaging its areas"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" transparent and became attribute 0, the editor's background (--transparent A names "
                           "another)"),
              std::string::npos)
        << run.err;
    const RunResult exact = RunConvert({"from-ico", "--exact", icon, "EXACT.TVK"}, d);
    EXPECT_EQ(exact.exitCode, 1);
    EXPECT_NE(exact.err.find("the picture is 32 by 32, not 20 by 20"), std::string::npos) << exact.err;
  }
  // With nothing larger, the 16 by 16 entry is enlarged.
  const RunResult small = RunConvert({"from-ico", "small.ico", "SMALL.TVK"}, d);
  ASSERT_EQ(small.exitCode, 0) << small.err;
  EXPECT_NE(small.err.find("brought from 16 by 16 to 20 by 20"), std::string::npos) << small.err;
}

TEST(FromIcon, TheConvertersIconsAndCursorsGiveTheSameImageFileBack) {
  const std::string d = testing_replay::MakeScratchDirectory();
  Picture picture = ModelPicture(16);
  picture[0][0] = 5;
  const std::string image = ImageFileModel(picture);
  std::ofstream(d + "/A.TVK", std::ios::binary) << image;
  ASSERT_EQ(RunConvert({"to-ico", "A.TVK", "--sizes", "16,20,40", "--fit", "--transparent", "5", "a.ico"}, d).exitCode,
            0);
  RunResult back = RunConvert({"from-ico", "a.ico", "--transparent", "5", "B.TVK"}, d);
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(FileText(d + "/B.TVK"), image);
  EXPECT_EQ(back.err, "a.ico: entry 2 of 3 taken: 20 by 20, 4 bits a pixel\n");

  ASSERT_EQ(RunConvert({"to-cur", "A.TVK", "--sizes", "40", "--hotspot", "3,17", "a.cur"}, d).exitCode, 0);
  back = RunConvert({"from-cur", "a.cur", "C.TVK"}, d);
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(FileText(d + "/C.TVK"), image);
  EXPECT_EQ(back.err,
            "a.cur: the hot spot is (6, 34) of the 40 by 40 entry, (3, 17) of the image; to-cur --hotspot "
            "X,Y gives it back\n");

  // A cursor another program made: ImageMagick's icon with the cursor's type
  // and a hot spot written in.
  WriteRgba(d + "/m.rgba", picture, -1);
  Shell("convert -size 40x40 -depth 8 rgba:m.rgba -alpha off -colors 16 m.ico && " +
            Python("import struct\nb = bytearray(open('m.ico', 'rb').read())\n"
                   "b[2:4] = struct.pack('<H', 2); b[10:14] = struct.pack('<HH', 39, 1)\n"
                   "open('m.cur', 'wb').write(b)\n"),
        d);
  back = RunConvert({"from-cur", "m.cur", "D.TVK"}, d);
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(FileText(d + "/D.TVK"), image);
  EXPECT_NE(back.err.find("(39, 1) of the 40 by 40 entry, (19, 0) of the image"), std::string::npos) << back.err;
  EXPECT_EQ(RunConvert({"info", "m.cur"}, d).out,
            "cursor file m.cur, 1 entry\n  1: 40 by 40, 4 bits a pixel, hot spot (39, 1)\nfrom-cur takes entry 1\n");
  // A hot spot past the entry's edge (40 of 0..39) is said to be outside it.
  Shell(Python("import struct\nb = bytearray(open('m.cur', 'rb').read())\n"
               "b[10:14] = struct.pack('<HH', 40, 1)\nopen('out.cur', 'wb').write(b)\n"),
        d);
  back = RunConvert({"from-cur", "out.cur", "E.TVK"}, d);
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(back.err,
            "out.cur: the hot spot is (40, 1) of the 40 by 40 entry, outside it; the image has no hot spot\n");
}

}  // namespace
