/*
 * Measures the work on the screen against a baseline in the state record, of which an image or
 * palette save or load renews only its own half, while a restart renews both.
 */
#include "editor/last_save_or_load.h"

#include <algorithm>

#include "editor/editor_state.h"
#include "editor/layout.h"
#include "screen/drawing/block.h"

namespace editor {

Work ShownWork() {
  Work work;
  // Capturing into a copy leaves the state's own block buffer as it was.
  std::array<std::uint8_t, files::kBlockBufferBytes> block = State().BlockBuffer;
  screen::CaptureBlock(kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom, block);
  std::copy_n(block.begin(), work.image.size(), work.image.begin());
  work.colours = screen::Display().palette;
  return work;
}

namespace {
WorkListener workListener = nullptr;
}

bool DiffersFromLastSaveOrLoad(const Work& shown) { return !(shown == State().LastSaveOrLoad.work); }

bool DiffersFromLastSaveOrLoad() { return DiffersFromLastSaveOrLoad(ShownWork()); }

void NoteImageSavedOrLoaded() {
  EditorState& state = State();
  // The baseline's colours stay untouched, so a palette change not yet saved still counts as a
  // difference.
  state.LastSaveOrLoad.work.image = ShownWork().image;
  state.LastSaveOrLoad.imageName = state.ImageFileName;
}

void NotePaletteSavedOrLoaded() { State().LastSaveOrLoad.work.colours = screen::Display().palette; }

void NoteRestart() { State().LastSaveOrLoad = {ShownWork(), {}}; }

void SetWorkListener(WorkListener listener) { workListener = listener; }

void TellWork(WorkEvent event) {
  if (workListener != nullptr) workListener(event);
}

}  // namespace editor
