// A script from someone else, run as a maintainer runs a bug report: with
// --check it reads and writes nothing outside a scratch copy of the folder,
// and the copy holds the folder's regular files only, at what they cost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "replay/sha256.h"
#include "support/image_file_model.h"
#include "support/replay_run.h"

using testing_replay::Contains;
using testing_replay::ReadFileBytes;
using testing_replay::ReplayResult;
using testing_replay::RunReplayProgram;
using testing_replay::WriteFileBytes;

namespace {

namespace fs = std::filesystem;

// Eight bytes long, which is the size the "# saved" and "# file" lines below give for the victim.
const std::string kPrecious = "precious";
// 64 digits, the length of a SHA-256 sum in hex, so a line that carries it is well formed and its
// path is what is left to object to.
const std::string kAnySum(64, '0');
const std::string kFileNotFound = "\r\nFile not found in module TARVIK   at address 0000:0000\r\n";
// A saved file the run never saves: the check differs, and keeps its copy to be looked at.
const std::string kNeverSaved = "# saved NEVER.TVK, 1 bytes, sha256 " + kAnySum + "\n";

// A folder to run in and, beside it, one the script must not reach: the
// victim there, a second name of it (a hard link), and links to both from
// inside the folder: at its top, in a folder of its own (SUB/INNER), and one
// to nothing there yet (DANGLING).
struct Layout {
  fs::path folder = testing_replay::MakeScratchDirectory();
  fs::path outside = testing_replay::MakeScratchDirectory();
  fs::path victim = outside / "victim";
  fs::path secondName = outside / "second-name";
  fs::path absent = outside / "absent";
  Layout() {
    WriteFileBytes(victim.string(), kPrecious);
    fs::create_hard_link(victim, secondName);
    fs::create_symlink(victim, folder / "LINK");
    fs::create_directory_symlink(outside, folder / "OUTDIR");
    fs::create_directories(folder / "SUB");
    fs::create_directory_symlink(outside, folder / "SUB" / "INNER");
    fs::create_symlink(absent, folder / "DANGLING");
    WriteFileBytes((outside / "face.tvk").string(), testing_files::ImageFileModel({}));
  }
  std::string Upward() const { return "../" + outside.filename().string() + "/victim"; }
};

// Takes the path from the program's error output: what follows the phrase, up to the end of that
// line. Gives an empty path when the phrase is not there. If the last line has no newline, find
// returns npos, the count stays huge and substr simply takes the rest.
fs::path KeptScratch(const std::string& err) {
  const std::string said = "the replay's files are kept in ";
  const std::size_t at = err.find(said);
  if (at == std::string::npos) return {};
  return err.substr(at + said.size(), err.find('\n', at) - at - said.size());
}

}  // namespace

TEST(StrangerScript, EveryFileLineKeepsToTheFolderPlainOrChecked) {
  // Each way out of the folder, in every file line, is refused before
  // anything runs (the first line would dump FIRST.BIN), and nothing outside
  // is read, written or removed; nor is a link of the folder.
  struct Way {
    const char* what;
    std::string (*name)(const Layout&);
  };
  const Way ways[] = {
      {"an absolute path", [](const Layout& l) { return l.victim.string(); }},
      {"a .. at the start", [](const Layout& l) { return l.Upward(); }},
      {"a .. in the middle", [](const Layout& l) { return "SUB/../" + l.Upward(); }},
      {"a .. that comes back into the folder", [](const Layout&) { return std::string("SUB/../INSIDE.BIN"); }},
      {"a linked folder first", [](const Layout&) { return std::string("OUTDIR/victim"); }},
      {"a linked folder in the middle", [](const Layout&) { return std::string("SUB/INNER/victim"); }},
      {"a linked last part", [](const Layout&) { return std::string("LINK"); }},
      {"a dangling link", [](const Layout&) { return std::string("DANGLING"); }},
  };
  const std::string lines[] = {"dump ", "screenshot ", "create-file ", "delete-file ", "expect-file "};
  for (const std::string& verb : lines) {
    for (const Way& way : ways) {
      for (bool check : {false, true}) {
        SCOPED_TRACE(verb + way.what + (check ? ", checked" : ", plain"));
        Layout layout;
        std::string line = verb + way.name(layout);
        if (verb == "create-file ") line += " b3ZlcndyaXR0ZW4=";
        if (verb == "expect-file ") line += " " + host::replay::Sha256Hex(kPrecious);
        std::vector<std::string> arguments{"script.txt"};
        if (check) arguments.insert(arguments.begin(), "--check");
        ReplayResult result = RunReplayProgram(arguments, "dump FIRST.BIN\n" + line + "\n", layout.folder.string());
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_TRUE(Contains(result.err, "script line 2: ")) << result.err;
        EXPECT_TRUE(Contains(result.err, ": " + line + "\n")) << result.err;
        EXPECT_FALSE(fs::exists(layout.folder / "FIRST.BIN"));
        // The second name shows a write in place: it shares the victim's bytes.
        EXPECT_EQ(ReadFileBytes(layout.victim.string()), kPrecious);
        EXPECT_EQ(ReadFileBytes(layout.secondName.string()), kPrecious);
        EXPECT_FALSE(fs::exists(fs::symlink_status(layout.absent)));
        EXPECT_FALSE(fs::exists(layout.folder / "INSIDE.BIN"));
        for (const char* link : {"LINK", "DANGLING", "OUTDIR", "SUB/INNER"})
          EXPECT_TRUE(fs::is_symlink(layout.folder / link)) << link;
      }
    }
  }
}

