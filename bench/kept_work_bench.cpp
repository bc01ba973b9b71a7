// What the care of unsaved work adds to a main-loop pass: a press that paints
// a cell (no window), then the note of the work the window takes before the
// next pass, handed to the writer of the kept copy, set against the press
// alone. In a drag, where passes follow without a wait, the goal is at most
// 1.2 times it; a quiet pass (a single click, before the wait for the next
// event) looks at the work at once and costs more. The writer's disk work is
// on its own thread and not counted.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "best_time.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "mouse/mouse.h"
#include "none/none_host.h"
#include "window/kept_work/unsaved_work.h"
#include "window/kept_work/work_keeper.h"

namespace {

// The n-th press walks the 400 cells, in a colour that alternates with each
// sweep, so every press repaints its cell.
void PressCell(int n) {
  editor::State().CurrentColour = (n / 400) % 2 == 0 ? 4.0f : 9.0f;
  const int i = n % 20, j = (n / 20) % 20;
  host::none::CurrentNoneHost().readings.push_back({.left = true,
                                                    .right = false,
                                                    .x = static_cast<std::int16_t>(15 + 10 * i),
                                                    .y = static_cast<std::int16_t>(20 + 10 * j)});
  editor::RunMainLoopPass();
}

// As in a drag: the passes come without a wait between them.
void PressCellAndNote(int n) {
  PressCell(n);
  host::window::NoteWorkAtPass(false);
}

// As a single click: the pass before a wait looks at the work at once.
void PressCellAndNoteQuietly(int n) {
  PressCell(n);
  host::window::NoteWorkAtPass(true);
}

void BM_KeptWorkRatio(benchmark::State& state) {
  char folder[] = "/tmp/tarvik-kept-work-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  host::none::InstallNoneHost();
  mouse::MouseReset();
  editor::RestartEditor();
  host::window::ForgetWork();
  host::window::SetWorkChangedAction(host::window::OfferWork);
  host::window::StartKeepingWork(std::string(folder) + "/tarvik");
  host::window::NoteWorkAtPass();
  for ([[maybe_unused]] auto _ : state) {
    const double press = bench::BestBatchNanoseconds(200, 400, PressCell);
    const double noted = bench::BestBatchNanoseconds(200, 400, PressCellAndNote);
    const double quiet = bench::BestBatchNanoseconds(200, 400, PressCellAndNoteQuietly);
    state.counters["press_us"] = press / 1000;
    state.counters["noted_press_us"] = noted / 1000;
    state.counters["noted_per_press"] = noted / press;
    state.counters["quiet_noted_per_press"] = quiet / press;
  }
  host::window::FinishKeepingWork(host::window::Work{}, false);
  host::window::SetWorkChangedAction(nullptr);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_KeptWorkRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
