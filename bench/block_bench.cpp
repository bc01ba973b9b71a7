// Capture and placement of the editor's 20 by 20 preview, as SAVE IMAGE and
// LOAD IMAGE do it.
#include <array>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "screen/display/display.h"
#include "screen/drawing/block.h"

namespace {

constexpr std::size_t kEditorBufferBytes = 1604;

void BM_CaptureAndPlacePreview(benchmark::State& state) {
  screen::SetGraphicsMode(screen::kGraphicsMode);
  auto& picture = screen::Display().picture;
  // Seven is coprime with 16, so any 16 neighbours within a run of 640 hold all 16 values; the i /
  // 640 term shifts each run by one, so index 0 gets 0 and index 640 gets 1.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<screen::Attribute>((i * 7 + i / 640) % 16);
  std::array<std::uint8_t, kEditorBufferBytes> buffer{};
  for ([[maybe_unused]] auto _ : state) {
    // Both corners are inclusive: 226 to 245 and 16 to 35 are 20 each.
    screen::CaptureBlock(std::int16_t{226}, std::int16_t{16}, std::int16_t{245}, std::int16_t{35}, buffer);
    screen::PlaceBlock(std::int16_t{226}, std::int16_t{16}, buffer, screen::BlockAction::Replace);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CaptureAndPlacePreview);

}  // namespace
