// The run's work and whether it differs from what was last saved or loaded,
// as the window notes it between passes; and the copy the writer keeps of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "editor/editor_state.h"
#include "editor/layout.h"
#include "files/scratch_directory.h"
#include "screen/display/display.h"
#include "screen/drawing/drawing.h"
#include "support/test_host.h"
#include "window/kept_work/recovery.h"
#include "window/kept_work/unsaved_work.h"
#include "window/kept_work/work_keeper.h"

namespace {

namespace fs = std::filesystem;
using host::window::Work;

void PaintPreview(std::int16_t attribute) {
  screen::PlotPixel(static_cast<std::int16_t>(editor::kPreviewLeft + 3),
                    static_cast<std::int16_t>(editor::kPreviewTop + 4), attribute);
}

struct Noted {
  int calls = 0;
  Work work;
  bool differs = false;
};
Noted noted;
void Note(const Work& work, bool differs) {
  ++noted.calls;
  noted.work = work;
  noted.differs = differs;
}

class UnsavedWork : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_host::InstallTestHost();
    testing_host::EnterGraphicsMode();
    editor::State() = editor::EditorState{};
    editor::NoteRestart();  // the screen as it stands is the start's
    host::window::ForgetWork();
    host::window::SetWorkChangedAction(Note);
    noted = Noted{};
  }
  void TearDown() override { host::window::SetWorkChangedAction(nullptr); }
};

TEST_F(UnsavedWork, TheWorkIsWhatSaveWouldWriteAndTheColoursShown) {
  PaintPreview(9);
  screen::SetPaletteEntry(6, 6);
  Work work = editor::ShownWork();
  // The block's width in bits and its height, then the planes of each row:
  // attribute 9 (planes 0 and 3) at column 3 of row 4.
  EXPECT_EQ(work.image[0], 20 * 1);
  EXPECT_EQ(work.image[2], 20);
  const std::size_t row4 = 4 + 4 * 4 * 3;
  for (std::size_t plane = 0; plane < 4; ++plane)
    EXPECT_EQ(work.image[row4 + plane * 3], plane == 0 || plane == 3 ? 0x10 : 0) << plane;
  std::array<screen::ColourValue, screen::kAttributeCount> colours = screen::kDefaultPalette;
  colours[6] = 6;
  EXPECT_EQ(work.colours, colours);
}

// Nothing is noted before the first pass, on the text screen, or when
// nothing changed; the end notes the work as it stands.
TEST_F(UnsavedWork, NotesOnlyWhatChanged) {
  EXPECT_FALSE(host::window::NotedWorkDiffers());
  host::window::NoteWorkAtEnd();
  EXPECT_EQ(noted.calls, 0);
  EXPECT_FALSE(host::window::NotedWorkDiffers());
  host::window::NoteWorkAtPass();
  EXPECT_EQ(noted.calls, 1);
  screen::Display().changed = false;
  host::window::NoteWorkAtPass();
  EXPECT_EQ(noted.calls, 1);
  // A change a busy pass (one of a drag) may leave for later is still seen
  // by the next quiet one, though the display has been shown in between.
  PaintPreview(5);
  host::window::NoteWorkAtPass(false);
  screen::Display().changed = false;
  host::window::NoteWorkAtPass(true);
  EXPECT_TRUE(host::window::NotedWorkDiffers());
  EXPECT_EQ(noted.work, editor::ShownWork());
  PaintPreview(3);
  host::window::NoteWorkAtEnd();
  EXPECT_TRUE(host::window::NotedWorkDiffers());
  EXPECT_EQ(host::window::NotedWork(), editor::ShownWork());
}

