// Undo and redo in the scripted host: each kind of step taken back and given
// again to the pixel, and long random runs against a model that replays only
// the steps still done, from the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/history.h"
#include "editor/last_save_or_load.h"
#include "editor/replay_fixture.h"
#include "editor/step_store.h"
#include "mouse/mouse.h"
#include "screen/display/display.h"
#include "support/image_file_model.h"
#include "support/test_host.h"

using namespace testing_editor;
using testing_layout::CellX;
using testing_layout::CellY;
using testing_layout::StripAttribute;
using testing_replay::Dump;
using testing_replay::ReadDump;
using testing_replay::ReadFileBytes;
using testing_replay::ReplayResult;
using testing_replay::RunScript;

namespace {

std::string SaveImageAs(const std::string& name) {
  return "type " + name + "\nkey Enter\n" + Click(kSaveImageX, kSaveImageY);
}
std::string LoadImageAs(const std::string& name) {
  return "type " + name + "\nkey Enter\n" + Click(kLoadImageX, kLoadImageY);
}
std::string SavePaletteAs(const std::string& name) {
  return "type " + name + "\nkey Enter\n" + Click(kSavePaletteX, kSavePaletteY);
}
std::string LoadPaletteAs(const std::string& name) {
  return "type " + name + "\nkey Enter\n" + Click(kLoadPaletteX, kLoadPaletteY);
}
std::string Increase() { return Click(kIncreaseX, kArrowY); }
std::string Decrease() { return Click(kDecreaseX, kArrowY); }
std::string Take(const std::string& name) { return "dump " + name + ".bin\nscreenshot " + name + ".png\n"; }

void ExpectSameTaken(const std::string& directory, const std::string& a, const std::string& b,
                     const std::string& what) {
  const Dump first = ReadDump(directory + "/" + a + ".bin"), second = ReadDump(directory + "/" + b + ".bin");
  EXPECT_TRUE(first.picture == second.picture) << what << ": the pictures of " << a << " and " << b << " differ";
  EXPECT_EQ(first.palette, second.palette) << what << ": " << a << " and " << b;
  EXPECT_EQ(first.border, second.border) << what;
  EXPECT_TRUE(ReadFileBytes(directory + "/" + a + ".png") == ReadFileBytes(directory + "/" + b + ".png"))
      << what << ": the screenshots of " << a << " and " << b << " differ";
}

// A 20 by 20 image with every attribute, 7 (the outline's, which no cell
// takes) among them.
testing_files::ImagePixels EveryAttribute() {
  testing_files::ImagePixels rows{};
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 20; ++i) rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = (i + j) % 16;
  return rows;
}

testing_files::ImagePixels AllOnes() {
  testing_files::ImagePixels rows{};
  for (auto& row : rows) row.fill(1);
  return rows;
}

void WriteImages(const std::string& directory) {
  testing_replay::WriteFileBytes(directory + "/EVERY.TVK", testing_files::ImageFileModel(EveryAttribute()));
  testing_replay::WriteFileBytes(directory + "/ONES.TVK", testing_files::ImageFileModel(AllOnes()));
}

struct StepCase {
  std::string name;
  std::string before;  // brings the editor to the state the step starts from
  std::string step;    // the step itself
  std::string next;    // presses whose outcome depends on the state before the step
};

}  // namespace

