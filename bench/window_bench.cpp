// The window's cost per frame: one main-loop pass on an input event, then the
// drawing and showing of what it changed; the counter frame_percent gives the
// share of a 60 Hz frame (16.7 ms). Under Xvfb (DISPLAY set) the window
// is a real X window; otherwise SDL's offscreen driver stands in.
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "best_time.h"

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "mouse/mouse.h"
#include "scaling/scaler.h"
#include "screen/display/display.h"
#include "window/presentation.h"
#include "window/window.h"
#include "window/window_host.h"

namespace {

constexpr double kFramesPerSecond = 60;

// Opens the window once and draws the editor's layout in it.
bool OpenEditorWindow() {
  static bool open = [] {
    if (std::getenv("DISPLAY") == nullptr) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!host::window::OpenWindow({.allowHeadless = true})) return false;
    host::Install(host::window::WindowHost());
    mouse::MouseReset();
    editor::RestartEditor();
    host::window::PresentDisplay();
    return true;
  }();
  return open;
}

// The share of a 60 Hz frame that one iteration takes, in per cent, from the
// wall-clock time of the whole loop.
struct FrameShare {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  void Count(benchmark::State& state) const {
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (state.iterations() == 0) return;
    state.counters["frame_percent"] =
        elapsed.count() / static_cast<double>(state.iterations()) * kFramesPerSecond * 100;
  }
};

// The benchmarks' second argument: the scale mode.
scaling::ScaleMode ModeOf(const benchmark::State& state) { return static_cast<scaling::ScaleMode>(state.range(1)); }

// Sizes the window to a whole multiple of 640 by 480, shows the picture in
// the mode and returns its area.
scaling::Area SizeWindow(int scale, scaling::ScaleMode mode) {
  host::window::SetScaleMode(mode);
  SDL_Window* window = host::window::ShownWindow();
  SDL_SetWindowSize(window, host::window::kShapeWidth * scale, host::window::kShapeHeight * scale);
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) {
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  host::window::ResetWindowHost();
  host::window::PresentDisplay();
  return scaling::ShownArea(mode, width, height);
}

void PushPressAt(const scaling::Area& area, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  event.button.x = area.x + (2 * x + 1) * area.w / (2 * screen::kPictureWidth);
  event.button.y = area.y + (2 * y + 1) * area.h / (2 * screen::kPictureHeight);
  SDL_PushEvent(&event);
}

// A press on the next grid cell (the button held, the pointer moved there),
// painted in a colour that differs from the one it has: the pass fills the
// cell and rebuilds the preview, and what changed is drawn and shown.
void BM_PaintPassAndPresent(benchmark::State& state) {
  if (!OpenEditorWindow()) {
    state.SkipWithError("no window could be opened");
    return;
  }
  scaling::Area area = SizeWindow(static_cast<int>(state.range(0)), ModeOf(state));
  int cell = 0;
  FrameShare share;
  for ([[maybe_unused]] auto _ : state) {
    editor::State().CurrentColour = (cell / 400) % 2 == 0 ? 4.0f : 9.0f;
    int i = cell % 20, j = (cell / 20) % 20;
    PushPressAt(area, 15 + 10 * i, 20 + 10 * j);
    editor::RunMainLoopPass();  // takes the press in and paints
    host::window::PresentDisplay();
    ++cell;
  }
  share.Count(state);
}
// The second argument is the scale mode: 0 sharp, 1 pixel-perfect, 2 nearest.
BENCHMARK(BM_PaintPassAndPresent)->ArgsProduct({{1, 2, 3}, {0, 2}})->UseRealTime()->Unit(benchmark::kMicrosecond);

// A new colour for the outline attribute, whose pixels reach every corner
// of the picture: the whole window is drawn again and shown. The worst frame
// the editor makes; NEW, a palette load, an exposed or resized window cost
// the same.
void BM_PaletteStepAndPresent(benchmark::State& state) {
  if (!OpenEditorWindow()) {
    state.SkipWithError("no window could be opened");
    return;
  }
  SizeWindow(static_cast<int>(state.range(0)), ModeOf(state));
  int value = 0;
  FrameShare share;
  for ([[maybe_unused]] auto _ : state) {
    value = value == 63 ? 0 : value + 1;
    screen::SetPaletteEntry(7, value);
    host::window::PresentDisplay();
  }
  screen::SetPaletteEntry(7, 7);
  share.Count(state);
}
BENCHMARK(BM_PaletteStepAndPresent)->ArgsProduct({{1, 2, 3}, {0, 2}})->UseRealTime()->Unit(benchmark::kMicrosecond);

