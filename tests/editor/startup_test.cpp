// The real start-up, through RunEditor on the test host, looked at the moment
// the editor first calls out: the pointer's first change and the first
// mouse reading. The run ends at that reading, as EXIT would end it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "files/text_file.h"
#include "runtime/errors.h"
#include "screen/display/display.h"
#include "support/layout_model.h"
#include "support/test_host.h"

namespace {

using testing_picture::Picture;

std::string TextRow(int row) {
  std::string text;
  for (int column = 0; column < 80; ++column)
    text += static_cast<char>(screen::Display().textCells[static_cast<std::size_t>((row - 1) * 80 + column)].code);
  return text;
}

struct Seen {
  bool pointerChanged = false;
  screen::ScreenKind kindAtFirstPointer = screen::ScreenKind::Graphics;
  std::string firstRowAtFirstPointer;
  bool read = false;
  screen::ScreenKind kindAtFirstReading = screen::ScreenKind::Text;
  Picture pictureAtFirstReading{};
  std::array<float, 16> tableAtFirstReading{};
};

Seen seen;
host::Host testHost;  // the test host's own table
host::Host lookingHost;
void (*duringFirstReading)() = nullptr;

void LookAtPointer(bool visible) {
  if (!seen.pointerChanged) {
    seen.pointerChanged = true;
    seen.kindAtFirstPointer = screen::Display().kind;
    seen.firstRowAtFirstPointer = TextRow(1);
  }
  testHost.ShowPointer(visible);
}

host::MouseReading LookAtReading() {
  if (!seen.read) {
    seen.read = true;
    seen.kindAtFirstReading = screen::Display().kind;
    seen.pictureAtFirstReading = screen::Display().picture;
    seen.tableAtFirstReading = editor::State().PaletteTable;
    if (duringFirstReading != nullptr) duringFirstReading();
  }
  return testHost.ReadMouse();
}

testing_host::TestHost& InstallLookingHost() {
  testing_host::TestHost& host = testing_host::InstallTestHost();
  seen = Seen{};
  duringFirstReading = nullptr;
  testHost = host::Current();
  lookingHost = testHost;
  lookingHost.ShowPointer = LookAtPointer;
  lookingHost.ReadMouse = LookAtReading;
  host::Install(lookingHost);
  return host;
}

void ExpectTheLayoutAtTheFirstReading(const std::string& name) {
  ASSERT_TRUE(seen.read) << name;
  EXPECT_EQ(seen.kindAtFirstReading, screen::ScreenKind::Graphics) << name;
  EXPECT_TRUE(testing_picture::PicturesEqual(testing_layout::StartupPicture(), seen.pictureAtFirstReading, name));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(seen.tableAtFirstReading[static_cast<std::size_t>(i)], i) << name;
}

TEST(StartUp, WithoutAMouseTheMessageStandsOnTheClearedTextScreenUntilTheLayout) {
  testing_host::TestHost& host = InstallLookingHost();
  host.mouseInstalled = false;
  screen::Display().textCells[500].code = 'Z';  // left over from before the program

  EXPECT_EQ(editor::RunEditor(), 0);

  ASSERT_TRUE(seen.pointerChanged);
  EXPECT_EQ(seen.kindAtFirstPointer, screen::ScreenKind::Text);
  EXPECT_EQ(seen.firstRowAtFirstPointer, "Mouse not found" + std::string(65, ' '));
  ExpectTheLayoutAtTheFirstReading("no mouse");
  EXPECT_EQ(editor::State().MouseRoutine.size(), 57u);
  EXPECT_EQ(screen::Display().kind, screen::ScreenKind::Text);  // given back at the end
}

TEST(StartUp, WithAMouseNothingIsPrintedAndThePointerShowsOverTheLayout) {
  testing_host::TestHost& host = InstallLookingHost();

  EXPECT_EQ(editor::RunEditor(), 0);

  EXPECT_EQ(seen.firstRowAtFirstPointer, std::string(80, ' '));  // the reset hides the pointer first
  ExpectTheLayoutAtTheFirstReading("mouse");
  EXPECT_TRUE(host.pointerVisible);
}

// An error on the console: the key that answers the question is awaited on
// the graphics screen the error left, and the text screen comes back after it.
TEST(RunEditor, EndingOnAnErrorAsksOnTheGraphicsScreenAndThenGivesTheTextScreenBack) {
  testing_host::TestHost& host = InstallLookingHost();
  host.consoleIsScreen = true;
  host.laterKeys.push_back(host::CharacterKey('k'));
  static screen::ScreenKind kindAtTheQuestion;
  kindAtTheQuestion = screen::ScreenKind::Text;
  lookingHost.WaitKey = [] {
    kindAtTheQuestion = screen::Display().kind;
    return testHost.WaitKey();
  };
  host::Install(lookingHost);
  duringFirstReading = [] { runtime::RaiseError(runtime::ErrorCode::FileNotFound); };

  EXPECT_EQ(editor::RunEditor(), 0);

  EXPECT_TRUE(host.laterKeys.empty()) << "the question took its key";
  EXPECT_EQ(kindAtTheQuestion, screen::ScreenKind::Graphics);
  EXPECT_EQ(screen::Display().kind, screen::ScreenKind::Text);
}

// A run left by something other than the program's own end, with a file
// open, closes the file; the next run in the same process starts clean.
TEST(RunEditor, ARunLeftByAnyExceptionClosesItsFilesAndTheNextRunStartsClean) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-run-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path scratch = pattern;
  static std::string path;
  path = (scratch / "HALF.PAL").string();

  InstallLookingHost();
  duringFirstReading = [] {
    files::OpenFileAtPath(path, 1, files::FileMode::Output);
    files::WriteNumberLine(1, 5);
    throw std::bad_alloc();
  };
  EXPECT_THROW(editor::RunEditor(), std::bad_alloc);
  EXPECT_EQ(screen::Display().kind, screen::ScreenKind::Text);
  EXPECT_TRUE(std::filesystem::is_empty(scratch)) << "the unfinished file was dropped";
  EXPECT_NO_THROW({
    files::OpenFileAtPath(path, 1, files::FileMode::Output);  // "File already open" if it were left
    files::CloseFile(1);
  });

  InstallLookingHost();
  EXPECT_EQ(editor::RunEditor(), 0);
  ExpectTheLayoutAtTheFirstReading("second run");
  std::filesystem::remove_all(scratch);
}

}  // namespace