// After an undo the screen is the one before the step, after a redo the one
// after it; undone, the next presses give what a run that never made the step
// gives.
TEST(History, EachKindOfStepIsUndoneAndRedoneToThePixel) {
  const std::string paintRed = ClickStripBox(4) + ClickCell(3, 3);
  const std::string next = ClickCell(5, 6) + Increase() + ClickCell(3, 3);
  const std::vector<StepCase> cases = {
      {"paint", paintRed + ClickStripBox(2), ClickCell(3, 4), next},
      {"paint over a painted cell", paintRed + ClickStripBox(9), ClickCell(3, 3), next},
      {"drag over many cells", paintRed, "move 25 30\ndown\npass\nmove 95 30\npass\nmove 95 150\npass\nup\npass\n",
       next},
      {"strip pick", paintRed, ClickStripBox(12), next},
      {"palette step over 7", ClickStripBox(6) + ClickCell(0, 0), Increase(), Increase() + Decrease() + Decrease()},
      {"palette step down over 7", ClickStripBox(6) + Increase() + ClickCell(0, 0), Decrease(),
       Decrease() + Increase()},
      {"NEW", paintRed + Increase() + Increase(), Click(kNewX, kNewY), next},
      {"LOAD IMAGE", paintRed + SaveImageAs("a") + ClickStripBox(1) + ClickCell(9, 9), LoadImageAs("a"), next},
      {"LOAD PALETTE", ClickStripBox(3) + Increase() + SavePaletteAs("p") + Increase() + Increase(), LoadPaletteAs("p"),
       Increase() + ClickStripBox(5) + Decrease()},
      // The second load leaves pixels that cells of attribute 7 (from the
      // first) did not take; the paint brings the whole preview up to date;
      // undone, the next paint must do that again.
      {"paint after a load the grid does not follow", LoadImageAs("every") + LoadImageAs("ones") + ClickStripBox(2),
       ClickCell(0, 0), ClickStripBox(3) + ClickCell(4, 4)},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string directory = testing_replay::MakeScratchDirectory();
    WriteImages(directory);
    const std::string script = c.before + Take("before") + c.step + Take("after") + "undo\n" + Take("undone") +
                               "redo\n" + Take("redone") + "undo\n" + c.next + Take("next");
    ReplayResult run = RunScript(script, false, directory);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectSameTaken(directory, "before", "undone", c.name);
    ExpectSameTaken(directory, "after", "redone", c.name);
    const Dump before = ReadDump(directory + "/before.bin"), after = ReadDump(directory + "/after.bin");
    EXPECT_FALSE(before.picture == after.picture && before.palette == after.palette) << "the step changed nothing";

    const std::string never = testing_replay::MakeScratchDirectory();
    WriteImages(never);
    ReplayResult without = RunScript(c.before + c.next + Take("next"), false, never);
    ASSERT_EQ(without.exitCode, 0) << without.err;
    std::filesystem::copy_file(never + "/next.bin", directory + "/never.bin");
    std::filesystem::copy_file(never + "/next.png", directory + "/never.png");
    ExpectSameTaken(directory, "next", "never", c.name);
  }
}

