// The window program's command line and the plan made from it: which folder
// is drive C: and the names the start's files have on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "files/scratch_directory.h"
#include "support/documented_words.h"
#include "window/start_options.h"

namespace {

using host::window::ParsedStart;
using host::window::ParseStartOptions;
using host::window::PlanStart;
using host::window::StartPlan;

// Takes the words as they follow the program's own name, so the first one is already an option or
// the image.
ParsedStart Parse(std::initializer_list<const char*> words) {
  std::vector<const char*> list(words);
  return ParseStartOptions(list);
}

// An option's value may be the next word or follow "=" in the same word. After a bare "--" nothing
// is read as an option, which is how an image named "-face" can be given at all.
TEST(ParseStartOptions, ReadsEveryOptionInEitherForm) {
  ParsedStart parsed = Parse({"--drive", "d", "--palette=p", "face"});
  EXPECT_EQ(parsed.fault, "");
  EXPECT_EQ(parsed.options.drive, "d");
  EXPECT_EQ(parsed.options.palette, "p");
  EXPECT_EQ(parsed.options.image, "face");
  parsed = Parse({"--drive=d", "--", "-face"});
  EXPECT_EQ(parsed.fault, "");
  EXPECT_EQ(parsed.options.image, "-face");
  EXPECT_TRUE(Parse({"--recover", "--drive", "d"}).options.recover);
  EXPECT_TRUE(Parse({"--help"}).options.help);
  // Sharp is the mode when no --scale-mode is given.
  EXPECT_EQ(Parse({"face"}).options.scaleMode, scaling::ScaleMode::Sharp);
  EXPECT_EQ(Parse({"--scale-mode", "nearest", "face"}).options.scaleMode, scaling::ScaleMode::Nearest);
  parsed = Parse({"--scale-mode=pixel-perfect", "--recover"});
  EXPECT_EQ(parsed.fault, "");
  EXPECT_EQ(parsed.options.scaleMode, scaling::ScaleMode::PixelPerfect);
  EXPECT_TRUE(Parse({"-h"}).options.help);
  EXPECT_TRUE(Parse({"--recover", "--list"}).options.list);
  EXPECT_TRUE(Parse({"--discard", "--recover"}).options.discard);
  EXPECT_TRUE(Parse({"--no-undo", "face"}).options.noUndo);
  EXPECT_FALSE(Parse({"face"}).options.noUndo);
  // A kept pair's number after --recover or --discard.
  EXPECT_EQ(Parse({"--recover", "3"}).options.pairNumber, 3);
  EXPECT_EQ(Parse({"--recover", "--discard", "12"}).options.pairNumber, 12);
  // The word after --recover is taken as a pair's number only when it is one. Here "--drive"
  // follows, so it is read as the next option and pairNumber stays 0, which stands for no number
  // given.
  EXPECT_EQ(Parse({"--recover", "--drive", "d"}).options.pairNumber, 0);
  parsed = Parse({"--record", "run.replay", "face", "--record-files=files"});
  EXPECT_EQ(parsed.fault, "");
  EXPECT_EQ(parsed.options.recordScript, "run.replay");
  EXPECT_EQ(parsed.options.recordFiles, "files");
  EXPECT_EQ(parsed.options.image, "face");
}

// A refusal is a fault text that is not empty. Its wording is left open, so messages can change
// without touching these rows.
TEST(ParseStartOptions, RefusesWhatItCannotMean) {
  // The first row spells out its type because the loop's list type cannot be deduced from plain
  // nested braces. The rows cover values left out or empty, a value given to a plain switch,
  // options that need another (--list and --discard need --recover, --record-files needs
  // --record), options that must stand alone, and --record given twice. "icons/" names a folder
  // and no file, and "0" is refused because pairs count from 1. A failure prints just the row's
  // first word, which several rows share.
  for (std::initializer_list<const char*> words : {std::initializer_list<const char*>{"a", "b"},
                                                   {"--drive"},
                                                   {"--palette"},
                                                   {"--nope"},
                                                   {"-h", "x"},
                                                   {"--help", "x"},
                                                   {"--version", "--help"},
                                                   {"--recover", "face"},
                                                   {"--recover", "--palette", "p"},
                                                   {""},
                                                   {"icons/"},
                                                   {"--scale-mode"},
                                                   {"--scale-mode", "smooth"},
                                                   {"--scale-mode="},
                                                   {"--list"},
                                                   {"--discard", "face"},
                                                   {"--recover", "--list", "--discard"},
                                                   {"--no-undo=1"},
                                                   {"--recover", "0"},
                                                   {"--recover", "--list", "2"},
                                                   {"--recover", "2", "3"},
                                                   {"--discard", "2"},
                                                   {"--record"},
                                                   {"--record-files", "d"},
                                                   {"--record", "a", "--record", "b"},
                                                   {"--list=1"}})
    EXPECT_NE(Parse(words).fault, "") << *words.begin();
}

// The part of a text from the line that begins with the start to the first
// line after it that is the end.
std::string Between(const std::string& text, const std::string& start, const std::string& end) {
  // The first match anywhere in the text counts, so callers pass a start distinctive enough not to
  // occur earlier, such as "  tarvik)" with its indent.
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return {};
  // The search for the end begins behind the start, so an end text that also occurs inside the
  // start is not taken. The end itself is left out of the result, and without one the rest of the
  // text is returned.
  const std::size_t to = text.find(end, from + start.size());
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Each option the table accepts is in the manual page's OPTIONS, in each
// shell's completion and in the help, and each option they name is accepted.
TEST(StartOptionTable, TheManualPageTheCompletionsAndTheHelpNameExactlyItsOptions) {
  std::set<std::string> accepted;
  for (const host::window::StartOption& option : host::window::StartOptionTable()) {
    accepted.insert(std::string(option.name));
    // An option without a short form has an empty alias. Inserted, it would be a word that no page
    // or completion could name.
    if (!option.alias.empty()) accepted.insert(std::string(option.alias));
  }
  // Proves that both names and aliases were gathered before the set is used as the measure for the
  // documents.
  ASSERT_TRUE(accepted.contains("--record-files") && accepted.contains("-h"));
  using namespace testing_docs;
  EXPECT_TRUE(
      SameWords(accepted, TermsOf(ManSection(SourceText("docs/man/tarvik.1.scd"), "# OPTIONS")), "tarvik(1) OPTIONS"));
  // bash: the words offered for a word that begins with "-".
  const std::string bash = Between(SourceText("data/completions/tarvik.bash"), "_tarvik() {", "\n}\n");
  // The match keeps iterators into bash, so that string has to be a named variable that outlives
  // it.
  std::smatch offered;
  ASSERT_TRUE(std::regex_search(bash, offered,
                                std::regex(R"re(\$cur == -\* \]\]; then\s+COMPREPLY=\(\$\(compgen -W "([^"]*)")re")));
  EXPECT_TRUE(SameWords(accepted, OptionWords(offered[1].str()), "tarvik.bash"));
  // zsh: the arguments of the tarvik case, without the file patterns' flags.
  const std::string zsh = Between(SourceText("data/completions/_tarvik"), "  tarvik)", ";;");
  // Flags that belong to _files itself start with "-" and would be counted as options of the
  // program, so they are cut out before the words are gathered.
  EXPECT_TRUE(
      SameWords(accepted, OptionWords(std::regex_replace(zsh, std::regex(R"(_files -\S+)"), "_files")), "_tarvik"));
  EXPECT_TRUE(SameWords(accepted, FishOptions(SourceText("data/completions/tarvik.fish"), "tarvik"), "tarvik.fish"));
  EXPECT_TRUE(SameWords(accepted, OptionWords(host::window::HelpText()), "the help"));
  // The usage is checked in one direction: it may leave options out, but may not name one that is
  // not accepted.
  for (const std::string& word : OptionWords(host::window::UsageText()))
    EXPECT_TRUE(accepted.contains(word)) << word << " is in the usage but not accepted";
}

class PlanStartTest : public files_testing::ScratchDirectory {
 protected:
  // The folders come first because an ofstream does not create them and would fail without a word.
  void Make(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
  }
  StartPlan Plan(std::initializer_list<const char*> words) {
    ParsedStart parsed = Parse(words);
    // A fault in the words would leave options that mean nothing, so it is reported here and not
    // mistaken for a fault of the plan.
    EXPECT_EQ(parsed.fault, "");
    return PlanStart(parsed.options, "");
  }
  std::string Here() { return std::filesystem::current_path().string(); }
};

TEST_F(PlanStartTest, TheFolderOfTheFileIsTheDrive) {
  Make("icons/face.tvk");
  // The image's folder, icons, becomes the drive, so both names lose it: "icons/warm" is plain
  // "warm" there.
  StartPlan plan = Plan({"icons/face.tvk", "--palette", "icons/warm"});
  EXPECT_EQ(plan.fault, "");
  EXPECT_EQ(plan.driveFolder, Here() + "/icons");
  EXPECT_EQ(plan.files.image, "face.tvk");
  EXPECT_EQ(plan.files.palette, "warm");
  EXPECT_FALSE(plan.files.hostPaths);
  // Without an image the palette's folder is the drive.
  plan = Plan({"--palette", "icons/warm"});
  EXPECT_EQ(plan.driveFolder, Here() + "/icons");
  EXPECT_EQ(plan.files.palette, "warm");
  // Without either, the current folder.
  EXPECT_EQ(Plan({}).driveFolder, Here());
}

// A missing file is no fault of the plan: LOAD reports it, as LOAD would.
TEST_F(PlanStartTest, TheDriveNamesFilesByTheirPlaceOnIt) {
  Make("icons/sub/face.tvk");
  StartPlan plan = Plan({"--drive", "icons", "icons/sub/face.tvk", "--palette", "icons/missing"});
  EXPECT_EQ(plan.fault, "");
  EXPECT_EQ(plan.driveFolder, Here() + "/icons");
  // On the drive the parts are joined by a backslash, written twice in the source for one in the
  // name.
  EXPECT_EQ(plan.files.image, "sub\\face.tvk");
  EXPECT_EQ(plan.files.palette, "missing");
  // The given path is absolute and takes a detour through "..", yet its name on the drive comes
  // out short and relative. The temporary string behind c_str() lives until the whole statement
  // ends, so the pointer holds during the call.
  plan = Plan({"--drive", ".", (Here() + "/icons/sub/../sub/face.tvk").c_str()});
  EXPECT_EQ(plan.files.image, "icons\\sub\\face.tvk");
}

// Each part of the path that the name rules cannot reach is named by its
// alias; the others, and a missing file, stay as given.
TEST_F(PlanStartTest, ALongNameIsNamedByItsAlias) {
  // Both files in this folder shorten to SPACES, so the number after "~" tells them apart.
  // spaceship.tvk is made first and still gets ~2, which fits the order of the names (a space
  // sorts before "s") and not the order of making.
  Make("icons/My Icon Set/spaceship.tvk");
  Make("icons/My Icon Set/space station.tvk");
  Make("icons/ab.c.tvk");
  Make("icons/warm colours.pal");
  StartPlan plan = Plan({"icons/ab.c.tvk", "--palette", "icons/warm colours.pal"});
  EXPECT_EQ(plan.fault, "");
  // The inner dot is dropped and the letters are raised: "ab.c" gives ABC, then ~1. "warm colours"
  // loses its space and is cut to six letters, WARMCO.
  EXPECT_EQ(plan.files.image, "ABC~1.TVK");
  EXPECT_EQ(plan.files.palette, "WARMCO~1.PAL");
  plan = Plan({"--drive", ".", "icons/My Icon Set/spaceship.tvk", "--palette", "icons/My Icon Set/not-there-yet.pal"});
  EXPECT_EQ(plan.fault, "");
  EXPECT_EQ(plan.files.image, "icons\\MYICON~1\\SPACES~2.TVK");
  // The folder exists and gets its alias, while the missing file keeps its long name in the same
  // path.
  EXPECT_EQ(plan.files.palette, "icons\\MYICON~1\\not-there-yet.pal");
}

TEST_F(PlanStartTest, AFileOutsideTheDriveOrAMissingFolderIsRefused) {
  Make("icons/face.tvk");
  Make("other/warm");
  EXPECT_NE(Plan({"--drive", "icons", "other/warm"}).fault, "");
  // Without --drive the image's folder is the drive, so a palette in another folder cannot be
  // named on it.
  EXPECT_NE(Plan({"icons/face.tvk", "--palette", "other/warm"}).fault, "");
  EXPECT_NE(Plan({"--drive", "nowhere"}).fault, "");
  // A missing file is left for LOAD to report, but a missing folder leaves no drive to start from
  // and is a fault already here.
  EXPECT_NE(Plan({"nowhere/face.tvk"}).fault, "");
  EXPECT_NE(Plan({"--drive", "icons/face.tvk"}).fault, "");  // a file is no folder
}

}  // namespace
