#include "unsaved_work.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "editor/editor_state.h"
#include "editor/hit_regions.h"
#include "editor/layout.h"
#include "screen/drawing/block.h"

namespace host::window {
namespace {

using Clock = std::chrono::steady_clock;
// While passes follow each other without a wait (a drag), the work is looked
// at no more often than this.
constexpr auto kBusyLookInterval = std::chrono::milliseconds(50);

struct Tracker {
  bool started = false;
  Work reference;  // what was last saved or loaded
  Work shown;      // as last noted
  bool differs = false;
  float latchAtPassStart = editor::kLatchClear;
  bool changeUnseen = false;  // the display changed since the work was last looked at
  Clock::time_point lastLook{};
  void (*changedAction)(const Work&, bool) = nullptr;
};

Tracker tracker;

// The command the last pass ran: a latched region runs when the pass starts
// with the latch clear and the left button down inside it. The pass ended,
// so the command finished (an error would have ended the run).
std::optional<editor::Region> CommandOfLastPass() {
  const editor::MouseSampleRecord& sample = editor::State().MouseSample;
  if (sample.left != -1 || tracker.latchAtPassStart != editor::kLatchClear) return std::nullopt;
  for (const editor::HitRegion& region : editor::kHitRegions)
    if (region.latched && editor::Contains(region, sample.x, sample.y)) return region.region;
  return std::nullopt;
}

}  // namespace

Work ShownWork() {
  Work work;
  std::array<std::uint8_t, files::kBlockBufferBytes> block = editor::State().BlockBuffer;
  screen::CaptureBlock(editor::kPreviewLeft, editor::kPreviewTop, editor::kPreviewRight, editor::kPreviewBottom,
                       block);
  std::copy_n(block.begin(), work.image.size(), work.image.begin());
  work.colours = screen::Display().palette;
  return work;
}

void NoteWorkAtPass(bool quiet) {
  // The editor's screen is the graphics mode; on the text screen (a start
  // without a mouse) there is no work to see yet.
  if (screen::Display().kind != screen::ScreenKind::Graphics) return;
  const bool first = !tracker.started;
  const std::optional<editor::Region> command = first ? std::nullopt : CommandOfLastPass();
  tracker.latchAtPassStart = editor::State().ClickLatch;
  if (screen::Display().changed) tracker.changeUnseen = true;
  if (!first && !command) {
    if (!tracker.changeUnseen) return;
    if (!quiet && Clock::now() - tracker.lastLook < kBusyLookInterval) return;
  }
  tracker.changeUnseen = false;
  tracker.lastLook = Clock::now();
  Work shown = ShownWork();
  if (first || command == editor::Region::New) {
    tracker.reference = shown;
  } else if (command == editor::Region::SaveImage || command == editor::Region::LoadImage) {
    tracker.reference.image = shown.image;
  } else if (command == editor::Region::SavePalette || command == editor::Region::LoadPalette) {
    tracker.reference.colours = shown.colours;
  }
  const bool differs = !(shown == tracker.reference);
  const bool changed = first || !(shown == tracker.shown) || differs != tracker.differs;
  tracker.started = true;
  tracker.shown = shown;
  tracker.differs = differs;
  if (changed && tracker.changedAction != nullptr) tracker.changedAction(shown, differs);
}

void NoteWorkAtEnd() {
  if (!tracker.started || screen::Display().kind != screen::ScreenKind::Graphics) return;
  tracker.shown = ShownWork();
  tracker.differs = !(tracker.shown == tracker.reference);
}

const Work& NotedWork() { return tracker.shown; }

bool WorkDiffersFromLastFile() { return tracker.differs; }

void SetWorkChangedAction(void (*action)(const Work& work, bool differs)) { tracker.changedAction = action; }

void ForgetWork() {
  void (*action)(const Work&, bool) = tracker.changedAction;
  tracker = Tracker{};
  tracker.changedAction = action;
}

}  // namespace host::window
