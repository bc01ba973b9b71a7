// Recovered icons: the pair kept of unsaved work, in the editor's own file
// formats, and the newest pair found again; the window's title names the
// image as the editor does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "editor/editor_state.h"
#include "editor/layout.h"
#include "files/scratch_directory.h"
#include "screen/display/display.h"
#include "screen/drawing/drawing.h"
#include "support/image_file_model.h"
#include "support/test_host.h"
#include "window/kept_work/recovery.h"
#include "window/kept_work/work_keeper.h"
#include "window/kept_work/work_session.h"
#include "window/window_host.h"
#include "window/window_title.h"

namespace {

namespace fs = std::filesystem;
using host::window::NewestRecoveryPair;
using host::window::NewRecoveryPair;
using host::window::RecoveryPair;
using host::window::Work;
using host::window::WriteRecoveryPair;

constexpr std::time_t kChristmasEve = 1798096503;  // 2026-12-24 07:15:03 UTC

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The test host with the window program's console: what reaches it is drawn
// on the display, as in the window.
void InstallWindowConsole() {
  static host::Host table;
  table = host::Current();
  table.ConsoleWrite = host::window::WindowHost().ConsoleWrite;
  host::Install(table);
}

class Recovery : public files_testing::ScratchDirectory {
 protected:
  void SetUp() override {
    ScratchDirectory::SetUp();
    testing_host::EnterGraphicsMode();
    InstallWindowConsole();
  }
  std::string Folder() { return (fs::current_path() / "state" / "tarvik").string(); }
};

// A pair as a run keeps it: a new name, then the work written.
std::optional<RecoveryPair> Keep(const std::string& folder, const host::window::Work& work) {
  std::optional<RecoveryPair> pair = NewRecoveryPair(folder, kChristmasEve);
  if (pair && !WriteRecoveryPair(*pair, work)) return std::nullopt;
  return pair;
}

TEST_F(Recovery, KeepsThePreviewAndTheColoursShownAsSaveWouldWriteThem) {
  testing_files::ImagePixels pixels{};
  pixels[0][0] = 9;
  pixels[3][2] = 15;
  pixels[19][19] = 4;
  for (std::size_t row = 0; row < 20; ++row)
    for (std::size_t column = 0; column < 20; ++column)
      screen::PlotPixel(static_cast<float>(editor::kPreviewLeft + column),
                        static_cast<float>(editor::kPreviewTop + row), static_cast<std::int16_t>(pixels[row][column]));
  // The display shows its default colours but for two; the table still reads
  // 0..15, as after a start, and is not what is kept.
  auto& table = editor::State().PaletteTable;
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<float>(i);
  screen::SetPaletteEntry(3, 5);
  screen::SetPaletteEntry(15, 0);
  const screen::DisplayState before = screen::Display();

  const mode_t umaskBefore = umask(022);  // the usual one: others could read a file made under it
  std::optional<RecoveryPair> pair = Keep(Folder(), editor::ShownWork());
  umask(umaskBefore);
  ASSERT_TRUE(pair);
  const std::string stem = Folder() + "/recovered-20261224T071503Z-" + std::to_string(getpid());
  EXPECT_EQ(pair->image, stem + "-01.tvk");
  EXPECT_EQ(pair->palette, stem + "-01.pal");
  EXPECT_EQ(Contents(pair->image), testing_files::ImageFileModel(pixels));
  EXPECT_EQ(Contents(pair->palette),
            "0\r\n1\r\n2\r\n5\r\n4\r\n5\r\n20\r\n7\r\n56\r\n57\r\n58\r\n59\r\n60\r\n61\r\n62\r\n0\r\n");
  EXPECT_EQ(fs::status(Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
  for (const std::string& file : {pair->image, pair->palette})
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << file;
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 2)
      << "a temporary file was left";

  // Nothing reached the screen; a second pair of the same second gets a name
  // of its own, and a pair written again holds the new work.
  EXPECT_EQ(screen::Display().picture, before.picture);
  std::optional<RecoveryPair> second = Keep(Folder(), host::window::Work{});
  ASSERT_TRUE(second);
  EXPECT_EQ(second->image, stem + "-02.tvk");
  EXPECT_EQ(NewestRecoveryPair(Folder())->image, second->image);
  ASSERT_TRUE(WriteRecoveryPair(*pair, host::window::Work{}));
  EXPECT_EQ(Contents(pair->image), Contents(second->image));
  host::window::RemoveRecoveryPair(*second);
  EXPECT_FALSE(fs::exists(second->image) || fs::exists(second->palette));
  EXPECT_EQ(NewestRecoveryPair(Folder())->image, pair->image);
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Every folder the recovery folder needs is made private, whatever the umask;
// folders that were there already are left as they are.
TEST_F(Recovery, MissingFoldersAreMadePrivate) {
  const fs::path home = fs::current_path() / "home";
  fs::create_directory(home);
  chmod(home.c_str(), 0755);
  for (mode_t mask : {mode_t{022}, mode_t{0}, mode_t{0777}}) {
    fs::remove_all(home / ".local");
    fs::remove_all("state");
    const mode_t before = umask(mask);
    const std::string ofHome = (home / ".local/state/tarvik").string();
    EXPECT_EQ(host::window::MakeRecoveryFolder(ofHome), "") << "umask " << mask;
    EXPECT_EQ(host::window::MakeRecoveryFolder(Folder()), "") << "umask " << mask;
    umask(before);
    for (const std::string& made : {(home / ".local").string(), (home / ".local/state").string(), ofHome,
                                    (fs::current_path() / "state").string(), Folder()})
      EXPECT_EQ(ModeOf(made), 0700u) << made << ", umask " << mask;
    EXPECT_EQ(ModeOf(home.string()), 0755u);
  }
  // A folder the user made private already stays usable.
  EXPECT_EQ(host::window::MakeRecoveryFolder(Folder()), "");
}

// A recovery folder that is not the user's own keeps nothing and offers
// nothing, and the reason is given.
TEST_F(Recovery, AFolderThatIsNotTheUsersOwnIsNotUsed) {
  const fs::path elsewhere = fs::current_path() / "elsewhere";
  struct Row {
    const char* what;
    std::function<bool()> prepare;  // false: the case cannot be made here
    const char* reason;
  } rows[] = {
      {"open to all", [&] { return fs::create_directories(Folder()) && chmod(Folder().c_str(), 0777) == 0; },
       " is writable by others"},
      {"open to the group", [&] { return fs::create_directories(Folder()) && chmod(Folder().c_str(), 0770) == 0; },
       " is writable by others"},
      {"written by others, sticky",
       [&] { return fs::create_directories(Folder()) && chmod(Folder().c_str(), 01733) == 0; },
       " is writable by others"},
      {"a link to a private folder",
       [&] {
         fs::create_directories(elsewhere);
         chmod(elsewhere.c_str(), 0700);
         fs::create_directories(fs::path(Folder()).parent_path());
         fs::create_directory_symlink(elsewhere, Folder());
         return true;
       },
       " is a symbolic link"},
      {"another user's",
       [&] {
         constexpr uid_t kNobody = 65534;
         return fs::create_directories(Folder()) && chmod(Folder().c_str(), 0700) == 0 && geteuid() != kNobody &&
                chown(Folder().c_str(), kNobody, kNobody) == 0;
       },
       " is not owned by you"},
      {"a file",
       [&] {
         fs::create_directories(fs::path(Folder()).parent_path());
         std::ofstream(Folder()) << "x";
         return true;
       },
       " is not a folder"},
  };
  for (const Row& row : rows) {
    fs::remove_all("state");
    fs::remove_all(elsewhere);
    if (!row.prepare()) {
      ADD_FAILURE() << row.what << ": could not be prepared";
      continue;
    }
    EXPECT_EQ(host::window::MakeRecoveryFolder(Folder()), Folder() + row.reason) << row.what;
    EXPECT_FALSE(NewRecoveryPair(Folder(), kChristmasEve)) << row.what;
    const fs::path holds = fs::is_symlink(Folder()) ? elsewhere : fs::path(Folder());
    if (fs::is_directory(holds)) {
      EXPECT_TRUE(fs::is_empty(holds)) << row.what << ": something was kept";
      std::ofstream(holds / "recovered-20261224T071503Z-01.tvk") << "x";
      std::ofstream(holds / "recovered-20261224T071503Z-01.pal") << "x";
      EXPECT_FALSE(NewestRecoveryPair(Folder())) << row.what << ": a pair was offered";
    }
  }
  fs::remove_all("state");
}

// The run's end says why unsaved work could not be kept, and keeps nothing.
TEST_F(Recovery, TheRunsEndSaysWhyAFolderIsNotUsed) {
  fs::create_directories(Folder());
  chmod(Folder().c_str(), 0777);
  host::window::StartKeepingWork(Folder());
  host::window::KeptWork kept = host::window::FinishKeepingWork(host::window::Work{}, true);
  EXPECT_FALSE(kept.pair);
  EXPECT_EQ(kept.fault, Folder() + " is writable by others");
  EXPECT_TRUE(fs::is_empty(Folder()));
}

TEST_F(Recovery, AFileThatCannotBeWrittenKeepsNothing) {
  std::ofstream("state") << "a file, not a folder";
  EXPECT_FALSE(NewRecoveryPair(Folder(), kChristmasEve));
  // A folder no file can be made in, even by root.
  ASSERT_TRUE(fs::is_directory("/proc/self"));
  EXPECT_FALSE(WriteRecoveryPair({"/proc/self/a.tvk", "/proc/self/a.pal"}, host::window::Work{}));
  // The image goes last, so a pair whose palette cannot be written is never
  // offered: its image is not written either.
  const std::string image = (fs::current_path() / "a.tvk").string();
  EXPECT_FALSE(WriteRecoveryPair({image, "/proc/self/a.pal"}, host::window::Work{}));
  EXPECT_FALSE(fs::exists(image));
}

TEST_F(Recovery, TheNewestCompletePairIsFound) {
  fs::create_directories(Folder());
  EXPECT_FALSE(NewestRecoveryPair(Folder()));
  EXPECT_FALSE(NewestRecoveryPair(Folder() + "/missing"));
  for (const char* name : {"recovered-20261224T071503Z-01.tvk", "recovered-20261224T071503Z-01.pal",
                           "recovered-20261225T000000Z-01.tvk",  // its palette is missing
                           "recovered-20261224T071503Z-02.pal",  // its image is missing
                           "zzz.tvk", "zzz.pal"})
    std::ofstream(Folder() + "/" + name) << "x";
  std::optional<RecoveryPair> newest = NewestRecoveryPair(Folder());
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->image, Folder() + "/recovered-20261224T071503Z-01.tvk");
  EXPECT_EQ(newest->palette, Folder() + "/recovered-20261224T071503Z-01.pal");
}

// Two runs keeping work in the same second, both having chosen a name before
// either wrote: each keeps a pair of its own, and both works stay.
TEST_F(Recovery, TwoRunsInOneSecondKeepPairsOfTheirOwn) {
  Work mine, theirs;
  mine.image.fill(1);
  theirs.image.fill(2);
  std::optional<RecoveryPair> pair = NewRecoveryPair(Folder(), kChristmasEve);
  ASSERT_TRUE(pair);
  int fromChild[2];
  ASSERT_EQ(pipe(fromChild), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other run: its name too is chosen before the first run writes.
    std::optional<RecoveryPair> other = NewRecoveryPair(Folder(), kChristmasEve);
    const bool written = other && WriteRecoveryPair(*other, theirs);
    char done = written ? 'y' : 'n';
    (void)!write(fromChild[1], &done, 1);
    _exit(0);
  }
  char done = 0;
  ASSERT_EQ(read(fromChild[0], &done, 1), 1);
  waitpid(child, nullptr, 0);
  ASSERT_EQ(done, 'y');
  ASSERT_TRUE(WriteRecoveryPair(*pair, mine));
  close(fromChild[0]);
  close(fromChild[1]);
  std::vector<host::window::KeptPair> pairs = host::window::KeptPairs(Folder());
  ASSERT_EQ(pairs.size(), 2u);
  std::set<std::string> images;
  for (const host::window::KeptPair& kept : pairs) images.insert(Contents(kept.files.image));
  EXPECT_EQ(images.size(), 2u) << "one work was written over the other";
}

// The pieces a run can leave when it ends while writing or removing a pair
// go once older than a write takes; whole pairs, and the pieces of a write
// under way, stay.
TEST_F(Recovery, LeftoversOlderThanAWriteGo) {
  ASSERT_EQ(host::window::MakeRecoveryFolder(Folder()), "");
  const std::time_t now = std::time(nullptr);
  const std::time_t old = now - host::window::kLeftoverAge - 60, young = now - 5;
  struct Row {
    const char* name;
    std::time_t written;
    bool stays;
  } rows[] = {
      {"recovered-20260101T000000Z-7-01.tvk", old, true},  // a whole pair
      {"recovered-20260101T000000Z-7-01.pal", old, true},
      {"recovered-20260101T000000Z-7-01.back", old, true},  // its mark
      {"recovered-20260101T000000Z-8-01.tvk.part", old, false},
      {"recovered-20260101T000000Z-8-01.pal", old, false},  // its image never taken its name
      {"recovered-20260101T000000Z-9-01.pal", old, false},  // its image removed, not yet its palette
      {"recovered-20260101T000000Z-9-01.back", old, false},
      {"recovered-20260101T000000Z-10-01.tvk", old, false},        // an image alone
      {"recovered-20260101T000000Z-11-01.pal.part", young, true},  // a write under way
      {"recovered-20260101T000000Z-12-01.pal", young, true},
      {"notes.part", old, true},  // not the recovery's
  };
  for (const Row& row : rows) {
    const std::string path = Folder() + "/" + row.name;
    std::ofstream(path) << "x";
    struct timespec times[2] = {{row.written, 0}, {row.written, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  host::window::RemoveLeftovers(Folder(), now);
  for (const Row& row : rows) EXPECT_EQ(fs::exists(Folder() + "/" + row.name), row.stays) << row.name;
}

// The list is in the order the pairs were written; a pair brought back is
// marked so, and its mark goes with it.
TEST_F(Recovery, PairsAreListedAsWrittenAndMarkedWhenBroughtBack) {
  ASSERT_EQ(host::window::MakeRecoveryFolder(Folder()), "");
  const std::time_t now = std::time(nullptr);
  const char* stems[] = {"recovered-20261224T071503Z-5-01", "recovered-20261224T071503Z-3-01",
                         "recovered-20261101T000000Z-9-01"};
  for (std::size_t k = 0; k < 3; ++k) {
    for (const char* extension : {".tvk", ".pal"}) {
      const std::string path = Folder() + "/" + stems[k] + extension;
      std::ofstream(path) << "x";
      struct timespec times[2] = {{now - 100 + static_cast<std::time_t>(k), 0},
                                  {now - 100 + static_cast<std::time_t>(k), 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
  }
  const RecoveryPair second{Folder() + "/" + stems[1] + ".tvk", Folder() + "/" + stems[1] + ".pal"};
  host::window::MarkBroughtBack(second);
  std::vector<host::window::KeptPair> pairs = host::window::KeptPairs(Folder());
  ASSERT_EQ(pairs.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(pairs[k].files.image, Folder() + "/" + stems[k] + ".tvk") << k;
    EXPECT_EQ(pairs[k].broughtBack, k == 1) << k;
  }
  EXPECT_EQ(NewestRecoveryPair(Folder())->image, pairs[2].files.image);
  // Pair N of the list, from the first to the last.
  for (int number = 1; number <= 3; ++number)
    EXPECT_EQ(host::window::KeptPairNumbered(Folder(), number)->image, pairs[number - 1].files.image) << number;
  EXPECT_FALSE(host::window::KeptPairNumbered(Folder(), 0));
  EXPECT_FALSE(host::window::KeptPairNumbered(Folder(), 4));
  host::window::RemoveRecoveryPair(second);
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 4) << "the mark stayed";
}

// A start names the newest pair never brought back, with the command that
// opens it, and how many more there are; pairs all brought back are not
// named.
TEST_F(Recovery, TheStartNamesTheNewestPairNeverBroughtBack) {
  const std::time_t now = std::time(nullptr);
  struct Row {
    int pairs;
    std::vector<int> broughtBack;  // from 1, as the list numbers them
    std::string said;              // NAME for the folder and the pairs' stem
  } rows[] = {
      {1, {}, "tarvik: unsaved work was kept in NAME-1.tvk (tarvik --recover opens it)\n"},
      {3,
       {},
       "tarvik: unsaved work was kept in NAME-3.tvk (tarvik --recover opens it)\n"
       "tarvik: 2 more kept: tarvik --recover --list\n"},
      {3,
       {3},
       "tarvik: unsaved work was kept in NAME-2.tvk (tarvik --recover 2 opens it)\n"
       "tarvik: 1 more kept: tarvik --recover --list\n"},
      {3, {2, 3}, "tarvik: unsaved work was kept in NAME-1.tvk (tarvik --recover 1 opens it)\n"},
      {2, {1, 2}, ""},
  };
  for (const Row& row : rows) {
    fs::remove_all("state");
    ASSERT_EQ(host::window::MakeRecoveryFolder(Folder()), "");
    const std::string stem = Folder() + "/recovered-20261224T071503Z-77";
    for (int k = 1; k <= row.pairs; ++k) {
      const RecoveryPair pair{stem + "-" + std::to_string(k) + ".tvk", stem + "-" + std::to_string(k) + ".pal"};
      for (const std::string& path : {pair.image, pair.palette}) {
        std::ofstream(path) << "x";
        struct timespec times[2] = {{now - 100 + k, 0}, {now - 100 + k, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
      }
      if (std::ranges::find(row.broughtBack, k) != row.broughtBack.end()) host::window::MarkBroughtBack(pair);
    }
    ::testing::internal::CaptureStderr();
    host::window::AnnounceKeptWork(Folder());
    std::string said = ::testing::internal::GetCapturedStderr();
    for (std::size_t at; (at = said.find(stem)) != std::string::npos;) said.replace(at, stem.size(), "NAME");
    EXPECT_EQ(said, row.said) << row.pairs << " pairs, " << row.broughtBack.size() << " brought back";
  }
  host::window::ForgetTitle();  // the notice is this run's
}

TEST(RecoveryFolder, FollowsTheStateHomeOrElseHome) {
  const char* stateBefore = std::getenv("XDG_STATE_HOME");
  const char* homeBefore = std::getenv("HOME");
  std::string state = stateBefore ? stateBefore : "";
  std::string home = homeBefore ? homeBefore : "";
  setenv("XDG_STATE_HOME", "/state", 1);
  setenv("HOME", "/home/user", 1);
  EXPECT_EQ(host::window::RecoveryFolder(), "/state/tarvik");
  setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(host::window::RecoveryFolder(), "/home/user/.local/state/tarvik");
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(host::window::RecoveryFolder(), "/home/user/.local/state/tarvik");
  unsetenv("HOME");
  EXPECT_EQ(host::window::RecoveryFolder(), "");
  if (!state.empty()) setenv("XDG_STATE_HOME", state.c_str(), 1);
  if (!home.empty()) setenv("HOME", home.c_str(), 1);
}

TEST(TitleForImage, NamesTheImageAsTheEditorDoes) {
  testing_host::InstallTestHost();
  testing_host::EnterGraphicsMode();
  InstallWindowConsole();
  const screen::DisplayState before = screen::Display();
  struct Row {
    const char* typed;
    bool unsaved;
    std::string notices;
    const char* title;
  };
  const std::string kept = host::window::KeptWorkNotice("tarvik --recover");
  const std::string notKept = host::window::NotKeptNotice("/s/tarvik is writable by others");
  const Row rows[] = {
      {"", false, "", "Tarvik"},
      {"face", false, "", "FACE.TVK - Tarvik"},
      {"myimagefile", false, "", "MYIMAGEF.ILE - Tarvik"},
      {"icons\\face.pic", false, "", "ICONS\\FACE.PIC - Tarvik"},
      {"a+b", false, "", "Tarvik"},  // a name no command could have used
      {"face", true, "", "FACE.TVK * - Tarvik"},
      {"", true, "", "* - Tarvik"},
      {"", false, kept, "Tarvik - unsaved work kept: tarvik --recover"},
      {"", true, kept, "* - Tarvik - unsaved work kept: tarvik --recover"},
      {"face", true, kept, "FACE.TVK * - Tarvik - unsaved work kept: tarvik --recover"},
      {"", false, host::window::KeptWorkNotice("tarvik --recover 2"), "Tarvik - unsaved work kept: tarvik --recover 2"},
      {"face", true, notKept, "FACE.TVK * - Tarvik - unsaved work is not kept: /s/tarvik is writable by others"}};
  for (const Row& row : rows)
    EXPECT_EQ(host::window::TitleForImage(row.typed, row.unsaved, row.notices), row.title)
        << row.typed << ", unsaved " << row.unsaved << ", notices " << row.notices;
  EXPECT_EQ(screen::Display().picture, before.picture);
}

}  // namespace
