// Fills measured against two floors, writing every pixel once (memset of the
// picture) and reading and writing every pixel once in place (the least a
// fill of the whole picture can do, since it must read each pixel to find
// the edges), and against a plain pixel-by-pixel stack fill.
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "best_time.h"

#include "screen/display/display.h"
#include "screen/drawing/drawing.h"

namespace {

constexpr screen::Attribute kOutline = 7;  // absent from the empty picture
constexpr std::int16_t kSeedX = 320;
constexpr std::int16_t kSeedY = 175;

void EnterEmptyPicture() {
  screen::SetGraphicsMode(screen::kGraphicsMode);
  screen::Display().picture.fill(0);
}

// Every call repaints the whole picture: the paint alternates, so no pixel
// already has it.
screen::Attribute NextPaint(screen::Attribute paint) { return paint == 1 ? 2 : 1; }

void FillWhole(screen::Attribute paint) { screen::FloodFill(kSeedX, kSeedY, paint, std::int16_t{kOutline}); }

void MemsetWhole(screen::Attribute value) {
  std::memset(screen::Display().picture.data(), value, screen::kPixelCount);
  benchmark::ClobberMemory();
}

// One pass over the picture in place: each pixel read, and written back as
// the paint unless it is the border (a store of either, so that the pass
// runs as wide as the machine allows).
void ReadWriteWhole(screen::Attribute paint) {
  screen::Attribute* pixels = screen::Display().picture.data();
  for (std::size_t i = 0; i < screen::kPixelCount; ++i) pixels[i] = pixels[i] == kOutline ? kOutline : paint;
  benchmark::ClobberMemory();
}

// The plain way: one stack entry per pixel, four neighbours each.
struct PixelStackFill {
  std::vector<std::int32_t> stack;
  PixelStackFill() { stack.reserve(4 * screen::kPixelCount); }

  void Run(int seedX, int seedY, screen::Attribute paint, screen::Attribute border) {
    screen::Attribute* picture = screen::Display().picture.data();
    stack.clear();
    stack.push_back(seedY * screen::kPictureWidth + seedX);
    while (!stack.empty()) {
      const std::int32_t at = stack.back();
      stack.pop_back();
      screen::Attribute& pixel = picture[at];
      if (pixel == border || pixel == paint) continue;
      pixel = paint;
      const int x = at % screen::kPictureWidth;
      const int y = at / screen::kPictureWidth;
      if (x > 0) stack.push_back(at - 1);
      if (x < screen::kPictureWidth - 1) stack.push_back(at + 1);
      if (y > 0) stack.push_back(at - screen::kPictureWidth);
      if (y < screen::kPictureHeight - 1) stack.push_back(at + screen::kPictureWidth);
    }
    benchmark::ClobberMemory();
  }
};

void BM_FloodFillEmptyPicture(benchmark::State& state) {
  EnterEmptyPicture();
  screen::Attribute paint = 1;
  for ([[maybe_unused]] auto _ : state) {
    FillWhole(paint);
    paint = NextPaint(paint);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * screen::kPixelCount);
}
BENCHMARK(BM_FloodFillEmptyPicture);

void BM_MemsetPicture(benchmark::State& state) {
  EnterEmptyPicture();
  screen::Attribute value = 1;
  for ([[maybe_unused]] auto _ : state) {
    MemsetWhole(value);
    value = NextPaint(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * screen::kPixelCount);
}
BENCHMARK(BM_MemsetPicture);

void BM_PixelStackFillEmptyPicture(benchmark::State& state) {
  EnterEmptyPicture();
  PixelStackFill fill;
  screen::Attribute paint = 1;
  for ([[maybe_unused]] auto _ : state) {
    fill.Run(kSeedX, kSeedY, paint, kOutline);
    paint = NextPaint(paint);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * screen::kPixelCount);
}
BENCHMARK(BM_PixelStackFillEmptyPicture)->Unit(benchmark::kMicrosecond);

// One cell of the editor's grid: a 9 by 9 inside framed by the outline.
void BM_FloodFillGridCell(benchmark::State& state) {
  EnterEmptyPicture();
  screen::DrawBox(std::int16_t{10}, std::int16_t{15}, std::int16_t{20}, std::int16_t{25}, std::int16_t{kOutline});
  screen::Attribute paint = 1;
  for ([[maybe_unused]] auto _ : state) {
    screen::FloodFill(std::int16_t{15}, std::int16_t{20}, paint, std::int16_t{kOutline});
    paint = NextPaint(paint);
  }
}
BENCHMARK(BM_FloodFillGridCell);

// The ratios side by side: the fill against the read-and-write pass (goal:
// at most 1.5), against memset (beside it, no goal: memset only writes), and
// the pixel stack fill against the fill (goal: at least 10).
void BM_FillRatios(benchmark::State& state) {
  EnterEmptyPicture();
  PixelStackFill stackFill;
  for ([[maybe_unused]] auto _ : state) {
    const double fill = bench::BestNanoseconds(400, [](int i) { FillWhole(i % 2 == 0 ? 1 : 2); });
    const double memset = bench::BestNanoseconds(400, [](int i) { MemsetWhole(i % 2 == 0 ? 1 : 2); });
    const double readWrite = bench::BestNanoseconds(400, [](int i) { ReadWriteWhole(i % 2 == 0 ? 1 : 2); });
    const double stack =
        bench::BestNanoseconds(20, [&](int i) { stackFill.Run(kSeedX, kSeedY, i % 2 == 0 ? 1 : 2, kOutline); });
    state.counters["fill_us"] = fill / 1000;
    state.counters["memset_us"] = memset / 1000;
    state.counters["read_write_us"] = readWrite / 1000;
    state.counters["stack_fill_us"] = stack / 1000;
    state.counters["fill_per_read_write"] = fill / readWrite;
    state.counters["fill_per_memset"] = fill / memset;
    state.counters["stack_fill_per_fill"] = stack / fill;
  }
}
BENCHMARK(BM_FillRatios)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
