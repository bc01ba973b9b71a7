// A press on a grid cell with no window: one main-loop pass that fills the
// cell and rebuilds the 20 by 20 preview, set against the fill of that one
// 9 by 9 cell alone (goal: at most 15 times it).
#include <cstdint>

#include <benchmark/benchmark.h>

#include "best_time.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "mouse/mouse.h"
#include "none/none_host.h"
#include "screen/drawing/drawing.h"

namespace {

constexpr std::int16_t kOutline = 7;

void StartEditor() {
  none::InstallNoneHost();
  mouse::MouseReset();
  editor::RestartEditor();
}

// The n-th press walks the 400 cells, in a colour that alternates with each
// sweep, so every press repaints its cell.
void PressCell(int n) {
  none::NoneHost& host = none::CurrentNoneHost();
  editor::State().CurrentColour = (n / 400) % 2 == 0 ? 4.0f : 9.0f;
  const int i = n % 20, j = (n / 20) % 20;
  host.readings.push_back({.left = true, .right = false, .x = static_cast<std::int16_t>(15 + 10 * i),
                           .y = static_cast<std::int16_t>(20 + 10 * j)});
  editor::RunMainLoopPass();
}

void FillCell(int n) {
  screen::FloodFill(std::int16_t{15}, std::int16_t{20}, static_cast<std::int16_t>(n % 2 == 0 ? 4 : 9), kOutline);
}

void BM_PaintCellPass(benchmark::State& state) {
  StartEditor();
  int n = 0;
  for (auto _ : state) PressCell(n++);
}
BENCHMARK(BM_PaintCellPass);

void BM_ClickRatio(benchmark::State& state) {
  StartEditor();
  for (auto _ : state) {
    const double click = bench::BestBatchNanoseconds(200, 400, PressCell);
    const double fill = bench::BestBatchNanoseconds(200, 400, FillCell);
    state.counters["click_us"] = click / 1000;
    state.counters["click_per_cell_fill"] = click / fill;
  }
}
BENCHMARK(BM_ClickRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
