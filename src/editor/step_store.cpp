#include "editor/step_store.h"

#include <algorithm>

namespace editor {
namespace {

StepStore::Block& BlockOf(StepStore& store, const StoredPlace& place) {
  return store.blocks[place.block - store.freedBlocks];
}

void FreeFront(StepStore& store) {
  store.blockBytes -= store.blocks.front().size;
  store.blocks.pop_front();
  ++store.freedBlocks;
}

void FreeBack(StepStore& store) {
  store.blockBytes -= store.blocks.back().size;
  store.blocks.pop_back();
}

}  // namespace

std::uint8_t* RoomInANewBlock(StepStore& store, std::size_t most) {
  // A block left empty by dropped steps (only ever the one block) is too small.
  if (!store.blocks.empty() && store.blocks.back().steps == 0) FreeBack(store);
  StepStore::Block block;
  block.size = std::max(kStepBlockBytes, most);
  block.bytes.reset(new std::uint8_t[block.size]);
  store.blockBytes += block.size;
  store.blocks.push_back(std::move(block));
  return store.blocks.back().bytes.get();
}

std::span<std::uint8_t> StoredBytes(StepStore& store, const StoredPlace& place) {
  return {BlockOf(store, place).bytes.get() + place.start, place.size};
}

void DropOldestBytes(StepStore& store, const StoredPlace& place) {
  StepStore::Block& block = BlockOf(store, place);
  if (--block.steps != 0) return;
  if (store.blocks.size() > 1)
    FreeFront(store);
  else
    block.used = 0;
}

// The blocks it leaves empty at the back go: every block but a lone one holds
// a step.
void DropNewestBytes(StepStore& store, const StoredPlace& place) {
  StepStore::Block& block = BlockOf(store, place);
  --block.steps;
  block.used = place.start;
  while (store.blocks.size() > 1 && store.blocks.back().steps == 0) FreeBack(store);
}

}  // namespace editor
