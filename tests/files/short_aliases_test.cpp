// Drive C:'s view of a host folder: names the file-name rules reach stay as
// they are, every other entry gets a short alias that no other entry of the
// folder is shown under, the same however the folder lists its entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "files/short_aliases.h"

namespace {

using files::EntryKind;
using files::FolderEntry;

// A host whose names are the editor's bytes as they are.
FolderEntry File(const std::string& name, EntryKind kind = EntryKind::RegularFile) { return {name, name, kind}; }

// The drive names of a folder, in the order of its entries.
std::vector<std::string> ShownNames(const std::vector<FolderEntry>& folder) { return files::DriveNamesOf(folder); }

TEST(ShortAliases, EachHostNameIsShownAsTheRuleSays) {
  struct Row {
    const char* host;
    const char* shown;
  } rows[] = {
      // Names that fit: shown as they are (found without regard to case).
      {"FACE.TVK", "FACE.TVK"},
      {"face.tvk", "face.tvk"},
      {"PAL", "PAL"},
      {"MY FACE.TVK", "MY FACE.TVK"},
      {"12345678.123", "12345678.123"},
      // Long: the stem keeps 6 characters, the extension 3.
      {"spaceship.tvk", "SPACES~1.TVK"},
      {"my-long-icon.tvk", "MY-LON~1.TVK"},
      {"123456789.tvk", "123456~1.TVK"},
      {"notes.text", "NOTES~1.TEX"},
      {"README-long", "README~1"},
      // Dotted: the last dot starts the extension, the others are dropped.
      {"ab.c.tvk", "ABC~1.TVK"},
      {"face.tvk.bak", "FACETV~1.BAK"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},
      {"FACE.", "FACE~1"},  // "FACE." is the file FACE to the name rules
      // Blanks dropped; characters the rules refuse become "_".
      {"my long name.tvk", "MYLONG~1.TVK"},
      {"a+b.tvk", "A_B~1.TVK"},
      {"x[1].tvk", "X_1_~1.TVK"},
      {"w*.tvk", "W_~1.TVK"},
      {"tab\there.tvk", "TAB_HE~1.TVK"},
      {"ok!#$%&'()-@^_`{}~.tvk", "OK!#$%~1.TVK"},
      // Beyond ASCII: one "_" for each UTF-8 character, one for each byte
      // that is no UTF-8.
      {"r\xC3\xA9sum\xC3\xA9-long.tvk", "R_SUM_~1.TVK"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.tvk", "___~1.TVK"},
      {"\xF0\x9F\x98\x80 smile.tvk", "_SMILE~1.TVK"},
      {"\xE9t\xE9-longer.tvk", "_T_-LO~1.TVK"},
      {"r\xC3\xA9sum\xC3\xA9.tvk", "r\xC3\xA9sum\xC3\xA9.tvk"},  // 8 bytes: it fits
      // Hidden entries are not shown.
      {".hidden", ""},
      {".tarvik-save-12-3", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ShownNames({File(row.host)}), std::vector<std::string>{row.shown}) << row.host;
  }
}

TEST(ShortAliases, CollidingNamesTakeTheNextFreeNumber) {
  // Files first, then folders, then the rest, each in byte order; a name
  // the drive shows as it is is never taken twice.
  const std::vector<FolderEntry> folder = {
      File("spacestation.tvk"),
      File("spaceship-old.tvk", EntryKind::Folder),
      File("SPACES~1.TVK"),
      File("spaceship.tvk"),
      File("spaceship.tvk-link", EntryKind::Other),
      File("spaces~3.tvk"),
      File("spacesuit.tvk", EntryKind::Other),
  };
  EXPECT_EQ(ShownNames(folder),
            (std::vector<std::string>{"SPACES~4.TVK", "SPACES~5.TVK", "SPACES~1.TVK", "SPACES~2.TVK", "SPACES~6.TVK",
                                      "spaces~3.tvk", "SPACES~7.TVK"}));
}

TEST(ShortAliases, NumbersFromTenShortenTheStem) {
  std::vector<FolderEntry> folder;
  for (int i = 1; i <= 11; ++i)
    folder.push_back(File("iconset-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".tvk"));
  std::vector<std::string> expected;
  for (int i = 1; i <= 9; ++i) expected.push_back("ICONSE~" + std::to_string(i) + ".TVK");
  expected.push_back("ICONS~10.TVK");
  expected.push_back("ICONS~11.TVK");
  EXPECT_EQ(ShownNames(folder), expected);

  // Stems alike in 5 characters share the numbers from 10 on.
  folder.clear();
  expected.clear();
  for (char sixth : {'f', 'g'}) {
    for (int i = 0; i < 10; ++i)
      folder.push_back(File(std::string("abcde") + sixth + "-no" + std::to_string(i) + ".tvk"));
    for (int i = 1; i <= 9; ++i)
      expected.push_back(std::string("ABCDE") + static_cast<char>(sixth - 32) + "~" + std::to_string(i) + ".TVK");
    expected.push_back(sixth == 'f' ? "ABCDE~10.TVK" : "ABCDE~11.TVK");
  }
  EXPECT_EQ(ShownNames(folder), expected);
}

TEST(ShortAliases, ASpellingItsCaseVariantHidesGetsAnAlias) {
  // The exact upper-case spelling is found, else the first in byte order.
  EXPECT_EQ(ShownNames({File("face.tvk"), File("FACE.TVK"), File("Face.tvk")}),
            (std::vector<std::string>{"FACE~2.TVK", "FACE.TVK", "FACE~1.TVK"}));
  EXPECT_EQ(ShownNames({File("face.tvk"), File("Face.tvk")}), (std::vector<std::string>{"FACE~1.TVK", "Face.tvk"}));
}

TEST(ShortAliases, AnEntryNoEditorNameSpellsIsShownByItsAlias) {
  // clang-format off
  // In a host that names files in UTF-8, a name with a character the PC
  // character set lacks has no editor's name, however short.
  const std::vector<FolderEntry> folder = {{"\xE6\x97\xA5.tvk", "", EntryKind::RegularFile},
                                           {"\xC3\xBC" "ber.tvk", "\x81" "ber.tvk", EntryKind::RegularFile}};
  EXPECT_EQ(ShownNames(folder), (std::vector<std::string>{"_~1.TVK", "\x81" "ber.tvk"}));
  // clang-format on
}

TEST(ShortAliases, TheAliasesDoNotDependOnTheListingsOrder) {
  std::vector<FolderEntry> folder = {File("spaceship.tvk"), File("spacestation.tvk"), File("ab.c.tvk"),
                                     File("abc.d.tvk"),     File("FACE.TVK"),         File("spaces~1.tvk")};
  std::vector<std::pair<std::string, std::string>> first;
  const std::vector<std::string> names = ShownNames(folder);
  for (std::size_t i = 0; i < folder.size(); ++i) first.emplace_back(folder[i].hostName, names[i]);
  std::sort(first.begin(), first.end());
  std::sort(folder.begin(), folder.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.hostName > b.hostName; });
  do {
    std::vector<std::pair<std::string, std::string>> again;
    const std::vector<std::string> shown = ShownNames(folder);
    for (std::size_t i = 0; i < folder.size(); ++i) again.emplace_back(folder[i].hostName, shown[i]);
    std::sort(again.begin(), again.end());
    ASSERT_EQ(again, first);
  } while (std::prev_permutation(folder.begin(), folder.end(),
                                 [](const FolderEntry& a, const FolderEntry& b) { return a.hostName < b.hostName; }));
}

TEST(ShortAliases, AComponentFindsItsEntryByNameOrAlias) {
  const std::vector<FolderEntry> folder = {File("spaceship.tvk"), File("face.tvk"), File("SPACES~2.TVK"),
                                           File("spacestation.tvk"), File(".hidden-long-name")};
  struct Row {
    const char* component;
    std::size_t entry;
  } rows[] = {{"FACE.TVK", 1},
              {"SPACES~1.TVK", 0},
              {"SPACES~2.TVK", 2},
              {"SPACES~3.TVK", 3},
              {"SPACES~4.TVK", files::kNoEntry},
              {"SPACESHI.P", files::kNoEntry},
              {"HIDDEN~1", files::kNoEntry}};
  for (const Row& row : rows) EXPECT_EQ(files::FindFolderEntry(folder, row.component), row.entry) << row.component;
}

bool SomeEntrysOwnName(const std::vector<FolderEntry>& folder, const std::string& component) {
  return std::any_of(folder.begin(), folder.end(), [&](const FolderEntry& entry) {
    std::string upper = entry.editorName;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    return upper == component;
  });
}

// One series, numbered on to four digits, around names that take some of
// its numbers.
std::vector<FolderEntry> LongSeries() {
  std::vector<FolderEntry> folder;
  folder.reserve(1150 + 4);
  for (int k = 0; k < 1150; ++k) folder.push_back(File("iconset-" + std::to_string(10000 + k) + ".tvk"));
  for (const char* name : {"ICONSE~3.TVK", "icons~12.tvk", "ICON~123.TVK", "ICON~999.TVK"})
    folder.push_back(File(name));
  return folder;
}

// A folder of random entries: stems alike in 6, 5 or 4 characters, short
// stems, case variants, names that take an alias's place, every kind of
// entry; no name twice.
struct RandomFolder {
  std::mt19937& random;
  std::vector<FolderEntry> entries;
  std::set<std::string> names;
  void Add(std::size_t count, int round) {
    static const std::vector<std::string> stems = {
        "spaceship", "spacestation", "spacesuit",  "spacex-long", "spa ce",   "sp",   "ab.c", "abc.d",
        "x",         "icons-",       "iconsetter", "SPACES~1",    "spaces~3", "face", "FACE", "Face"};
    static const std::vector<std::string> endings = {".tvk", ".TVK", ".pal", "", ".tvkx", ".t"};
    static const std::vector<EntryKind> kinds = {EntryKind::RegularFile, EntryKind::Folder, EntryKind::Other};
    for (std::size_t k = 0; k < count; ++k) {
      std::string name = stems[random() % stems.size()];
      if (random() % 2 == 0) name += std::to_string(random() % (round % 4 == 0 ? 400 : 12));
      name += endings[random() % endings.size()];
      if (names.insert(name).second) entries.push_back(File(name, kinds[random() % 8 == 0 ? 1 + random() % 2 : 0]));
    }
  }
};

// Every alias shown, and each numbered one's number just past it.
std::set<std::string> AliasesAndTheirNextNumbers(const std::vector<std::string>& aliases) {
  std::set<std::string> probes(aliases.begin(), aliases.end());
  for (const std::string& alias : aliases) {
    const std::size_t mark = alias.rfind('~');
    if (mark == std::string::npos) continue;
    const std::size_t dot = alias.find('.', mark);
    const std::string ending = dot == std::string::npos ? "" : alias.substr(dot);
    const unsigned long number = std::stoul(alias.substr(mark + 1));
    probes.insert(alias.substr(0, mark + 1) + std::to_string(number + 1) + ending);
  }
  return probes;
}

// Each probe that is no entry's own name finds the entry the whole folder's
// aliases show under it, or none.
void ExpectProbesFindTheShownEntry(const std::vector<FolderEntry>& folder, const std::vector<files::HeldAlias>& held,
                                   const std::vector<std::string>& aliases, int round, int& probed) {
  for (const std::string& component : AliasesAndTheirNextNumbers(aliases)) {
    if (component.empty() || SomeEntrysOwnName(folder, component)) continue;
    const auto shown = std::find(aliases.begin(), aliases.end(), component);
    const std::size_t expected =
        shown == aliases.end() ? files::kNoEntry : static_cast<std::size_t>(shown - aliases.begin());
    ASSERT_EQ(files::FindFolderEntry(folder, component, held), expected)
        << component << " in round " << round << " of " << folder.size() << " entries";
    ++probed;
  }
}

// Every alias shown, and every number just past them, finds what the whole
// folder's numbering gives, also with aliases held from before some entries
// came; in random folders, and in one long series.
TEST(ShortAliases, AnAliasFindsTheEntryTheFoldersNumberingGivesIt) {
  std::mt19937 random(2718);
  int probed = 0;
  for (int round = 0; round < 402; ++round) {
    RandomFolder folder{random, round >= 400 ? LongSeries() : std::vector<FolderEntry>{}, {}};
    if (round < 400) folder.Add(1 + random() % (round % 10 == 0 ? 600 : 40), round);
    // Some aliases held, then more entries, which may shift the numbering.
    std::vector<files::HeldAlias> held;
    const std::vector<std::string> before = files::AliasesOf(folder.entries);
    for (std::size_t i = 0; i < folder.entries.size(); ++i)
      if (!before[i].empty() && random() % 3 == 0) held.push_back({i, before[i]});
    folder.Add(random() % 20, round);
    if (round % 2 == 0) held.clear();
    const std::vector<std::string> aliases = files::AliasesOf(folder.entries, held);
    ASSERT_NO_FATAL_FAILURE(ExpectProbesFindTheShownEntry(folder.entries, held, aliases, round, probed));
  }
  EXPECT_GT(probed, 5000);
}

TEST(ShortAliases, EveryAliasFitsTheNameRulesAndNoTwoAreAlike) {
  std::vector<FolderEntry> folder;
  for (const char* name : {"a b.c d.e f", "+++", "x...y", "~~~~~~~~~~~.~~~~", "x.\xFF\xFE\xFD\xFC", "\x01\x02"})
    folder.push_back(File(name));
  for (int i = 0; i < 120; ++i) folder.push_back(File("same-stem-" + std::to_string(i) + ".tvk"));
  const std::vector<std::string> names = ShownNames(folder);
  for (const std::string& name : names) EXPECT_TRUE(files::FitsNameRules(name)) << name;
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

}  // namespace
