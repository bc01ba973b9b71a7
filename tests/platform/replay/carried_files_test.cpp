// Files carried inside a script: a `create-file` line makes a file from the
// bytes it holds at its point of the run, a `delete-file` line takes one
// away, and under --check both act only in the scratch copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "replay/base64.h"
#include "support/image_file_model.h"
#include "support/replay_run.h"

using testing_replay::Contains;
using testing_replay::ReadFileBytes;
using testing_replay::ReplayResult;
using testing_replay::RunReplayProgram;
using testing_replay::WriteFileBytes;

namespace {

namespace fs = std::filesystem;

// Builds the image file bytes for a picture that is zero except at column i, row j. The model is
// indexed row first, so OneCellImage(1, 2, 5) sets rows[2][1] to 5.
std::string OneCellImage(int i, int j, int attribute) {
  testing_files::ImagePixels rows{};
  rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = attribute;
  return testing_files::ImageFileModel(rows);
}

// The name goes in unquoted, so callers pass names without spaces. The closing newline lets script
// pieces be joined with plus.
std::string CreateLine(const std::string& name, const std::string& bytes) {
  return "create-file " + name + " " + host::replay::EncodeBase64(bytes) + "\n";
}

// LOAD IMAGE of NAME, then SAVE IMAGE as SAVED.
std::string LoadAndSave(const std::string& name, const std::string& saved) {
  // Each name is typed and entered before the button that uses it is clicked. Names may come
  // without an extension: saving as "c" makes C.TVK.
  return "type " + name + "\nkey Enter\nclick load-image\ntype " + saved + "\nkey Enter\nclick save-image\n";
}

}  // namespace

TEST(Base64, KnownAnswersAndTheTextItRefuses) {
  // RFC 4648's examples, and every byte value.
  const std::pair<std::string, std::string> known[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"},
                                                       {std::string("\0\xff\xfe", 3), "AP/+"}};
  // The last pair needs an explicit length because its first byte is zero. Its bytes 00 FF FE
  // split into the six-bit values 0, 15, 63 and 62, which covers both symbols that are neither
  // letters nor digits.
  for (const auto& [bytes, text] : known) {
    EXPECT_EQ(host::replay::EncodeBase64(bytes), text);
    EXPECT_EQ(host::replay::DecodeBase64(text), bytes) << text;
  }
  std::string all;
  // The counter is an int because an unsigned char would wrap before reaching 256. The 256 bytes
  // are 85 groups of three and one left over, so this round trip also ends in padding.
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(host::replay::DecodeBase64(host::replay::EncodeBase64(all)), all);
  // Besides wrong lengths, stray characters and misplaced padding, text with leftover bits set is
  // refused. In "Zh==" the h is 33, binary 100001, and its low four bits belong to no byte; only
  // "Zg==" may stand for "f". "Zm9=" fails likewise on its low two bits.
  for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zh==", "Zm9=", "Zg==Zg==", "Zm 9", "Zm9$", "=Zm9"})
    EXPECT_FALSE(host::replay::DecodeBase64(bad).has_value()) << bad;
}

TEST(CarriedFiles, AFileIsMadeAtItsPointOfTheRunAndReplacedByALaterOne) {
  const std::string first = OneCellImage(1, 2, 5), second = OneCellImage(3, 4, 9);
  // A.TVK is written twice with different pictures. B is saved from the one opened before the
  // rewrite and C from the one loaded after it, so each copy shows which bytes were in place at
  // that point.
  const std::string script = CreateLine("A.TVK", first) + "create-file EMPTY.PAL\nopen-image A.TVK\npass\n" +
                             "type b\nkey Enter\nclick save-image\n" + CreateLine("A.TVK", second) +
                             LoadAndSave("a", "c");
  for (bool check : {false, true}) {
    SCOPED_TRACE(check ? "checked" : "plain");
    // A new folder for each pass: the plain run leaves A.TVK behind, which would spoil the checked
    // run's test that it is absent.
    const std::string folder = testing_replay::MakeScratchDirectory();
    std::vector<std::string> arguments{"script.txt"};
    if (check) arguments.insert(arguments.begin(), "--check");
    ReplayResult result = RunReplayProgram(arguments, script, folder);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    if (check) {
      // Made in the scratch copy only.
      EXPECT_FALSE(fs::exists(fs::path(folder) / "A.TVK"));
      continue;
    }
    EXPECT_EQ(ReadFileBytes(folder + "/B.TVK"), first);   // opened at start: the first bytes
    EXPECT_EQ(ReadFileBytes(folder + "/C.TVK"), second);  // loaded later: the second
    EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / "EMPTY.PAL"));
    EXPECT_EQ(fs::file_size(fs::path(folder) / "EMPTY.PAL"), 0u);
  }
}