// The thread's own processor time, in nanoseconds: what the editor spends,
// apart from the X server's share of showing a frame.
double ThreadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The palette step against two floors of a frame of that size, measured in
// the same run:
// - in plain memory: writing it once (memset) and copying it once (memcpy),
//   as drawing and showing do at the least; step_per_floor (goal 1.5) and,
//   for the editor's own processor time, client_per_memset (goal 2);
// - in the window: writing the window's surface once and showing it, with
//   nothing computed; step_per_bare_frame, and client_per_surface_memset for
//   the writing alone right after a frame was shown (the X server has just
//   read those lines, so the first write to each is dearer than in plain
//   memory).
// Medians of 31, so the machine's load counts little.
void BM_PaletteStepRatios(benchmark::State& state) {
  if (!OpenEditorWindow()) {
    state.SkipWithError("no window could be opened");
    return;
  }
  const scaling::Area area = SizeWindow(static_cast<int>(state.range(0)), ModeOf(state));
  SDL_Window* window = host::window::ShownWindow();
  const std::size_t frameBytes = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h) * 4;
  std::vector<unsigned char> frame(frameBytes, 1), copy(frameBytes, 2);
  int value = 0;
  auto step = [&](int) {
    value = value == 63 ? 0 : value + 1;
    screen::SetPaletteEntry(7, value);
    host::window::PresentDisplay();
  };
  auto floor = [&](int i) {
    std::memset(frame.data(), i & 0xFF, frameBytes);
    std::memcpy(copy.data(), frame.data(), frameBytes);
    benchmark::ClobberMemory();
  };
  auto memsetOnly = [&](int i) {
    std::memset(frame.data(), i & 0xFF, frameBytes);
    benchmark::ClobberMemory();
  };
  auto writeSurface = [&](int i) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::memset(surface->pixels, i & 0xFF,
                static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h));
    benchmark::ClobberMemory();
  };
  auto bareFrame = [&](int i) {
    writeSurface(i);
    SDL_UpdateWindowSurface(window);
  };
  for ([[maybe_unused]] auto _ : state) {
    const double stepNs = bench::MedianNanoseconds(31, step);
    const double clientNs = bench::MedianNanoseconds(31, step, ThreadCpuNanoseconds);
    const double floorNs = bench::MedianNanoseconds(31, floor);
    const double memsetNs = bench::MedianNanoseconds(31, memsetOnly);
    const double bareFrameNs = bench::MedianNanoseconds(31, bareFrame);
    std::vector<double> surfaceWrites;
    for (int i = 0; i < 31; ++i) {
      SDL_UpdateWindowSurface(window);
      surfaceWrites.push_back(bench::MedianNanoseconds(1, writeSurface, ThreadCpuNanoseconds));
    }
    std::nth_element(surfaceWrites.begin(), surfaceWrites.begin() + 15, surfaceWrites.end());
    state.counters["window_width"] = area.w;
    state.counters["step_us"] = stepNs / 1000;
    state.counters["step_per_floor"] = stepNs / floorNs;
    state.counters["client_per_memset"] = clientNs / memsetNs;
    state.counters["step_per_bare_frame"] = stepNs / bareFrameNs;
    state.counters["client_per_surface_memset"] = clientNs / surfaceWrites[15];
  }
  screen::SetPaletteEntry(7, 7);
  host::window::RequestRedraw();
  host::window::PresentDisplay();
}
// The drawing of the whole window alone, into a canvas in plain memory,
// against a memset and a memcpy of that canvas: what the scaler costs,
// without the X server (goal 2 for the memset).
void BM_DrawWholeWindowRatio(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const int width = host::window::kShapeWidth * scale, height = host::window::kShapeHeight * scale;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      copy(pixels.size());
  const scaling::Canvas canvas{pixels.data(), width, width, height};
  const scaling::Scaler scaler = scaling::ScalerFor(ModeOf(state), scaling::ShownArea(ModeOf(state), width, height));
  std::vector<screen::Attribute> picture(screen::kPixelCount);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<screen::Attribute>((i * 7 + i / 640) % 16);
  std::array<std::uint32_t, screen::kAttributeCount> colours{};
  auto draw = [&](int i) {
    for (std::size_t a = 0; a < colours.size(); ++a) colours[a] = static_cast<std::uint32_t>(a * 0x010101 + i);
    scaling::DrawRegion(canvas, scaler,
                        std::span<const screen::Attribute, screen::kPixelCount>(picture.data(), screen::kPixelCount),
                        colours, scaling::Region{});
    benchmark::ClobberMemory();
  };
  auto memsetOnly = [&](int i) {
    std::memset(pixels.data(), i & 0xFF, pixels.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  };
  auto memcpyOnly = [&](int i) {
    pixels[0] = static_cast<std::uint32_t>(i);
    std::memcpy(copy.data(), pixels.data(), pixels.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  };
  for ([[maybe_unused]] auto _ : state) {
    const double drawNs = bench::MedianNanoseconds(31, draw);
    const double memsetNs = bench::MedianNanoseconds(31, memsetOnly);
    const double memcpyNs = bench::MedianNanoseconds(31, memcpyOnly);
    state.counters["window_width"] = width;
    state.counters["draw_us"] = drawNs / 1000;
    state.counters["draw_per_memset"] = drawNs / memsetNs;
    state.counters["draw_per_memcpy"] = drawNs / memcpyNs;
  }
}
BENCHMARK(BM_DrawWholeWindowRatio)->ArgsProduct({{1, 3}, {0, 1, 2}})->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PaletteStepRatios)->ArgsProduct({{1, 3}, {0, 2}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