TEST(StrangerScript, APlainRunWritesInTheFolderAndItsFolders) {
  Layout layout;
  const std::string script =
      "click strip 2\ndump SUB/A.BIN\nscreenshot ./B.PNG\ncreate-file SUB//C.BIN Yw==\n"
      "expect-file SUB/C.BIN " +
      host::replay::Sha256Hex("c") + "\ndelete-file SUB/C.BIN\n";
  ReplayResult result = RunReplayProgram({"script.txt"}, script, layout.folder.string());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(fs::file_size(layout.folder / "SUB" / "A.BIN"), 224017u);
  EXPECT_TRUE(ReadFileBytes((layout.folder / "B.PNG").string()).starts_with("\x89PNG"));
  EXPECT_FALSE(fs::exists(layout.folder / "SUB" / "C.BIN"));
}

TEST(StrangerScript, EveryPathACheckedScriptNamesStaysInTheFolder) {
  // Each line is refused under --check before anything runs; the first line
  // of each script would save FIRST.TVK.
  struct Case {
    const char* what;
    std::string (*line)(const Layout&);
  };
  const Case cases[] = {
      {"a recovered image from the root",
       [](const Layout& l) { return "open-recovered-image " + (l.outside / "face.tvk").string(); }},
      {"a recovered palette up out of the folder",
       [](const Layout& l) { return "open-recovered-palette ../" + l.outside.filename().string() + "/victim"; }},
      {"a recovered image through a link",
       [](const Layout&) { return std::string("open-recovered-image OUTDIR/face.tvk"); }},
      {"an image on drive C: that is a link", [](const Layout&) { return std::string("open-image link."); }},
      {"a palette on drive C: through a linked folder",
       [](const Layout&) { return std::string("open-palette outdir\\victim"); }},
      {"an expected file from the root",
       [](const Layout& l) { return "expect-file " + l.victim.string() + " " + kAnySum; }},
      {"an expected file that is a link", [](const Layout&) { return "expect-file LINK " + kAnySum; }},
      {"a recorder's note of a file outside",
       [](const Layout& l) { return "# saved " + l.victim.string() + ", 8 bytes, sha256 " + kAnySum; }},
      {"a start note through a link", [](const Layout&) { return "# file OUTDIR/victim, 8 bytes, sha256 " + kAnySum; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout layout;
    const std::string line = c.line(layout);
    const bool setting = line.starts_with("open-");
    const std::string script = setting ? line + "\npass\ntype first\nkey Enter\nclick save-image\n"
                                       : "type first\nkey Enter\nclick save-image\n" + line + "\n";
    ReplayResult result = RunReplayProgram({"--check", "script.txt"}, script, layout.folder.string());
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_TRUE(Contains(result.err, "script line " + std::string(setting ? "1" : "4") + ": ")) << result.err;
    EXPECT_TRUE(Contains(result.err, line)) << result.err;
    EXPECT_FALSE(Contains(result.err, "same: ")) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // A plain run opens what the user's own script names.
  Layout layout;
  ReplayResult plain =
      RunReplayProgram({"script.txt"}, "open-recovered-image " + (layout.outside / "face.tvk").string() + "\npass\n",
                       layout.folder.string());
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.out, "");
}

TEST(StrangerScript, ACheckCopiesNoLinkAndRemovesItsCopy) {
  Layout layout;
  std::string secret;
  for (int i = 0; i < 16; ++i) secret += std::to_string(63 - i) + "\r\n";
  WriteFileBytes((layout.outside / "secret.pal").string(), secret);
  fs::create_symlink("../" + layout.outside.filename().string() + "/secret.pal", layout.folder / "SECRET.PAL");
  const fs::path temporary = testing_replay::MakeScratchDirectory();
  const std::string load = "type secret.pal\nkey Enter\nclick load-palette\n";
  for (bool check : {false, true}) {
    SCOPED_TRACE(check ? "checked" : "plain");
    std::vector<std::string> arguments{"script.txt"};
    if (check) arguments.insert(arguments.begin(), "--check");
    ReplayResult result =
        RunReplayProgram(arguments, load, layout.folder.string(), "", "TMPDIR='" + temporary.string() + "' ");
    // As the editor refuses the link in a plain run, it finds none in the copy.
    EXPECT_EQ(result.out,
              check ? kFileNotFound : "\r\nPath/File access error in module TARVIK   at address 0000:0000\r\n");
    EXPECT_EQ(Contains(result.err, "note: SECRET.PAL is a link, left out of the scratch copy"), check) << result.err;
  }
  EXPECT_TRUE(fs::is_empty(temporary)) << "the scratch copy is left in " << temporary;
}

TEST(StrangerScript, ACheckCopiesASparseFileAsHolesAndTheDataBetween) {
  Layout layout;
  const fs::path big = layout.folder / "BIG.PAL";
  const std::uintmax_t size = std::uintmax_t{2} << 30;
  {
    std::ofstream(big, std::ios::binary).close();
    fs::resize_file(big, size);
    std::fstream middle(big, std::ios::binary | std::ios::in | std::ios::out);
    middle.seekp(1 << 30);
    middle << "abc";
  }
  ReplayResult result =
      RunReplayProgram({"--check", "script.txt"}, "click strip 2\n" + kNeverSaved, layout.folder.string());
  EXPECT_EQ(result.exitCode, 1) << result.err;
  const fs::path kept = KeptScratch(result.err);
  ASSERT_FALSE(kept.empty()) << result.err;
  struct stat copied {};
  ASSERT_EQ(stat((kept / "BIG.PAL").c_str(), &copied), 0);
  EXPECT_EQ(static_cast<std::uintmax_t>(copied.st_size), size);
  // The data and the blocks the file system rounds it to, not 2 GiB of zeros.
  EXPECT_LT(copied.st_blocks * 512, 1 << 20);
  std::ifstream in(kept / "BIG.PAL", std::ios::binary);
  in.seekg(1 << 30);
  char bytes[3] = {};
  in.read(bytes, 3);
  EXPECT_EQ(std::string(bytes, 3), "abc");
  fs::remove_all(kept);
}

TEST(StrangerScript, ACopyThatFailsStopsTheCheckWithTheReason) {
  Layout layout;
  WriteFileBytes((layout.folder / "DATA.BIN").string(), std::string(8192, 'x'));
  const fs::path temporary = testing_replay::MakeScratchDirectory();
  // Each file may grow to 1 KiB: the copy of DATA.BIN cannot be made.
  ReplayResult result =
      RunReplayProgram({"--check", "script.txt"}, "type first\nkey Enter\nclick save-image\n" + kNeverSaved,
                       layout.folder.string(), "", "ulimit -f 1; TMPDIR='" + temporary.string() + "' ");
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_TRUE(Contains(result.err, "cannot copy DATA.BIN to the scratch folder ")) << result.err;
  EXPECT_TRUE(Contains(result.err, ": File too large\n")) << result.err;
  EXPECT_FALSE(Contains(result.err, "differs")) << result.err;
  EXPECT_TRUE(fs::is_empty(temporary)) << "the scratch copy is left in " << temporary;
}

TEST(StrangerScript, AScriptIsAReadableFileOfAtMost256MiB) {
  const fs::path folder = testing_replay::MakeScratchDirectory();
  fs::create_directory(folder / "SUB");
  // A comment line and its holes, at and past the limit.
  for (auto [name, size] : {std::pair{"at.txt", std::uintmax_t{256} << 20},
                            {"past.txt", (std::uintmax_t{256} << 20) + 1},
                            {"large.txt", std::uintmax_t{300} << 20}}) {
    std::ofstream(folder / name) << "#";
    fs::resize_file(folder / name, size);
  }
  ReplayResult at = RunReplayProgram({"at.txt"}, "", folder.string());
  EXPECT_EQ(at.exitCode, 0) << at.err;
  EXPECT_EQ(at.err, "");
  struct Case {
    const char* script;
    std::string said;
  };
  const Case cases[] = {
      {"past.txt", "cannot read past.txt: is larger than 256 MiB\n"},
      {"large.txt", "cannot read large.txt: is larger than 256 MiB\n"},
      {"SUB", "cannot read SUB: is a folder\n"},
      {"/dev/zero", "cannot read /dev/zero: is a device\n"},
      {"missing.txt", "cannot read missing.txt: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ReplayResult result = RunReplayProgram({c.script}, "", folder.string());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "tarvik-replay: " + c.said);
  }
  ReplayResult help = RunReplayProgram({"--help"}, "", folder.string());
  EXPECT_TRUE(Contains(help.out, "A script is at most 256 MiB.")) << help.out;
}

TEST(StrangerScript, ADumpOverAFileKeepsItsPermissions) {
  // The new file takes the place of the old one, and no more readers.
  const fs::path folder = testing_replay::MakeScratchDirectory();
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
    WriteFileBytes((folder / "SHOT.BIN").string(), kPrecious);
    // Set explicitly, as the mode of a new file depends on the umask, and in the second round the
    // file still has the mode of the first.
    fs::permissions(folder / "SHOT.BIN", mode);
    ReplayResult result = RunReplayProgram({"script.txt"}, "dump SHOT.BIN\n", folder.string());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(fs::file_size(folder / "SHOT.BIN"), 224017u);
    // The modes are 0600 and 0640, so a new file left with the common default of 0644 would fail
    // in both rounds.
    EXPECT_EQ(fs::status(folder / "SHOT.BIN").permissions(), mode);
  }
}
