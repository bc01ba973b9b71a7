#include "editor/last_save_or_load.h"

#include <algorithm>

#include "editor/editor_state.h"
#include "editor/layout.h"
#include "screen/drawing/block.h"

namespace editor {

Work ShownWork() {
  Work work;
  std::array<std::uint8_t, files::kBlockBufferBytes> block = State().BlockBuffer;
  screen::CaptureBlock(kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom, block);
  std::copy_n(block.begin(), work.image.size(), work.image.begin());
  work.colours = screen::Display().palette;
  return work;
}

bool DiffersFromLastSaveOrLoad() { return !(ShownWork() == State().LastSaveOrLoad.work); }

void NoteImageSavedOrLoaded() {
  EditorState& state = State();
  state.LastSaveOrLoad.work.image = ShownWork().image;
  state.LastSaveOrLoad.imageName = state.ImageFileName;
}

void NotePaletteSavedOrLoaded() { State().LastSaveOrLoad.work.colours = screen::Display().palette; }

void NoteRestart() { State().LastSaveOrLoad = {ShownWork(), {}}; }

}  // namespace editor
