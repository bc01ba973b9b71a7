#include "window_host.h"

#include "bell.h"
#include "console.h"
#include "editor/history.h"
#include "events.h"
#include "host/mouse_wait.h"
#include "kept_work/unsaved_work.h"
#include "runtime/errors.h"
#include "window.h"
#include "window_title.h"

namespace host::window {
namespace {

MouseReadings readings;
void (*runEndingAction)(int endState) = nullptr;

void EndIfClosed() {
  if (Input().quitRequested) runtime::EndProgram();
}

bool MouseInstalled() { return true; }

MouseReading ReadMouse() {
  EndIfClosed();
  bool wait = MayWait(readings, Input().pointer);
  NoteWorkAtPass(wait);  // before the display is shown: its change is what is noted
  ShowImageNameInTitle();
  PresentDisplay();
  if (!wait) SDL_PumpEvents();
  SDL_Event event;
  // Events are taken until one changes the reading, so that every press and
  // release, however quick, is seen by a pass of its own.
  Input().inMainLoop = true;
  while (wait ? SDL_WaitEvent(&event) == 1 : NextQueuedEvent(event)) {
    if (TakeEvent(event) || Input().quitRequested || !Input().historyRequests.empty()) break;
    PresentDisplay();
  }
  Input().inMainLoop = false;
  EndIfClosed();
  // Between passes: the screen shows the result at the next reading.
  for (const bool redo : Input().historyRequests) redo ? editor::RedoStep() : editor::UndoStep();
  Input().historyRequests.clear();
  NoteReading(readings, Input().pointer);
  return readings.last;
}

void ShowPointer(bool visible) { SetPointerVisible(visible); }

Key WaitKey() {
  FlushConsole();
  KeyboardState& keyboard = Input().keyboard;
  for (;;) {
    EndIfClosed();
    if (!keyboard.typeAhead.empty()) {
      Key key = keyboard.typeAhead.front();
      keyboard.typeAhead.pop_front();
      return key;
    }
    PresentDisplay();
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 1) TakeEvent(event);
  }
}

bool KeyWaiting() {
  TakeWaitingEvents();
  return !Input().keyboard.typeAhead.empty();
}

// Never ends the program itself: the end sequence calls it outside the place
// where an end is caught; a close request is acted on at the next wait.
void DiscardTypeAhead() {
  TakeWaitingEvents();
  Input().keyboard.typeAhead.clear();
}

void ConsoleWrite(std::uint8_t byte) { WriteConsoleByte(byte); }
bool ConsoleIsScreen() { return CurrentConsole() != ConsoleKind::Redirected; }
void Bell() { RingBell(); }

void RunEnding(int endState) {
  if (runEndingAction != nullptr) runEndingAction(endState);
}

const Host kWindowHost{MouseInstalled,   ReadMouse,    ShowPointer,     WaitKey, KeyWaiting,
                       DiscardTypeAhead, ConsoleWrite, ConsoleIsScreen, Bell,    RunEnding};

}  // namespace

const Host& WindowHost() { return kWindowHost; }

void SetRunEndingAction(void (*action)(int endState)) { runEndingAction = action; }

void ResetWindowHost() {
  readings = MouseReadings{};
  Input() = InputState{};
}

}  // namespace host::window
