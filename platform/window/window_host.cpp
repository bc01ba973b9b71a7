#include "window_host.h"

#include "bell.h"
#include "console.h"
#include "events.h"
#include "window.h"
#include "window_title.h"
#include "runtime/errors.h"

namespace host::window {
namespace {

struct Readings {
  MouseReading last;
  MouseReading beforeLast;
  int count = 0;
};

Readings readings;
void (*runEndingAction)(int endState) = nullptr;

bool Same(const MouseReading& a, const MouseReading& b) {
  return a.left == b.left && a.right == b.right && a.x == b.x && a.y == b.y;
}

void EndIfClosed() {
  if (Input().quitRequested) runtime::EndProgram();
}

bool MouseInstalled() { return true; }

// Once two passes in a row have had the same reading, another pass with it
// changes nothing, so the wait for the next event costs the editor nothing.
bool Settled() {
  return readings.count >= 2 && Same(readings.last, readings.beforeLast) && Same(Input().pointer, readings.last);
}

MouseReading ReadMouse() {
  EndIfClosed();
  ShowImageNameInTitle();
  PresentDisplay();
  bool wait = Settled();
  if (!wait) SDL_PumpEvents();
  SDL_Event event;
  // Events are taken until one changes the reading, so that every press and
  // release, however quick, is seen by a pass of its own.
  while (wait ? SDL_WaitEvent(&event) == 1 : NextQueuedEvent(event)) {
    if (TakeEvent(event) || Input().quitRequested) break;
    PresentDisplay();
  }
  EndIfClosed();
  readings.beforeLast = readings.last;
  readings.last = Input().pointer;
  ++readings.count;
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

const Host kWindowHost{MouseInstalled, ReadMouse, ShowPointer, WaitKey, KeyWaiting,
                       DiscardTypeAhead, ConsoleWrite, ConsoleIsScreen, Bell, RunEnding};

}  // namespace

const Host& WindowHost() { return kWindowHost; }

void SetRunEndingAction(void (*action)(int endState)) { runEndingAction = action; }

void ResetWindowHost() {
  readings = Readings{};
  Input() = InputState{};
}

}  // namespace host::window