TEST(History, APressThatChangesNothingIsNoStep) {
  // The second pick of the same box and a paint in the colour a cell has
  // change nothing: the undo takes back the paint before them.
  const std::string script = ClickStripBox(4) + ClickCell(1, 1) + Take("painted") + ClickCell(2, 2) + Take("two") +
                             ClickStripBox(4) + ClickCell(2, 2) + Click(600, 250) + "undo\n" + Take("one_undone");
  ReplayResult run = RunScript(script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectSameTaken(run.directory, "painted", "one_undone", "no step");
}

// A press that paints a cell in its own colour after a load changes nothing
// that is seen, though the preview is then known to follow the grid: the undo
// after it takes back the load.
TEST(History, APressThatOnlyRefreshesThePreviewIsNoStep) {
  const std::string directory = testing_replay::MakeScratchDirectory();
  WriteImages(directory);
  const std::string script = ClickStripBox(1) + ClickCell(5, 5) + Take("before_load") + LoadImageAs("ones") +
                             ClickCell(0, 0) + "undo\n" + Take("load_undone");
  ReplayResult run = RunScript(script, false, directory);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectSameTaken(directory, "before_load", "load_undone", "the undo after the press");
}

TEST(History, SavesAreNeverUndoneAndTheirFileStays) {
  const std::string script =
      ClickStripBox(4) + ClickCell(1, 1) + Take("painted") + SaveImageAs("kept") + "undo\n" + Take("undone");
  ReplayResult run = RunScript(script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The undo took back the paint, not the save, and the file holds the paint.
  testing_files::ImagePixels painted{};
  painted[1][1] = 4;
  EXPECT_EQ(ReadFileBytes(run.directory + "/KEPT.TVK"), testing_files::ImageFileModel(painted));
  const Dump undone = ReadDump(run.directory + "/undone.bin");
  EXPECT_TRUE(undone.picture == RunForDump(ClickStripBox(4) + "dump end.bin\n").picture);
}

TEST(History, ASavedPaletteIsNeverUndoneEither) {
  const std::string script = ClickStripBox(4) + Increase() + SavePaletteAs("kept") + "undo\n" + Take("undone");
  ReplayResult run = RunScript(script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The undo took back the colour step, not the save, and the file stays.
  EXPECT_TRUE(std::filesystem::exists(run.directory + "/KEPT"));
  EXPECT_EQ(ReadDump(run.directory + "/undone.bin").palette, RunForDump(ClickStripBox(4) + "dump end.bin\n").palette);
}

TEST(History, UndoAndRedoWithNothingToDoAndDuringAPressChangeNothing) {
  const std::string script = "undo\nredo\n" + Take("start") + ClickStripBox(4) + "move 25 30\ndown\npass\nundo\n" +
                             "move 35 30\npass\nup\npass\n" + Take("painted") + "redo\n" + Take("no_redo") +
                             "undo\nundo\nundo\n" + Take("all_undone");
  ReplayResult run = RunScript(script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectSameTaken(run.directory, "painted", "no_redo", "redo with nothing undone");
  ExpectSameTaken(run.directory, "start", "all_undone", "more undos than steps");
  const Dump painted = ReadDump(run.directory + "/painted.bin");
  // Cells (1, 1) and (2, 1), painted before and after the undo asked for during the drag.
  EXPECT_EQ(testing_picture::At(painted.picture, 227, 17), 4) << "the undo during the drag took back nothing";
  EXPECT_EQ(testing_picture::At(painted.picture, 228, 17), 4);
}

// Three steps undone, then a new one: none of the three comes back, and the
// undos after go back through the new step to the steps before the three.
TEST(History, ANewStepAfterUndosDropsEveryStepUndone) {
  const std::string script = ClickStripBox(4) + ClickCell(1, 1) + Take("one") + ClickCell(2, 2) + ClickCell(3, 3) +
                             ClickCell(4, 4) + "undo\nundo\nundo\n" + ClickCell(5, 5) + Take("new_step") +
                             "redo\nredo\nredo\n" + Take("no_redo") + "undo\n" + Take("new_undone");
  ReplayResult run = RunScript(script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectSameTaken(run.directory, "new_step", "no_redo", "redo after a new step");
  ExpectSameTaken(run.directory, "one", "new_undone", "the undo after the new step");
  const Dump d = ReadDump(run.directory + "/new_step.bin");
  for (int k : {2, 3, 4})
    EXPECT_EQ(testing_picture::At(d.picture, 226 + k, 16 + k), 0) << "cell " << k << " stays undone";
  EXPECT_EQ(testing_picture::At(d.picture, 231, 21), 4) << "the new step's cell";
}

TEST(History, AFailedLoadEndsTheRunBeforeAnyUndo) {
  ReplayResult run = RunScript(ClickStripBox(4) + ClickCell(1, 1) + LoadImageAs("missing") + "undo\n" + Take("never"));
  EXPECT_NE(run.out, "") << "the load's report";
  EXPECT_FALSE(std::filesystem::exists(run.directory + "/never.bin"));
}

namespace {

// What decides whether a press changes anything: the cells' colours, the
// current colour and the palette table.
struct EditorModel {
  std::array<int, 400> cells{};
  int colour = 0;
  std::array<int, 16> values{};
  EditorModel() {
    for (int i = 0; i < 16; ++i) values[static_cast<std::size_t>(i)] = i;
  }
};

// A random press of each kind, applied to the model: none when it would
// change nothing.
std::optional<std::string> PaintRandomCell(std::mt19937& random, EditorModel& model) {
  const int i = static_cast<int>(random() % 20), j = static_cast<int>(random() % 20);
  int& cell = model.cells[static_cast<std::size_t>(i * 20 + j)];
  if (cell == model.colour) return std::nullopt;
  cell = model.colour;
  return ClickCell(i, j);
}

std::optional<std::string> PickRandomColour(std::mt19937& random, EditorModel& model) {
  const int k = static_cast<int>(random() % 15);
  if (StripAttribute(k) == model.colour) return std::nullopt;
  model.colour = StripAttribute(k);
  return ClickStripBox(k);
}

// The value of the current colour one step up or down; 7 is stepped over.
std::optional<std::string> StepColourValue(bool up, EditorModel& model) {
  int& value = model.values[static_cast<std::size_t>(model.colour)];
  if (value == (up ? 63 : 0)) return std::nullopt;
  if (up) {
    value = value + 1 == 7 ? 8 : value + 1;
    return Increase();
  }
  value = value - 1 == 7 ? 6 : value - 1;
  return Decrease();
}

std::optional<std::string> StartNewPicture(EditorModel& model) {
  const bool painted = std::any_of(model.cells.begin(), model.cells.end(), [](int cell) { return cell != 0; });
  if (!painted) return std::nullopt;
  const int colour = model.colour;
  model = EditorModel{};
  model.colour = colour;
  return Click(kNewX, kNewY);
}

// One random press that surely changes something, applied to the model.
std::string RandomStep(std::mt19937& random, EditorModel& model) {
  for (;;) {
    const int kind = static_cast<int>(random() % 20);
    std::optional<std::string> step;
    if (kind < 10) {
      step = PaintRandomCell(random, model);
    } else if (kind < 14) {
      step = PickRandomColour(random, model);
    } else if (kind < 19) {
      step = StepColourValue(kind < 17, model);
    } else {
      step = StartNewPicture(model);
    }
    if (step) return *step;
  }
}

// The steps done and undone, each with the model after it, as the history
// must keep them.
struct ModelHistory {
  std::vector<std::pair<std::string, EditorModel>> done, undone;
  static void Move(std::vector<std::pair<std::string, EditorModel>>& from,
                   std::vector<std::pair<std::string, EditorModel>>& to) {
    if (from.empty()) return;
    to.push_back(from.back());
    from.pop_back();
  }
  void Undo() { Move(done, undone); }
  void Redo() { Move(undone, done); }
  std::string Step(std::mt19937& random) {
    EditorModel next = done.empty() ? EditorModel{} : done.back().second;
    std::string step = RandomStep(random, next);
    done.emplace_back(step, next);
    undone.clear();
    return step;
  }
  // The kept steps, which replayed alone make the same picture and palette.
  std::string Kept() const {
    std::string kept;
    for (const auto& [step, after] : done) kept += step;
    return kept;
  }
};

// Checks each checkpoint's dump of the run against the kept steps at that
// point replayed alone.
void ExpectCheckpointsAgree(const std::string& script, const std::vector<std::string>& modelScripts) {
  ReplayResult run = RunScript(script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (std::size_t k = 0; k < modelScripts.size(); ++k) {
    const Dump found = ReadDump(run.directory + "/at" + std::to_string(k) + ".bin");
    const Dump expected = RunForDump(modelScripts[k] + "dump end.bin\n");
    EXPECT_TRUE(found.picture == expected.picture) << "checkpoint " << k;
    EXPECT_EQ(found.palette, expected.palette) << "checkpoint " << k;
  }
}

}  // namespace

TEST(History, RandomStepsUndosAndRedosAgreeWithReplayingTheKeptSteps) {
  for (unsigned seed : {27u, 2700u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    ModelHistory history;
    std::string script;
    std::vector<std::string> modelScripts;  // the kept steps at each checkpoint
    for (int n = 0; n < 90; ++n) {
      const int what = static_cast<int>(random() % 10);
      if (what < 2) {
        script += "undo\n";
        history.Undo();
      } else if (what < 3) {
        script += "redo\n";
        history.Redo();
      } else {
        script += history.Step(random);
      }
      if (what < 3 || n % 6 == 0) {
        script += "dump at" + std::to_string(modelScripts.size()) + ".bin\n";
        modelScripts.push_back(history.Kept());
      }
    }
    ExpectCheckpointsAgree(script, modelScripts);
  }
}

namespace {

// The editor driven pass by pass on the test host, the history watching, so
// that what it says can be asked between passes as a title would.
struct Driven {
  Driven() {
    testing_host::InstallTestHost();
    mouse::MouseReset();
    editor::RestartEditor();
    editor::InstallHistory();
    Pass({false, false, 600, 250});
  }
  static void Pass(const host::MouseReading& reading) {
    testing_host::CurrentTestHost().readings.push_back(reading);
    editor::RunMainLoopPass();
  }
  // A press and a release, then a pass that takes nothing.
  static void Press(int x, int y, const std::string& typedAhead = "") {
    testing_host::TypeAhead(typedAhead);
    const auto px = static_cast<std::int16_t>(x), py = static_cast<std::int16_t>(y);
    Pass({true, false, px, py});
    Pass({false, false, px, py});
    Pass({false, false, 600, 250});
  }
};

enum class Do { PaintRed, PaintCell, Increase, SaveImage, SavePalette, New, LoadImage, Undo, Redo };

void Carry(Do what) {
  switch (what) {
    case Do::PaintRed:
      Driven::Press(testing_layout::StripX(4), testing_layout::kStripY);
      Driven::Press(CellX(1), CellY(1));
      break;
    case Do::PaintCell: Driven::Press(CellX(2), CellY(2)); break;
    case Do::Increase:
      Driven::Press(testing_layout::StripX(3), testing_layout::kStripY);
      Driven::Press(kIncreaseX, kArrowY);
      break;
    case Do::SaveImage: Driven::Press(kSaveImageX, kSaveImageY, "a\r"); break;
    case Do::SavePalette: Driven::Press(kSavePaletteX, kSavePaletteY, "p\r"); break;
    case Do::New:
      testing_host::CurrentTestHost().readings.push_back({true, false, kNewX, kNewY});
      while (editor::RunMainLoopPass()) {
      }
      editor::RestartEditor();
      Driven::Pass({false, false, kNewX, kNewY});
      Driven::Pass({false, false, 600, 250});
      break;
    case Do::LoadImage: Driven::Press(kLoadImageX, kLoadImageY, "a\r"); break;
    case Do::Undo: editor::UndoStep(); break;
    case Do::Redo: editor::RedoStep(); break;
  }
}

}  // namespace

namespace {

// Sweeps over the 400 cells, each sweep in its own colour after a strip pick:
// step t of sweep w is the pick when t is 0, else the paint of cell t - 1.
constexpr int kStepsASweep = 401;

int SweepAttribute(int sweep) { return StripAttribute(sweep % 2 == 0 ? 4 : 9); }

void CarrySweepStep(int step) {
  const int sweep = step / kStepsASweep, t = step % kStepsASweep;
  if (t == 0) {
    Driven::Press(testing_layout::StripX(sweep % 2 == 0 ? 4 : 9), testing_layout::kStripY);
  } else {
    const int cell = t - 1;
    Driven::Press(CellX(cell / 20), CellY(cell % 20));
  }
}

// The cells and the current colour after the first `steps` sweep steps.
struct SweepModel {
  std::array<int, 400> cells{};
  int colour = 0;
};

SweepModel SweptAfter(int steps) {
  SweepModel model;
  for (int step = 0; step < steps; ++step) {
    const int t = step % kStepsASweep;
    if (t == 0)
      model.colour = SweepAttribute(step / kStepsASweep);
    else
      model.cells[static_cast<std::size_t>(t - 1)] = model.colour;
  }
  return model;
}

void ExpectSwept(const SweepModel& model, const std::string& what) {
  screen::DisplayState& display = screen::Display();
  int wrong = 0;
  for (int cell = 0; cell < 400; ++cell) {
    const int i = cell / 20, j = cell % 20, expected = model.cells[static_cast<std::size_t>(cell)];
    if (screen::PixelAt(display, CellX(i), CellY(j)) != expected) ++wrong;
    if (screen::PixelAt(display, 226 + i, 16 + j) != expected) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << what << ": cells and preview pixels that differ from the model";
  EXPECT_EQ(editor::State().CurrentColour, static_cast<float>(model.colour)) << what;
}

}  // namespace

// Many times more steps than the budget holds: the oldest go, the rest stay
// within it; every step kept is undone, back to the state after the last one
// dropped, and redone again to the end.
TEST(History, PastItsBudgetManyTimesTheHistoryKeepsTheNewestStepsAndUndoesThemAll) {
  Driven driven;
  constexpr int kSweeps = 200;
  constexpr int kSteps = kSweeps * kStepsASweep;
  std::size_t largest = 0;
  for (int step = 0; step < kSteps; ++step) {
    CarrySweepStep(step);
    largest = std::max(largest, editor::HistoryBytes());
  }
  EXPECT_LE(largest, editor::kHistoryBudgetBytes);
  const auto kept = static_cast<int>(editor::HistorySteps());
  ASSERT_LT(kept * 5, kSteps) << "the run did not pass the budget many times over";
  EXPECT_GT(kept, static_cast<int>(editor::kHistoryBudgetBytes / 1024)) << "a paint step takes far less than 1 KB";
  ExpectSwept(SweptAfter(kSteps), "after the run");
  int undone = 0;
  while (editor::UndoStep()) ++undone;
  EXPECT_EQ(undone, kept);
  ExpectSwept(SweptAfter(kSteps - kept), "every step kept undone");
  int redone = 0;
  while (editor::RedoStep()) ++redone;
  EXPECT_EQ(redone, kept);
  ExpectSwept(SweptAfter(kSteps), "every step redone");
  // Half undone, across many of the history's blocks, then a new step (a
  // pick of black): the half goes, the rest undo back to where they did.
  for (int k = 0; k < kept / 2; ++k) ASSERT_TRUE(editor::UndoStep());
  Driven::Press(testing_layout::StripX(0), testing_layout::kStripY);
  EXPECT_FALSE(editor::RedoStep());
  EXPECT_EQ(static_cast<int>(editor::HistorySteps()), kept - kept / 2 + 1);
  SweepModel picked = SweptAfter(kSteps - kept / 2);
  picked.colour = 0;
  ExpectSwept(picked, "a new step after half undone");
  while (editor::UndoStep()) {
  }
  ExpectSwept(SweptAfter(kSteps - kept), "every step undone after the new one");
  EXPECT_LE(editor::HistoryBytes(), editor::kHistoryBudgetBytes);
}

// The newest steps are kept within 4 MB (4 << 20 bytes, the store's blocks
// counted whole), and once past it the history keeps as many as fit: it is
// short of the 4 MB by less than what the oldest block's going frees.
TEST(History, ItsBudgetIs4MBWhichItFillsToWithinABlock) {
  Driven driven;
  constexpr std::size_t kBudget = 4 << 20;
  std::size_t largest = 0, leastOnceFull = kBudget;
  bool full = false;
  for (int step = 0; step < 45 * kStepsASweep; ++step) {
    CarrySweepStep(step);
    largest = std::max(largest, editor::HistoryBytes());
    full = full || editor::HistorySteps() <= static_cast<std::size_t>(step);  // a step was dropped
    if (full) leastOnceFull = std::min(leastOnceFull, editor::HistoryBytes());
  }
  ASSERT_TRUE(full) << "the run never passed the budget";
  EXPECT_LE(largest, kBudget);
  EXPECT_GT(leastOnceFull, kBudget - 2 * editor::kStepBlockBytes);
}

// An undo or redo puts the grid and the preview back together: where the
// preview it puts back shows the grid, the next press refreshes only its own
// cell (as it would have before the step), and where it does not (a loaded
// cell of the outline attribute), the next press refreshes all.
TEST(History, AnUndoKnowsWhetherThePreviewItPutsBackFollowsTheGrid) {
  struct FollowCase {
    std::string name;
    std::vector<std::string> loads;  // images loaded first
    bool follows;
  };
  // The second load's cells where the first left the outline attribute take
  // no fill (as in the step cases above).
  const std::vector<FollowCase> cases = {
      {"the first press of a run", {}, true},
      {"a press after a load the grid follows", {"ones\r"}, true},
      {"a press after a load the grid does not follow", {"every\r", "ones\r"}, false},
  };
  const std::filesystem::path before = std::filesystem::current_path();
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string directory = testing_replay::MakeScratchDirectory();
    WriteImages(directory);
    std::filesystem::current_path(directory);
    Driven driven;
    for (const std::string& name : c.loads) Driven::Press(kLoadImageX, kLoadImageY, name);
    Driven::Press(testing_layout::StripX(3), testing_layout::kStripY);
    Driven::Press(CellX(4), CellY(5));
    ASSERT_TRUE(editor::State().PreviewFollowsGrid) << "a paint leaves the preview following the grid";
    ASSERT_TRUE(editor::UndoStep());
    EXPECT_EQ(editor::State().PreviewFollowsGrid, c.follows) << "after the undo";
    EXPECT_EQ(editor::PreviewShowsGrid(), c.follows) << "the preview put back";
    ASSERT_TRUE(editor::RedoStep());
    EXPECT_TRUE(editor::State().PreviewFollowsGrid) << "after the redo";
  }
  std::filesystem::current_path(before);
}

// The title's mark asks whether the work differs from the last save or load:
// an undo back to the saved state clears it, an undo past it sets it again.
TEST(History, TheWorkDiffersFromTheLastSaveOrLoadFollowsUndoAndRedo) {
  using enum Do;
  const std::vector<std::pair<std::vector<Do>, bool>> cases = {
      {{}, false},
      {{PaintRed}, true},
      {{PaintRed, Undo, Undo}, false},
      {{PaintRed, SaveImage}, false},
      {{PaintRed, SaveImage, Undo}, true},
      {{PaintRed, SaveImage, Undo, Redo}, false},
      {{PaintRed, SaveImage, PaintCell, Undo}, false},
      {{Increase}, true},
      {{Increase, SaveImage}, true},
      {{Increase, SavePalette}, false},
      // NEW starts afresh, as the start does; its undo puts back what the
      // last save or load had left, and so the mark that went with it.
      {{PaintRed, SaveImage, New}, false},
      {{PaintRed, SaveImage, New, PaintCell}, true},
      {{PaintRed, SaveImage, New, Undo}, false},
      {{PaintRed, New, Undo}, true},
      {{PaintRed, SaveImage, New, Undo, Redo}, false},
      {{PaintRed, SaveImage, New, LoadImage}, false},
      {{PaintRed, SaveImage, New, LoadImage, Undo}, false},
      {{PaintRed, SaveImage, PaintCell, LoadImage, Undo}, true},
  };
  const std::filesystem::path before = std::filesystem::current_path();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    std::filesystem::current_path(testing_replay::MakeScratchDirectory());
    Driven driven;
    for (Do what : cases[k].first) Carry(what);
    EXPECT_EQ(editor::DiffersFromLastSaveOrLoad(), cases[k].second) << "case " << k;
  }
  std::filesystem::current_path(before);
}
