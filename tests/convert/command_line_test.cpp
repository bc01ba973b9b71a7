/*
 * Runs the converter as a separate program and checks how it reads its command line: which words
 * it refuses, how it treats file names and which numbers its options accept. Each test makes its
 * own scratch directory, puts a model image there and judges a run by its exit code, its error
 * text and the files left behind. Exit code 2 stands for a usage fault in all these tests, and 0
 * for success.
 */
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
  // The output files of RunConvert lie beside this directory, not in it, so they cannot disturb
  // the comparison at the end.
  const std::vector<std::string> before = Entries(directory);
  // Each row breaks a rule of the command line, such as a missing or surplus name, an option
  // without its value, an option given twice or an output name with the wrong ending. Only a.tvk
  // exists; rows that name other inputs must still end with 2.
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
  const std::vector<std::vector<std::string>> unknownWords = {{},
                                                              {"frob", "a.tvk", "b.png"},
                                                              {"to-png", "a.tvk", "b.png", "--colour", "3"},
                                                              {"from-png", "--sizes", "20", "a.png", "b.tvk"},
                                                              {"export-palette", "--palette", "p", "a", "b.gpl"}};
  // No arguments at all is a fault too, and it is also listed among the unknown words, so the
  // usage is expected after its message.
  faults.push_back({});
  for (const std::vector<std::string>& arguments : faults) {
    RunResult run = RunConvert(arguments, directory);
    EXPECT_EQ(run.exitCode, 2) << (arguments.empty() ? "" : arguments[0]) << " " << arguments.size();
    const std::size_t lineEnd = run.err.find('\n');
    // Must stop the test here: without a line end, lineEnd + 1 would wrap to 0 and the check of
    // the remaining text would compare the whole message.
    ASSERT_NE(lineEnd, std::string::npos) << run.err;
    EXPECT_TRUE(run.err.starts_with("tarvik-convert: ")) << run.err;
    // Whole argument lists are compared, so a row changed in one table has to be changed in the
    // other as well, or the usage is no longer expected for it.
    const bool unknown = std::find(unknownWords.begin(), unknownWords.end(), arguments) != unknownWords.end();
    EXPECT_EQ(run.err.substr(lineEnd + 1), unknown ? help.out : "") << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Compares names only; a changed content of a.tvk would not show here.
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
  // After "--" the word "-out.png" is a file name and not an option.
  RunResult to = RunConvert({"to-png", "sub dir/my.long.image.name", "--", "-out.png"}, directory);
  ASSERT_EQ(to.exitCode, 0) << to.err;
  RunResult back = RunConvert({"from-png", "--", "-out.png", directory + "/sub dir/again"}, directory);
  ASSERT_EQ(back.exitCode, 0) << back.err;
  // The way to PNG and back must give the same bytes, which also shows that both runs used exactly
  // the files named.
  EXPECT_EQ(testing_replay::ReadFileBytes(directory + "/sub dir/again"), ImageFileModel({}));
  // The exact list proves that no ending was added to "again" and that no other file was left in
  // this directory.
  EXPECT_EQ(Entries(directory + "/sub dir"), (std::vector<std::string>{"again", "my.long.image.name"}));
}

TEST(CommandLine, NumberOptionsTakeTheirWholeRangeAndNothingPast) {
  std::string directory = testing_replay::MakeScratchDirectory();
  WriteFileBytes(directory + "/a.tvk", ImageFileModel({}));
  std::string palette = "GIMP Palette\n";
  // With 32 entries the highest --first, 16, still leaves 17 entries from that one on.
  for (int i = 0; i < 32; ++i) palette += std::to_string(i * 8) + " 0 0\n";
  WriteFileBytes(directory + "/p.gpl", palette);
  // Each option's words around its value; its range as the help gives it.
  struct Option {
    std::vector<std::string> before, after;
    std::string shownAs;
    int least, most;
  } options[] = {
      {{"to-png", "--scale"}, {"a.tvk", "out.png"}, "--scale", 1, 32},
      {{"to-png", "--palette", "p.gpl", "--first"}, {"a.tvk", "out.png"}, "--first", 1, 16},
      {{"to-png", "--transparent"}, {"a.tvk", "out.png"}, "--transparent", 0, 15},
      {{"sheet", "--columns"}, {"a.tvk", "out.png"}, "--columns", 1, 64},
      {{"to-ico", "--fit", "--sizes"}, {"a.tvk", "out.ico"}, "--sizes", 1, 256},
  };
  // Puts the value between the words before and after it, as a word of its own.
  const auto run = [&](const Option& option, const std::string& value) {
    std::vector<std::string> words = option.before;
    words.push_back(value);
    words.insert(words.end(), option.after.begin(), option.after.end());
    return RunConvert(words, directory);
  };
  for (const Option& option : options) {
    // Both ends of the range belong to it and must succeed, so the other words of each row have to
    // form a command that works.
    for (int value : {option.least, option.most}) {
      RunResult at = run(option, std::to_string(value));
      EXPECT_EQ(at.exitCode, 0) << option.shownAs << " " << value << ": " << at.err;
    }
    // Beside the two neighbours of the range come a number too large for 64 bits and 4294967297,
    // which is 2 to the power 32 plus 1 and would pass as 1 if cut to 32 bits. The last value puts
    // a minus before the lower end: for --transparent that is "-0", refused although it equals an
    // allowed number.
    for (const std::string& value :
         {std::to_string(option.least - 1), std::to_string(option.most + 1), std::string("99999999999999999999"),
          std::string("4294967297"), std::string("-") + std::to_string(option.least)}) {
      RunResult past = run(option, value);
      EXPECT_EQ(past.exitCode, 2) << option.shownAs << " " << value;
      // The message must repeat the value as typed, which also shows that a word starting with "-"
      // was taken as the option's value.
      EXPECT_TRUE(past.err.starts_with("tarvik-convert: " + option.shownAs + " must be a whole number from " +
                                       std::to_string(option.least) + " to " + std::to_string(option.most) +
                                       ", not \"" + value + "\""))
          << past.err;
    }
  }
  // Both halves of the hotspot are ranged alone.
  for (const char* hotspot : {"0,0", "19,19"})
    EXPECT_EQ(RunConvert({"to-cur", "--hotspot", hotspot, "a.tvk", "out.cur"}, directory).exitCode, 0) << hotspot;
  // Each pair has one half outside 0 to 19, on either side of the comma, so a check of only one
  // half would be noticed.
  for (const char* hotspot : {"20,0", "0,20", "99999999999999999999,0", "0,-1"}) {
    RunResult past = RunConvert({"to-cur", "--hotspot", hotspot, "a.tvk", "out.cur"}, directory);
    EXPECT_EQ(past.exitCode, 2) << hotspot;
    EXPECT_NE(past.err.find("must be a whole number from 0 to 19"), std::string::npos) << past.err;
  }
}
