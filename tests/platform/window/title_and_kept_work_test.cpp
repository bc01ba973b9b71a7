// The window's title and the work it keeps, over the real editor on the test
// host: presses, saves, loads of the saved file and of another, NEW, undo
// and redo, each row from a fresh start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/history.h"
#include "editor/last_save_or_load.h"
#include "files/scratch_directory.h"
#include "mouse/mouse.h"
#include "support/image_file_model.h"
#include "support/layout_model.h"
#include "support/test_host.h"
#include "window/kept_work/recovery.h"
#include "window/kept_work/unsaved_work.h"
#include "window/kept_work/work_keeper.h"
#include "window/kept_work/work_session.h"
#include "window/window_host.h"
#include "window/window_title.h"

namespace {

using testing_layout::CellX;
using testing_layout::CellY;
using testing_layout::kStripY;
using testing_layout::StripX;

// Points inside the command words and the increase arrow.
constexpr int kNewX = 400, kNewY = 160;
constexpr int kSaveImageX = 420, kSaveImageY = 244;
constexpr int kLoadImageX = 420, kLoadImageY = 271;
constexpr int kSavePaletteX = 420, kSavePaletteY = 187;
constexpr int kLoadPaletteX = 420, kLoadPaletteY = 215;
constexpr int kIncreaseX = 498, kArrowY = 132;

// A pass as the window runs it: the work noted as the pass reads the mouse.
void Pass(bool left, int x, int y) {
  testing_host::CurrentTestHost().readings.push_back(
      {left, false, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
  host::window::NoteWorkAtPass();
  if (!editor::RunMainLoopPass()) editor::RestartEditor();
}

// A press and its release, then a pass away from every region.
void Press(int x, int y, const std::string& typed = "") {
  testing_host::TypeAhead(typed);
  Pass(true, x, y);
  Pass(false, x, y);
  Pass(false, 600, 60);
}

enum class Do { Paint, PaintMore, Step, SaveImage, SavePalette, LoadImage, LoadOther, LoadPalette, New, Undo, Redo };

void Carry(Do what) {
  switch (what) {
    case Do::Paint:
      Press(StripX(4), kStripY);
      Press(CellX(1), CellY(1));
      break;
    case Do::PaintMore: Press(CellX(5), CellY(6)); break;
    case Do::Step:
      Press(StripX(2), kStripY);
      Press(kIncreaseX, kArrowY);
      break;
    case Do::SaveImage: Press(kSaveImageX, kSaveImageY, "face\r"); break;
    case Do::SavePalette: Press(kSavePaletteX, kSavePaletteY, "face\r"); break;
    case Do::LoadImage: Press(kLoadImageX, kLoadImageY, "face\r"); break;
    case Do::LoadOther: Press(kLoadImageX, kLoadImageY, "other\r"); break;
    case Do::LoadPalette: Press(kLoadPaletteX, kLoadPaletteY, "face\r"); break;
    case Do::New: Press(kNewX, kNewY); break;
    case Do::Undo: editor::UndoStep(), Pass(false, 600, 60); break;
    case Do::Redo: editor::RedoStep(), Pass(false, 600, 60); break;
  }
}

struct Row {
  std::vector<Do> steps;
  const char* title;
  std::size_t kept;  // the pairs the run's end leaves kept
};

class TitleAndKeptWork : public files_testing::ScratchDirectory {
 protected:
  // A fresh start as the window program makes it, with or without the
  // history (--no-undo keeps it; a run without it must answer the same).
  void Start(bool history) {
    testing_host::InstallTestHost();
    mouse::MouseReset();
    editor::RestartEditor();
    if (history) editor::InstallHistory();
    std::filesystem::remove_all(Folder());
    host::window::BeginKeepingWork(Folder());
    Pass(false, 600, 60);
  }
  // The run's end, as the window's: what it leaves kept.
  std::size_t End() {
    editor::SetWorkListener(nullptr);
    host::window::NoteWorkAtEnd();
    host::window::FinishKeepingWork(host::window::NotedWork(), host::window::NotedWorkDiffers());
    return host::window::KeptPairs(Folder()).size();
  }
  static std::string Folder() { return (std::filesystem::current_path() / "state" / "tarvik").string(); }
  void TearDown() override {
    editor::SetWorkListener(nullptr);
    host::window::SetWorkChangedAction(nullptr);
    ScratchDirectory::TearDown();
  }
  void SetUp() override {
    ScratchDirectory::SetUp();
    testing_files::ImagePixels other{};
    other[7][7] = 12;
    std::ofstream("OTHER.TVK", std::ios::binary) << testing_files::ImageFileModel(other);
  }
};

TEST_F(TitleAndKeptWork, TheTitleNamesTheLastSaveOrLoadAndUnsavedWorkIsKept) {
  using enum Do;
  const Row rows[] = {
      {{}, "Tarvik", 0},
      {{Paint}, "* - Tarvik", 1},
      {{Paint, SaveImage}, "FACE.TVK - Tarvik", 0},
      {{Step, SaveImage}, "FACE.TVK * - Tarvik", 1},
      {{Step, SaveImage, SavePalette}, "FACE.TVK - Tarvik", 0},
      // A LOAD over unsaved work keeps it.
      {{Paint, SaveImage, PaintMore, LoadImage}, "FACE.TVK - Tarvik", 1},
      {{Step, SavePalette, Step, LoadPalette}, "Tarvik", 1},
      // A LOAD of another file names it, its picture unchanged.
      {{Paint, SaveImage, LoadOther}, "OTHER.TVK - Tarvik", 0},
      {{Paint, LoadOther}, "OTHER.TVK - Tarvik", 1},
      {{Paint, SaveImage, LoadOther, PaintMore}, "OTHER.TVK * - Tarvik", 1},
      // NEW names no file and marks nothing until something changes; the
      // work it replaced is kept.
      {{Paint, SaveImage, New}, "Tarvik", 0},
      {{Paint, New}, "Tarvik", 1},
      {{Paint, New, Paint, New}, "Tarvik", 1},  // the same work twice is one pair
      {{Paint, New, PaintMore, New}, "Tarvik", 2},
      {{Paint, SaveImage, New, PaintMore}, "* - Tarvik", 1},
      // Undo and redo: back to the last save or load clears the mark, away
      // from it sets it; the undo of a NEW or a LOAD brings back its name.
      {{Paint, SaveImage, Undo}, "FACE.TVK * - Tarvik", 1},
      {{Paint, SaveImage, Undo, Redo}, "FACE.TVK - Tarvik", 0},
      {{Paint, SaveImage, PaintMore, Undo}, "FACE.TVK - Tarvik", 0},
      {{Paint, SaveImage, New, Undo}, "FACE.TVK - Tarvik", 0},
      {{Paint, SaveImage, New, Undo, Redo}, "Tarvik", 0},
      {{Paint, New, Undo}, "* - Tarvik", 1},
      {{Paint, New, Undo, Redo}, "Tarvik", 1},
      {{Paint, New, Undo, SaveImage, SavePalette}, "FACE.TVK - Tarvik", 0},
      {{Paint, SaveImage, LoadOther, Undo}, "FACE.TVK - Tarvik", 0},
      {{Paint, SaveImage, PaintMore, LoadOther, Undo}, "FACE.TVK * - Tarvik", 1},
      {{Paint, SaveImage, PaintMore, LoadOther, Undo, Redo}, "OTHER.TVK - Tarvik", 1},
  };
  for (const Row& row : rows) {
    const bool undoes = std::ranges::any_of(row.steps, [](Do d) { return d == Do::Undo || d == Do::Redo; });
    for (bool history : {true, false}) {
      if (undoes && !history) continue;
      std::filesystem::remove("FACE.TVK");
      std::filesystem::remove("FACE");
      Start(history);
      for (Do what : row.steps) Carry(what);
      std::string what = "row " + std::to_string(&row - rows) + (history ? "" : " without the history");
      EXPECT_EQ(host::window::TitleNow(), row.title) << what;
      EXPECT_EQ(host::window::NotedWorkDiffers(), editor::DiffersFromLastSaveOrLoad()) << what;
      EXPECT_EQ(End(), row.kept) << what;
    }
  }
}

// The run's end names on the standard error each pair it leaves kept, in the
// order they were written: the work NEW or a LOAD left, by its command, then
// the unsaved work; each with the command that opens it, "tarvik --recover"
// for the newest, "tarvik --recover N" for pair N of the list.
TEST_F(TitleAndKeptWork, TheRunsEndNamesEachPairItKeepsAndWhatLeftIt) {
  using enum Do;
  struct EndRow {
    std::vector<Do> steps;
    std::vector<std::string> keptBy;  // of each pair in the list's order: the command that left it, or "" for the end
  };
  const EndRow rows[] = {
      {{Paint, SaveImage, SavePalette}, {}},
      {{Paint}, {""}},
      {{Paint, New}, {"NEW"}},
      {{Paint, LoadOther}, {"LOAD IMAGE"}},
      {{Step, SavePalette, Step, LoadPalette}, {"LOAD PALETTE"}},
      {{Paint, New, PaintMore, New, Step}, {"NEW", "NEW", ""}},
  };
  for (const EndRow& row : rows) {
    std::filesystem::remove("FACE.TVK");
    std::filesystem::remove("FACE");
    Start(true);
    for (Do what : row.steps) Carry(what);
    ::testing::internal::CaptureStderr();
    host::window::WindowHost().RunEnding(0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::vector<host::window::KeptPair> pairs = host::window::KeptPairs(Folder());
    const std::string what = "row " + std::to_string(&row - rows);
    ASSERT_EQ(pairs.size(), row.keptBy.size()) << what;
    std::string left, unsaved;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      const std::string command =
          k + 1 == pairs.size() ? "tarvik --recover" : "tarvik --recover " + std::to_string(k + 1);
      const std::string where =
          pairs[k].files.image + " with its palette " + pairs[k].files.palette + " (" + command + " opens it)\n";
      if (row.keptBy[k].empty())
        unsaved += "tarvik: unsaved work is kept in " + where;
      else
        left += "tarvik: the work " + row.keptBy[k] + " left is kept in " + where;
    }
    EXPECT_EQ(said, left + unsaved) << what;
  }
}

}  // namespace
