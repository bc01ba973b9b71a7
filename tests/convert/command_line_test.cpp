#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "convert/convert_support.h"
#include "support/replay_run.h"

using namespace testing_convert;
using testing_replay::WriteFileBytes;

TEST(CommandLine, UsageFaultsExitWithTwoAndWriteNothing) {
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/a.tvk", ImageFileModel({}));
  const std::vector<std::string> before = Entries(directory);
  std::vector<std::vector<std::string>> faults = {
      {"frob", "a.tvk", "b.png"},
      {"to-png", "a.tvk"},
      {"to-png", "a.tvk", "b.png", "c.png"},
      {"to-png", "a.tvk", "b.png", "--palette"},
      {"to-png", "a.tvk", "b.png", "--palette="},
      {"to-png", "--palette", "p", "--palette", "q", "a.tvk", "b.png"},
      {"to-png", "a.tvk", "b.png", "--colour", "3"},
      {"to-png", "", "b.png"},
      {"from-png", "--sizes", "20", "a.png", "b.tvk"},
      {"from-png", "--keep-indices", "--match-colours", "a.png", "b.tvk"},
      {"to-png", "--transparent", "16", "a.tvk", "b.png"},
      {"to-png", "a.tvk", "b.gif"},
      {"to-ico", "a.tvk", "b.png"},
      {"to-cur", "--hotspot", "20,0", "a.tvk", "b.cur"},
      {"import-palette", "--first", "17", "a", "b"},
      {"to-png", "--out-dir", "d", "-"},
      {"export-palette", "--palette", "p", "a", "b.gpl"},
      {"info"},
      {"info", "a.tvk", "b"},
  };
  // One line saying what is wrong; after an unknown command or option, the
  // usage --help prints.
  RunResult help = RunConvert({"--help"}, directory);
  EXPECT_EQ(help.exitCode, 0);
  ASSERT_TRUE(help.out.starts_with("usage: ")) << help.out;
  // Those naming a command or an option the converter does not have.
  const std::vector<std::vector<std::string>> unknownWords = {
      {},
      {"frob", "a.tvk", "b.png"},
      {"to-png", "a.tvk", "b.png", "--colour", "3"},
      {"from-png", "--sizes", "20", "a.png", "b.tvk"},
      {"export-palette", "--palette", "p", "a", "b.gpl"}};
  faults.push_back({});
  for (const std::vector<std::string>& arguments : faults) {
    RunResult run = RunConvert(arguments, directory);
    EXPECT_EQ(run.exitCode, 2) << (arguments.empty() ? "" : arguments[0]) << " " << arguments.size();
    const std::size_t lineEnd = run.err.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << run.err;
    EXPECT_TRUE(run.err.starts_with("tarvik-convert: ")) << run.err;
    const bool unknown = std::find(unknownWords.begin(), unknownWords.end(), arguments) != unknownWords.end();
    EXPECT_EQ(run.err.substr(lineEnd + 1), unknown ? help.out : "") << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Entries(directory), before);

  for (const char* command : {"to-png", "from-png", "export-palette", "import-palette", "info"})
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

TEST(CommandLine, NamesAreHostPathsAsTyped) {
  // No name rules: lower case, long names, several dots, a leading "-" after
  // "--", a path through a directory, nothing appended.
  std::string directory = testing_replay::MakeScratchDirectory();
  std::filesystem::create_directory(directory + "/sub dir");
  WriteFileBytes(directory + "/sub dir/my.long.image.name", ImageFileModel({}));
  RunResult to = RunConvert({"to-png", "sub dir/my.long.image.name", "--", "-out.png"}, directory);
  ASSERT_EQ(to.exitCode, 0) << to.err;
  RunResult back = RunConvert({"from-png", "--", "-out.png", directory + "/sub dir/again"}, directory);
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(testing_replay::ReadFileBytes(directory + "/sub dir/again"), ImageFileModel({}));
  EXPECT_EQ(Entries(directory + "/sub dir"), (std::vector<std::string>{"again", "my.long.image.name"}));
}
