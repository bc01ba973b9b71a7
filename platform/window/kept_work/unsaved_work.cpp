#include "unsaved_work.h"

#include <chrono>

#include "editor/editor_state.h"

namespace host::window {
namespace {

using Clock = std::chrono::steady_clock;
// While passes follow each other without a wait (a drag), the work is looked
// at no more often than this.
constexpr auto kBusyLookInterval = std::chrono::milliseconds(50);

struct Tracker {
  bool started = false;
  Work shown;  // as last noted
  bool differs = false;
  editor::LastSaveOrLoad reference;  // as last looked at
  bool changeUnseen = false;         // the display changed since the work was last looked at
  Clock::time_point lastLook{};
  void (*changedAction)(const Work&, bool) = nullptr;
};

Tracker tracker;

void Look() {
  tracker.changeUnseen = false;
  tracker.lastLook = Clock::now();
  tracker.reference = editor::State().LastSaveOrLoad;
  tracker.shown = editor::ShownWork();
  tracker.differs = editor::DiffersFromLastSaveOrLoad(tracker.shown);
}

}  // namespace

void NoteWorkAtPass(bool quiet) {
  // The editor's screen is the graphics mode; on the text screen (a start
  // without a mouse) there is no work to see yet.
  if (screen::Display().kind != screen::ScreenKind::Graphics) return;
  if (screen::Display().changed) tracker.changeUnseen = true;
  const bool first = !tracker.started;
  const bool savedOrLoaded = !(editor::State().LastSaveOrLoad == tracker.reference);
  if (!first && !savedOrLoaded) {
    if (!tracker.changeUnseen) return;
    if (!quiet && Clock::now() - tracker.lastLook < kBusyLookInterval) return;
  }
  const Work before = tracker.shown;
  const bool differedBefore = tracker.differs;
  Look();
  tracker.started = true;
  const bool changed = first || !(tracker.shown == before) || tracker.differs != differedBefore;
  if (changed && tracker.changedAction != nullptr) tracker.changedAction(tracker.shown, tracker.differs);
}

void NoteWorkAtEnd() {
  if (!tracker.started || screen::Display().kind != screen::ScreenKind::Graphics) return;
  Look();
}

const Work& NotedWork() { return tracker.shown; }

bool NotedWorkDiffers() { return tracker.differs; }

void SetWorkChangedAction(void (*action)(const Work& work, bool differs)) { tracker.changedAction = action; }

void ForgetWork() {
  void (*action)(const Work&, bool) = tracker.changedAction;
  tracker = Tracker{};
  tracker.changedAction = action;
}

}  // namespace host::window
