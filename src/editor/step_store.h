// Where the history keeps the bytes of its steps: one after the other in
// blocks of kStepBlockBytes (a larger step has a block of its own), so that
// keeping a step allocates nothing while its block has room, and a block is
// freed when the last step in it is dropped. Steps are kept and dropped in
// order: the oldest first from the front, the newest first from the back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>

namespace editor {

constexpr std::size_t kStepBlockBytes = 128 << 10;

// Where one step's bytes lie.
struct StoredPlace {
  std::size_t block = 0;  // counted from the first block the store ever had
  std::uint32_t start = 0;
  std::uint32_t size = 0;
};

struct StepStore {
  struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    std::size_t used = 0;
    std::size_t steps = 0;  // whose bytes lie in it
  };
  std::deque<Block> blocks;
  std::size_t freedBlocks = 0;  // blocks freed before blocks.front()
  std::size_t blockBytes = 0;   // the size of the blocks held
};

std::uint8_t* RoomInANewBlock(StepStore& store, std::size_t most);

// Room for at most `most` bytes of a new step, after every step kept; valid
// until the store next changes. Inline: every press asks.
inline std::uint8_t* RoomForStep(StepStore& store, std::size_t most) {
  if (store.blocks.empty()) return RoomInANewBlock(store, most);
  StepStore::Block& back = store.blocks.back();
  return back.size - back.used >= most ? back.bytes.get() + back.used : RoomInANewBlock(store, most);
}

// Keeps the first `size` bytes of that room as the newest step's.
inline StoredPlace KeepStepBytes(StepStore& store, std::size_t size) {
  StepStore::Block& back = store.blocks.back();
  const StoredPlace place{store.freedBlocks + store.blocks.size() - 1, static_cast<std::uint32_t>(back.used),
                          static_cast<std::uint32_t>(size)};
  back.used += size;
  ++back.steps;
  return place;
}

std::span<std::uint8_t> StoredBytes(StepStore& store, const StoredPlace& place);

// Drops the bytes of the oldest step kept, or of the newest.
void DropOldestBytes(StepStore& store, const StoredPlace& place);
void DropNewestBytes(StepStore& store, const StoredPlace& place);

}  // namespace editor
