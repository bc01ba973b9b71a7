// Recovered icons: the pair kept at an error's end, in the editor's own file
// formats, and the newest pair found again; the window's title names the
// image as the editor does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/editor_state.h"
#include "editor/layout.h"
#include "files/scratch_directory.h"
#include "screen/display/display.h"
#include "screen/drawing/drawing.h"
#include "support/image_file_model.h"
#include "support/test_host.h"
#include "window/recovery.h"
#include "window/window_host.h"
#include "window/window_title.h"

namespace {

namespace fs = std::filesystem;
using host::window::KeepRecoveryPair;
using host::window::NewestRecoveryPair;
using host::window::RecoveryPair;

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

TEST_F(Recovery, KeepsThePreviewAndTheTableAsSaveWouldWriteThem) {
  testing_files::ImagePixels pixels{};
  pixels[0][0] = 9;
  pixels[3][2] = 15;
  pixels[19][19] = 4;
  for (std::size_t row = 0; row < 20; ++row)
    for (std::size_t column = 0; column < 20; ++column)
      screen::PlotPixel(static_cast<float>(editor::kPreviewLeft + column), static_cast<float>(editor::kPreviewTop + row),
                        static_cast<std::int16_t>(pixels[row][column]));
  auto& table = editor::State().PaletteTable;
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<float>(i);
  table[6] = 20;
  table[15] = 63;
  const screen::DisplayState before = screen::Display();

  std::optional<RecoveryPair> pair = KeepRecoveryPair(Folder(), kChristmasEve);
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->image, Folder() + "/recovered-20261224T071503Z-01.tvk");
  EXPECT_EQ(pair->palette, Folder() + "/recovered-20261224T071503Z-01.pal");
  EXPECT_EQ(Contents(pair->image), testing_files::ImageFileModel(pixels));
  EXPECT_EQ(Contents(pair->palette),
            "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n20\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n63\r\n");
  EXPECT_EQ(fs::status(Folder()).permissions() & fs::perms::all, fs::perms::owner_all);

  // Nothing reached the screen; a second pair of the same second gets a name
  // of its own.
  EXPECT_EQ(screen::Display().picture, before.picture);
  std::optional<RecoveryPair> second = KeepRecoveryPair(Folder(), kChristmasEve);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->image, Folder() + "/recovered-20261224T071503Z-02.tvk");
  EXPECT_EQ(NewestRecoveryPair(Folder())->image, second->image);
}

// The files' own errors are raised by the system's file code; none of its
// reports reaches the screen.
TEST_F(Recovery, AFileThatCannotBeWrittenKeepsNothingAndSaysNothing) {
  const screen::DisplayState before = screen::Display();
  std::ofstream("state") << "a file, not a folder";
  EXPECT_FALSE(KeepRecoveryPair(Folder(), kChristmasEve));
  // A folder no file can be made in, even by root: the file code raises.
  ASSERT_TRUE(fs::is_directory("/proc/self"));
  EXPECT_FALSE(KeepRecoveryPair("/proc/self", kChristmasEve));
  EXPECT_EQ(screen::Display().picture, before.picture);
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

TEST(RecoveryFolder, FollowsTheStateHomeOrElseHome) {
  std::string state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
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
    const char* title;
  } rows[] = {{"", "Tarvik"},
              {"face", "FACE.TVK - Tarvik"},
              {"myimagefile", "MYIMAGEF.ILE - Tarvik"},
              {"icons\\face.pic", "ICONS\\FACE.PIC - Tarvik"},
              {"a+b", "Tarvik"}};  // a name no command could have used
  for (const Row& row : rows) EXPECT_EQ(host::window::TitleForImage(row.typed), row.title) << row.typed;
  EXPECT_EQ(screen::Display().picture, before.picture);
}

}  // namespace
