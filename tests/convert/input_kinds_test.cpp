// A file of one kind given to a command that reads another: the refusal says
// what the file is and which command takes it, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "convert/convert_support.h"
#include "support/replay_run.h"

using namespace testing_convert;
using testing_replay::WriteFileBytes;

namespace {

// Seven files go to seven commands each: 13 of the 49 pairs are read, and the other 36 must be
// refused with exit code 1 and the exact message.
TEST(WrongKind, EachFileIsNamedWithTheCommandThatTakesIt) {
  const std::string d = testing_replay::MakeScratchDirectory();
  WriteFileBytes(d + "/IMAGE.TVK", ImageFileModel({}));
  ASSERT_EQ(
      RunShell("convert -size 20x20 xc:'#AA0000' picture.png && convert -size 20x20 xc:'#0000AA' icon.ico", d).exitCode,
      0);
  ASSERT_EQ(RunConvert({"to-cur", "IMAGE.TVK", "--hotspot", "1,1", "pointer.cur"}, d).exitCode, 0);
  WriteFileBytes(d + "/gimp.gpl", "GIMP Palette\nName: two\n0 0 0 black\n255 255 255 white\n");
  WriteFileBytes(d + "/jasc.pal", "JASC-PAL\r\n0100\r\n1\r\n0 0 0\r\n");
  WriteFileBytes(d + "/list.hex", "ff0000\n00ff00\n");
  // `is` and `use` go word for word into the expected refusal; `command` is only the key that
  // reads() looks up.
  struct Kind {
    std::string file, is, use;
    std::string command;  // the command that reads it
  };
  // pointer.cur has the key from-ico though its message says from-cur: both commands read icons
  // and cursors alike, and reads() files the pair under from-ico.
  const std::vector<Kind> kinds = {
      {"IMAGE.TVK", "the editor's image file", "to-png, to-ico or to-cur", "to-png"},
      {"picture.png", "a PNG", "from-png", "from-png"},
      {"icon.ico", "an icon (ICO)", "from-ico", "from-ico"},
      {"pointer.cur", "a cursor (CUR)", "from-cur", "from-ico"},
      {"gimp.gpl", "a GIMP palette", "import-palette (or --palette)", "import-palette"},
      {"jasc.pal", "a JASC palette", "import-palette (or --palette)", "import-palette"},
      {"list.hex", "a hex list", "import-palette (or --palette)", "import-palette"},
  };
  // Each command, with an output name it takes.
  const std::vector<std::pair<std::string, std::string>> commands = {
      {"to-png", "out.png"},   {"to-ico", "out.ico"},         {"from-png", "OUT.TVK"},      {"from-ico", "OUT.TVK"},
      {"from-cur", "OUT.TVK"}, {"import-palette", "OUT.PAL"}, {"export-palette", "out.gpl"}};
  // `reader` stands for a group of commands, named by one of them; a key without a group, here
  // from-png, matches itself alone. A command added to the list above that shares an input kind
  // has to be added to its group here, or its good runs are expected to fail.
  const auto reads = [](const std::string& command, const std::string& reader) {
    if (reader == "to-png") return command == "to-png" || command == "to-ico";
    if (reader == "from-ico") return command == "from-ico" || command == "from-cur";
    if (reader == "import-palette") return command == "import-palette" || command == "export-palette";
    return command == reader;
  };
  for (const Kind& kind : kinds)
    for (const auto& [command, out] : commands) {
      const RunResult run = RunConvert({command, kind.file, out}, d);
      if (reads(command, kind.command)) {
        // The exit code alone is checked, as an accepted run may still write notes to stderr;
        // from-cur tells of the hot spot there.
        EXPECT_EQ(run.exitCode, 0) << command << " " << kind.file << ": " << run.err;
      } else {
        EXPECT_EQ(run.exitCode, 1) << command << " " << kind.file;
        EXPECT_EQ(run.err, kind.file + ": this is " + kind.is + "; use " + kind.use + "\n") << command;
      }
      // Three commands write OUT.TVK, so one run's output is cleared before the next. After a
      // refusal there may be no file, and remove() then returns false without throwing.
      std::filesystem::remove(d + "/" + out);
    }
  // The palette of --palette is told the same way.
  const RunResult run = RunConvert({"to-png", "IMAGE.TVK", "--palette", "picture.png", "out.png"}, d);
  // IMAGE.TVK is right for to-png, so the message has to name the palette file instead.
  EXPECT_EQ(run.err, "picture.png: this is a PNG; use from-png\n");
}

}  // namespace