// A save is noted at the next pass though the picture is the same: the work
// no longer differs, and whoever keeps a copy is told so.
TEST_F(UnsavedWork, ASaveIsNotedAsTheWorkNoLongerDiffering) {
  host::window::NoteWorkAtPass();
  PaintPreview(5);
  host::window::NoteWorkAtPass();
  ASSERT_TRUE(noted.differs);
  const int calls = noted.calls;
  editor::NoteImageSavedOrLoaded();
  screen::Display().changed = false;
  host::window::NoteWorkAtPass();
  EXPECT_EQ(noted.calls, calls + 1);
  EXPECT_FALSE(noted.differs);
  EXPECT_EQ(noted.work, editor::ShownWork());
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits up to five seconds for the condition.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

class WorkKeeper : public files_testing::ScratchDirectory {
 protected:
  std::string Folder() { return (fs::current_path() / "state" / "tarvik").string(); }
  static Work WorkOf(std::uint8_t byte, screen::ColourValue colour) {
    Work work;
    work.image.fill(byte);
    work.colours.fill(colour);
    return work;
  }
  // What a pair holding the work reads, written by the recovery's own writer
  // into a folder of its own.
  std::string Expected(const Work& work, bool image) {
    const std::string other = (fs::current_path() / "expected").string();
    host::window::RecoveryPair pair = *host::window::NewRecoveryPair(other, 0);
    host::window::WriteRecoveryPair(pair, work);
    std::string bytes = Contents(image ? pair.image : pair.palette);
    fs::remove_all(other);
    return bytes;
  }
};

TEST_F(WorkKeeper, KeepsTheNewestUnsavedWorkAndRemovesItOnceSaved) {
  host::window::StartKeepingWork(Folder());
  const Work first = WorkOf(1, 5), second = WorkOf(2, 7);
  host::window::OfferWork(first, true);
  std::optional<host::window::RecoveryPair> pair;
  ASSERT_TRUE(Eventually([&] { return (pair = host::window::NewestRecoveryPair(Folder())).has_value(); }));
  host::window::OfferWork(second, true);
  const std::string secondImage = Expected(second, true);
  EXPECT_TRUE(Eventually([&] { return Contents(pair->image) == secondImage; }));
  EXPECT_EQ(Contents(pair->palette), Expected(second, false));
  EXPECT_EQ(host::window::KeptPairs(Folder()).size(), 1u);
  host::window::OfferWork(second, false);  // saved
  EXPECT_TRUE(Eventually([&] { return fs::is_empty(Folder()); }));

  // The end writes the last work itself, under the run's one name.
  const Work last = WorkOf(3, 9);
  host::window::KeptWork kept = host::window::FinishKeepingWork(last, true);
  ASSERT_TRUE(kept.pair);
  EXPECT_EQ(kept.fault, "");
  EXPECT_EQ(Contents(kept.pair->image), Expected(last, true));
  EXPECT_EQ(Contents(kept.pair->palette), Expected(last, false));
}

TEST_F(WorkKeeper, ARunWithNothingUnsavedLeavesNothing) {
  host::window::StartKeepingWork(Folder());
  host::window::OfferWork(WorkOf(1, 1), true);
  host::window::KeptWork kept = host::window::FinishKeepingWork(WorkOf(1, 1), false);
  EXPECT_FALSE(kept.pair);
  EXPECT_EQ(kept.fault, "");
  EXPECT_TRUE(!fs::exists(Folder()) || fs::is_empty(Folder()));
  // Nor a run that never noted work.
  host::window::StartKeepingWork(Folder());
  EXPECT_FALSE(host::window::FinishKeepingWork(Work{}, false).pair);
  EXPECT_TRUE(!fs::exists(Folder()) || fs::is_empty(Folder()));
}

// Work NEW or a LOAD left stays as a pair of its own while the work goes on,
// and goes once its image and its palette have both been saved; work left
// again as it was kept needs no second pair.
TEST_F(WorkKeeper, WorkLeftBehindStaysUntilBothItsHalvesAreSaved) {
  host::window::StartKeepingWork(Folder());
  const Work left = WorkOf(1, 5), later = WorkOf(2, 7);
  host::window::OfferWork(left, true);
  host::window::LeaveWork(left, "NEW");
  host::window::OfferWork(WorkOf(0, 0), false);  // NEW's fresh start
  ASSERT_TRUE(Eventually([&] { return host::window::KeptPairs(Folder()).size() == 1; }));
  const host::window::RecoveryPair leftPair = host::window::KeptPairs(Folder())[0].files;
  EXPECT_EQ(Contents(leftPair.image), Expected(left, true));
  EXPECT_EQ(Contents(leftPair.palette), Expected(left, false));
  host::window::OfferWork(later, true);
  host::window::LeaveWork(later, "LOAD IMAGE");
  host::window::OfferWork(left, true);  // an undo brings back the first: it is kept already
  host::window::LeaveWork(left, "LOAD PALETTE");
  ASSERT_TRUE(Eventually([&] { return host::window::KeptPairs(Folder()).size() == 2; }));
  // A half saved is not enough; the other half of other work does not count.
  host::window::NoteSaved(left, true);
  host::window::NoteSaved(later, false);
  host::window::KeptWork kept = host::window::FinishKeepingWork(WorkOf(0, 0), false);
  EXPECT_FALSE(kept.pair);
  ASSERT_EQ(kept.left.size(), 2u);
  EXPECT_EQ(kept.left[0].files.image, leftPair.image);
  EXPECT_EQ(kept.left[0].leftBy, "NEW");
  EXPECT_EQ(kept.left[1].leftBy, "LOAD IMAGE");
  EXPECT_EQ(host::window::KeptPairs(Folder()).size(), 2u);

  // A later run saves what each holds.
  host::window::StartKeepingWork(Folder());
  host::window::LeaveWork(left, "NEW");
  host::window::NoteSaved(left, true);
  host::window::NoteSaved(left, false);
  kept = host::window::FinishKeepingWork(WorkOf(0, 0), false);
  EXPECT_TRUE(kept.left.empty());
  EXPECT_EQ(host::window::KeptPairs(Folder()).size(), 2u) << "the earlier run's pairs are not this run's";
}

// A pair brought back is marked so, and goes once the run has saved both its
// image and its palette, under any names; changed work saved is not it.
TEST_F(WorkKeeper, APairBroughtBackGoesOnceItsWorkIsSaved) {
  const Work kept = WorkOf(4, 9), changed = WorkOf(5, 9);
  ASSERT_EQ(host::window::MakeRecoveryFolder(Folder()), "");
  host::window::RecoveryPair pair = *host::window::NewRecoveryPair(Folder(), std::time(nullptr));
  ASSERT_TRUE(host::window::WriteRecoveryPair(pair, kept));
  host::window::StartKeepingWork(Folder(), pair);
  host::window::OfferWork(kept, false);  // the first pass: the pair as opened
  ASSERT_TRUE(Eventually([&] { return host::window::KeptPairs(Folder()).at(0).broughtBack; }));
  host::window::NoteSaved(changed, true);
  host::window::NoteSaved(kept, false);
  host::window::KeptWork end = host::window::FinishKeepingWork(kept, false);
  EXPECT_FALSE(end.pair);
  EXPECT_TRUE(end.left.empty()) << "it was not left by NEW or a LOAD";
  EXPECT_TRUE(fs::exists(pair.image)) << "only its palette was saved";
  host::window::StartKeepingWork(Folder(), pair);
  host::window::OfferWork(kept, false);
  host::window::NoteSaved(kept, false);
  host::window::NoteSaved(kept, true);
  host::window::FinishKeepingWork(kept, false);
  EXPECT_FALSE(fs::exists(pair.image) || fs::exists(pair.palette)) << "the saved pair stayed";
  EXPECT_TRUE(fs::is_empty(Folder())) << "its mark stayed";
}

// A folder refused keeps its reason for the run's end, however often the
// work was offered after.
TEST_F(WorkKeeper, ARefusedFoldersReasonReachesTheEnd) {
  fs::create_directories(Folder());
  chmod(Folder().c_str(), 0777);
  host::window::StartKeepingWork(Folder());
  host::window::OfferWork(WorkOf(1, 1), true);
  ASSERT_TRUE(Eventually([&] { return !host::window::KeepingFault().empty(); }));
  host::window::OfferWork(WorkOf(2, 1), true);
  host::window::LeaveWork(WorkOf(2, 1), "NEW");
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the writer tries again
  EXPECT_EQ(host::window::KeepingFault(), Folder() + " is writable by others");
  host::window::KeptWork kept = host::window::FinishKeepingWork(WorkOf(3, 1), true);
  EXPECT_FALSE(kept.pair);
  EXPECT_EQ(kept.fault, Folder() + " is writable by others");
  EXPECT_TRUE(fs::is_empty(Folder()));
  // Work NEW left, lost so, is said at the end though nothing else is unsaved.
  host::window::StartKeepingWork(Folder());
  host::window::LeaveWork(WorkOf(4, 1), "NEW");
  kept = host::window::FinishKeepingWork(WorkOf(0, 0), false);
  EXPECT_TRUE(kept.left.empty());
  EXPECT_EQ(kept.fault, Folder() + " is writable by others");
}

// A new pair removes those last written more than 30 days ago, and the
// pieces runs left while writing.
TEST_F(WorkKeeper, PairsOlderThanThirtyDaysAndLeftoversGoWhenANewOneIsKept) {
  ASSERT_EQ(host::window::MakeRecoveryFolder(Folder()), "");
  const std::time_t now = std::time(nullptr);
  constexpr std::time_t kDay = 24 * 60 * 60;
  struct Row {
    const char* stem;
    std::time_t age;
    bool stays;
  } rows[] = {{"recovered-20260101T000000Z-01", 31 * kDay, false},
              {"recovered-20260102T000000Z-01", 30 * kDay - 60, true},
              {"recovered-20260103T000000Z-01", 2 * kDay, true}};
  for (const Row& row : rows) {
    for (const char* extension : {".tvk", ".pal"}) {
      const std::string path = Folder() + "/" + row.stem + extension;
      std::ofstream(path) << "x";
      struct timespec times[2] = {{now - row.age, 0}, {now - row.age, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
  }
  const std::string leftover = Folder() + "/recovered-20260104T000000Z-01.pal.part";
  std::ofstream(leftover) << "x";
  struct timespec times[2] = {{now - kDay, 0}, {now - kDay, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, leftover.c_str(), times, 0), 0);
  host::window::StartKeepingWork(Folder());
  host::window::KeptWork kept = host::window::FinishKeepingWork(WorkOf(1, 1), true);
  ASSERT_TRUE(kept.pair);
  EXPECT_FALSE(fs::exists(leftover));
  for (const Row& row : rows) {
    EXPECT_EQ(fs::exists(Folder() + "/" + row.stem + ".tvk"), row.stays) << row.stem;
    EXPECT_EQ(fs::exists(Folder() + "/" + row.stem + ".pal"), row.stays) << row.stem;
  }
  std::vector<host::window::KeptPair> pairs = host::window::KeptPairs(Folder());
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs.back().files.image, kept.pair->image);  // the one written first first
  EXPECT_EQ(pairs.front().written, now - rows[1].age);
}

}  // namespace
