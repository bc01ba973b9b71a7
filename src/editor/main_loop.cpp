#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/hit_regions.h"
#include "editor/last_save_or_load.h"
#include "mouse/mouse.h"
#include "runtime/errors.h"

namespace editor {

// Runs a region's handler; false when NEW abandons the pass for a restart.
static bool Dispatch(Region region) {
  switch (region) {
    case Region::PaletteStrip: SelectColour(); break;
    case Region::DecreaseArrow: DecreaseValue(); break;
    case Region::IncreaseArrow: IncreaseValue(); break;
    case Region::ImageGrid: PaintCell(); break;
    case Region::Exit: runtime::EndProgram();
    case Region::New:
      TellWork(WorkEvent::New);
      mouse::MouseHide();
      State().ClickLatch = kLatchSet;
      return false;
    case Region::SaveImage: SaveImage(); break;
    case Region::LoadImage: LoadImage(); break;
    case Region::SavePalette: SavePalette(); break;
    case Region::LoadPalette: LoadPalette(); break;
  }
  return true;
}

bool RunMainLoopPass() {
  EditorState& state = State();
  MouseSampleRecord& sample = state.MouseSample;
  mouse::MouseStatus(sample.left, sample.right, sample.x, sample.y);
  // Every region is tested on this one sample, in order; a handler's changes
  // (the latch, the current colour) are seen by the tests after it.
  for (const HitRegion& region : kHitRegions) {
    if (sample.left != -1 || !Contains(region, sample.x, sample.y)) continue;
    if (region.latched && state.ClickLatch != kLatchClear) continue;
    if (!Dispatch(region.region)) return false;
  }
  if (sample.left == 0 && state.ClickLatch == kLatchSet) state.ClickLatch = kLatchClear;
  return true;
}

}  // namespace editor
