// A 1024 by 1024 picture brought to 20 by 20 (averaged in linear light, then
// mapped with diffusion), against a memcpy of its pixels, best times in one
// run (goal: the fit within 30 ms; the ratio says what that is on the machine).
#include <benchmark/benchmark.h>

#include <cstring>

#include "best_time.h"
#include "convert/formats/png_import.h"

namespace {

constexpr int kSide = 1024;

// A photo-like picture: smooth gradients with a little noise of its own.
convert::PngImage PhotoLike() {
  convert::PngImage picture;
  picture.width = picture.height = kSide;
  std::uint32_t noise = 12345;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const auto channel = [&](int base) { return static_cast<std::uint8_t>((base + (noise >> 28)) & 0xFF); };
      picture.pixels.push_back({channel(x / 4), channel(y / 4), channel((x + y) / 8), 255});
    }
  return picture;
}

void BM_FitRatio(benchmark::State& state) {
  const convert::PngImage picture = PhotoLike();
  std::vector<convert::Rgba> copy(picture.pixels.size());
  convert::ImportOptions options;
  options.fit = true;
  options.dither = convert::Dither::Diffusion;
  for ([[maybe_unused]] auto _ : state) {
    const double fit = bench::BestNanoseconds(30, [&](int) {
      benchmark::DoNotOptimize(
          convert::ImportPicture(picture, screen::kDefaultPalette, options, "the default palette"));
    });
    const double memcpy = bench::BestNanoseconds(30, [&](int) {
      std::memcpy(copy.data(), picture.pixels.data(), picture.pixels.size() * sizeof(convert::Rgba));
      benchmark::ClobberMemory();
    });
    state.counters["fit_ms"] = fit / 1e6;
    state.counters["memcpy_ms"] = memcpy / 1e6;
    state.counters["fit_per_memcpy"] = fit / memcpy;
  }
}
BENCHMARK(BM_FitRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
