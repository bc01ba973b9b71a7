// A press on a grid cell with no window: one main-loop pass that fills the
// cell and brings the preview up to date, set against the fill of that one
// 9 by 9 cell alone (goal: at most 15 times it) and against a press on a
// place of no region, the pass's floor (goal: at most 2 times it).
#include <algorithm>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "best_time.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/history.h"
#include "mouse/mouse.h"
#include "none/none_host.h"
#include "replay/replay_host.h"
#include "replay/script.h"
#include "screen/drawing/drawing.h"

namespace {

constexpr std::int16_t kOutline = 7;

void StartEditor() {
  host::none::InstallNoneHost();
  mouse::MouseReset();
  editor::RestartEditor();
}

// The n-th press walks the 400 cells, in a colour that alternates with each
// sweep, so every press repaints its cell.
void PressCell(int n) {
  host::none::NoneHost& host = host::none::CurrentNoneHost();
  editor::State().CurrentColour = (n / 400) % 2 == 0 ? 4.0f : 9.0f;
  const int i = n % 20, j = (n / 20) % 20;
  host.readings.push_back({.left = true,
                           .right = false,
                           .x = static_cast<std::int16_t>(15 + 10 * i),
                           .y = static_cast<std::int16_t>(20 + 10 * j)});
  editor::RunMainLoopPass();
}

// Below the image grid and beside the strip: no region holds it.
void PressEmptyPlace(int) {
  host::none::CurrentNoneHost().readings.push_back({.left = true, .right = false, .x = 600, .y = 250});
  editor::RunMainLoopPass();
}

void FillCell(int n) {
  screen::FloodFill(std::int16_t{15}, std::int16_t{20}, static_cast<std::int16_t>(n % 2 == 0 ? 4 : 9), kOutline);
}

void BM_PaintCellPass(benchmark::State& state) {
  StartEditor();
  int n = 0;
  for ([[maybe_unused]] auto _ : state) PressCell(n++);
}
BENCHMARK(BM_PaintCellPass);

void BM_ClickRatio(benchmark::State& state) {
  StartEditor();
  for ([[maybe_unused]] auto _ : state) {
    const double click = bench::BestBatchNanoseconds(200, 400, PressCell);
    const double fill = bench::BestBatchNanoseconds(200, 400, FillCell);
    const double empty = bench::BestBatchNanoseconds(200, 400, PressEmptyPlace);
    state.counters["click_us"] = click / 1000;
    state.counters["click_per_cell_fill"] = click / fill;
    state.counters["click_per_empty_press"] = click / empty;
  }
}
BENCHMARK(BM_ClickRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// A paint press and its release, two passes, as a host with the history
// installed runs them against the same without it (goal: at most 1.3 times);
// the colour alternates with each sweep, so every press is a step. And the
// memory such steps keep: the bytes a step takes once the history holds as
// many as its budget allows.
void PressAndReleaseIn(int n, float colour) {
  host::none::NoneHost& host = host::none::CurrentNoneHost();
  editor::State().CurrentColour = colour;
  const auto x = static_cast<std::int16_t>(15 + 10 * (n % 20)),
             y = static_cast<std::int16_t>(20 + 10 * ((n / 20) % 20));
  host.readings.push_back({.left = true, .right = false, .x = x, .y = y});
  editor::RunMainLoopPass();
  host.readings.push_back({.left = false, .right = false, .x = x, .y = y});
  editor::RunMainLoopPass();
}

void PressAndRelease(int n) { PressAndReleaseIn(n, (n / 400) % 2 == 0 ? 4.0f : 9.0f); }

void BM_HistoryClickRatio(benchmark::State& state) {
  StartEditor();
  const host::Host plain = host::Current();
  for ([[maybe_unused]] auto _ : state) {
    double without = 1e300, with = 1e300;
    for (int round = 0; round < 5; ++round) {
      host::Install(plain);
      without = std::min(without, bench::BestBatchNanoseconds(100, 400, PressAndRelease));
      editor::InstallHistory();
      with = std::min(with, bench::BestBatchNanoseconds(100, 400, PressAndRelease));
    }
    host::Install(plain);
    editor::InstallHistory();
    constexpr int kPastTheBudget = 40000;
    for (int n = 0; n <= kPastTheBudget; ++n) PressAndRelease(n);  // the last step is settled at the next reading
    state.counters["press_us"] = without / 1000;
    state.counters["press_with_history_us"] = with / 1000;
    state.counters["history_per_plain"] = with / without;
    state.counters["steps_kept"] = static_cast<double>(editor::HistorySteps());
    state.counters["bytes_per_step"] =
        static_cast<double>(editor::HistoryBytes()) / static_cast<double>(editor::HistorySteps());
    host::Install(plain);
  }
}
BENCHMARK(BM_HistoryClickRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// A paint press undone and a new press, the history watching, against two
// plain presses (goal: at most 1.5 times); each press paints its cell anew.
// The editor starts afresh, as a run does: until its first press the preview
// is not known to follow the grid.
void UndoneThenPress(int n) {
  PressAndRelease(n);
  editor::UndoStep();
  PressAndRelease(n);
}

void TwoPresses(int n) {
  PressAndReleaseIn(n, 4.0f);
  PressAndReleaseIn(n, 9.0f);
}

void BM_HistoryUndoRatio(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state) {
    double without = 1e300, with = 1e300;
    for (int round = 0; round < 5; ++round) {
      StartEditor();
      without = std::min(without, bench::BestBatchNanoseconds(100, 400, TwoPresses));
      StartEditor();
      editor::InstallHistory();
      with = std::min(with, bench::BestBatchNanoseconds(100, 400, UndoneThenPress));
    }
    state.counters["two_presses_us"] = without / 1000;
    state.counters["undone_and_press_us"] = with / 1000;
    state.counters["undone_then_press_per_two_plain"] = with / without;
  }
}
BENCHMARK(BM_HistoryUndoRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same presses in the scripted host, where each is a press and a release
// read from the script: paint presses walking the grid (a strip box between
// sweeps alternates the colour, so every press repaints its cell) set against
// as many presses on the place of no region (goal: at most 2 times them).
constexpr int kScriptPresses = 50000;

std::string PressScript(bool paint) {
  std::string script;
  for (int n = 0; n < kScriptPresses; ++n) {
    if (paint && n % 400 == 0) script += (n / 400) % 2 == 0 ? "click 66 318\n" : "click 210 318\n";
    const int i = n % 20, j = (n / 20) % 20;
    script += paint ? "move " + std::to_string(15 + 10 * i) + " " + std::to_string(20 + 10 * j) + "\n"
                    : std::string("move 600 250\n");
    script += "down\npass\nup\npass\n";
  }
  return script;
}

void RunScript(const std::string& script) {
  const host::replay::ScriptSettings settings = host::replay::CheckScript(script);
  host::replay::RunReplay(script, settings, {});
}

void BM_ReplayPressRatio(benchmark::State& state) {
  const std::string paint = PressScript(true), empty = PressScript(false);
  for ([[maybe_unused]] auto _ : state) {
    const double start = bench::BestNanoseconds(3, [](int) { RunScript(""); });
    const double painted = bench::BestNanoseconds(3, [&](int) { RunScript(paint); }) - start;
    const double emptied = bench::BestNanoseconds(3, [&](int) { RunScript(empty); }) - start;
    state.counters["replay_press_us"] = painted / kScriptPresses / 1000;
    state.counters["replay_empty_press_us"] = emptied / kScriptPresses / 1000;
    state.counters["replay_press_per_empty_press"] = painted / emptied;
  }
}
BENCHMARK(BM_ReplayPressRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// Paint presses each of which is a step: the colour alternates between two
// that no cell has at the start, and with `undo`, each press is undone.
std::string StepScript(bool undo) {
  std::string script;
  for (int n = 0; n < kScriptPresses; ++n) {
    if (n % 400 == 0) script += (n / 400) % 2 == 0 ? "click strip 4\n" : "click strip 9\n";
    const int i = n % 20, j = (n / 20) % 20;
    script += "move " + std::to_string(15 + 10 * i) + " " + std::to_string(20 + 10 * j) + "\ndown\npass\nup\npass\n";
    if (undo) script += "undo\n";
  }
  return script;
}

// Those presses with the history watching against without it (goal: at most
// 1.3 times), and each followed by an undo against the plain presses.
void BM_ReplayHistoryRatio(benchmark::State& state) {
  const std::string paint = StepScript(false), undone = StepScript(true);
  const auto run = [](const std::string& script, bool history) {
    host::replay::ReplayOptions options;
    options.history = history;
    const host::replay::ScriptSettings settings = host::replay::CheckScript(script);
    return [&script, settings, options](int) { host::replay::RunReplay(script, settings, options); };
  };
  for ([[maybe_unused]] auto _ : state) {
    double without = 1e300, with = 1e300, withUndo = 1e300;
    for (int round = 0; round < 3; ++round) {
      without = std::min(without, bench::BestNanoseconds(1, run(paint, false)));
      with = std::min(with, bench::BestNanoseconds(1, run(paint, true)));
      withUndo = std::min(withUndo, bench::BestNanoseconds(1, run(undone, true)));
    }
    state.counters["replay_press_us"] = without / kScriptPresses / 1000;
    state.counters["replay_press_with_history_us"] = with / kScriptPresses / 1000;
    state.counters["replay_history_per_plain"] = with / without;
    state.counters["replay_undone_press_per_plain"] = withUndo / without;
  }
}
BENCHMARK(BM_ReplayHistoryRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