TEST(CarriedFiles, ABadLineIsRefusedAndACheckMakesNothingOutsideTheFolder) {
  for (const char* line : {"create-file", "create-file A.TVK Zg= more", "create-file A.TVK Zg=",
                           "create-file A.TVK Zm9$", "delete-file", "delete-file A.TVK more"}) {
    ReplayResult result = RunReplayProgram({"script.txt"}, std::string("pass\n") + line + "\n");
    EXPECT_EQ(result.exitCode, 2) << line;
    EXPECT_TRUE(Contains(result.err, "script line 2: ")) << result.err;
  }
  const fs::path folder = testing_replay::MakeScratchDirectory();
  const fs::path outside = testing_replay::MakeScratchDirectory();
  WriteFileBytes((outside / "victim").string(), "precious");
  fs::create_symlink(outside / "victim", folder / "LINK");
  fs::create_directory_symlink(outside, folder / "OUTDIR");
  // Four ways to the same outside file: its absolute path, a climb through the parent (the two
  // scratch folders are siblings), a link to the file, and a link to its folder.
  for (const std::string& name : {(outside / "victim").string(), "../" + outside.filename().string() + "/victim",
                                  std::string("LINK"), std::string("OUTDIR/victim")}) {
    for (const std::string& line : {CreateLine(name, "overwritten"), "delete-file " + name + "\n"}) {
      ReplayResult result = RunReplayProgram({"--check", "script.txt"}, "pass\n" + line, folder.string());
      EXPECT_EQ(result.exitCode, 2) << line;
      EXPECT_TRUE(Contains(result.err, "script line 2: ")) << result.err;
      // Read after every run, so an overwrite or a delete is pinned to the line that caused it.
      EXPECT_EQ(ReadFileBytes((outside / "victim").string()), "precious") << line;
    }
  }
}

// A file that the alias rule numbers first comes between the LOAD and the
// SAVE through an alias: the SAVE replaces the file the LOAD read, and the
// newcomer, untouched, is found under the next number.
TEST(CarriedFiles, ASaveThroughAnAliasReplacesTheFileItsLoadRead) {
  const std::string ship = OneCellImage(1, 2, 5), newer = OneCellImage(3, 4, 9);
  // The newcomer is created between the load and the save, when the alias could change its
  // meaning. The click on a cell makes the saved picture differ from the loaded one, so a save
  // that did nothing would show.
  const std::string script = CreateLine("spaceship.tvk", ship) + "type spaces~1.tvk\nkey Enter\nclick load-image\n" +
                             CreateLine("spaceship-v2.tvk", newer) + "click strip 3\nclick cell 6 7\n" +
                             "type SPACES~1.TVK\nkey Enter\nclick save-image\n" +
                             "type spaces~2.tvk\nkey Enter\nclick load-image\ntype copy\nkey Enter\nclick save-image\n";
  const std::string folder = testing_replay::MakeScratchDirectory();
  ReplayResult result = RunReplayProgram({"script.txt"}, script, folder);
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  // The loaded cell at column 1, row 2 keeps its 5, and the click on cell 6 7 with strip 3 adds a
  // 3 at column 6, row 7.
  testing_files::ImagePixels saved{};
  saved[2][1] = 5;
  saved[7][6] = 3;
  EXPECT_EQ(ReadFileBytes(folder + "/spaceship.tvk"), testing_files::ImageFileModel(saved));
  EXPECT_EQ(ReadFileBytes(folder + "/spaceship-v2.tvk"), newer);
  EXPECT_EQ(ReadFileBytes(folder + "/COPY.TVK"), newer) << "SPACES~2 names the newcomer";
  // The alias must lead to the long-named file and not become a file name itself.
  EXPECT_FALSE(fs::exists(fs::path(folder) / "SPACES~1.TVK"));
}

TEST(CarriedFiles, ADeletedFileIsGoneFromItsPointOfTheRun) {
  const std::string image = OneCellImage(1, 2, 5);
  // Opened at the start, saved again as B, then deleted: a LOAD IMAGE of it
  // afterwards ends the run on "File not found", which writes nothing more.
  const std::string script = CreateLine("A.TVK", image) + "open-image A.TVK\npass\n" +
                             "type b\nkey Enter\nclick save-image\n" + "delete-file A.TVK\ndelete-file NEVER.TVK\n" +
                             LoadAndSave("a", "c");
  for (bool check : {false, true}) {
    SCOPED_TRACE(check ? "checked" : "plain");
    const std::string folder = testing_replay::MakeScratchDirectory();
    std::vector<std::string> arguments{"--console", "script.txt"};
    if (check) arguments.insert(arguments.begin(), "--check");
    ReplayResult result = RunReplayProgram(arguments, script, folder);
    // The message also shows that the script got as far as the load, past the delete of NEVER.TVK,
    // which no line creates.
    EXPECT_TRUE(Contains(result.out, "File not found")) << result.out << result.err;
    if (check) continue;
    EXPECT_EQ(ReadFileBytes(folder + "/B.TVK"), image);
    EXPECT_FALSE(fs::exists(fs::path(folder) / "A.TVK"));
    // The failed load ends the run before the save that would have made C.
    EXPECT_FALSE(fs::exists(fs::path(folder) / "C.TVK"));
  }
}

TEST(CarriedFiles, ADeleteRefusesAFolder) {
  const fs::path folder = testing_replay::MakeScratchDirectory();
  fs::create_directory(folder / "SUB");
  ReplayResult result = RunReplayProgram({"script.txt"}, "pass\ndelete-file SUB\n", folder.string());
  // The line is well formed, so the status is 4, from the failed delete, and not the 2 that a
  // malformed line gives.
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_TRUE(Contains(result.err, "script line 2: cannot delete SUB: ")) << result.err;
  // SUB is empty, so std::filesystem::remove would be able to take it away; its survival shows
  // that folders are refused as such.
  EXPECT_TRUE(fs::is_directory(folder / "SUB"));
}
