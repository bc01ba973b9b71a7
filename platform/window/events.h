// The window's events taken in: the mouse as the driver would report it, the
// keys as type-ahead, the request to close the window.
#pragma once

#include <SDL_events.h>

#include "host/host.h"
#include "keyboard.h"

#include <vector>

namespace host::window {

struct InputState {
  MouseReading pointer;  // as of the last event taken in
  KeyboardState keyboard;
  bool quitRequested = false;  // the window was closed: the program ends as EXIT does
  // Ctrl-Z, Ctrl-Y and Ctrl-Shift-Z pressed in the main loop, where the
  // editor reads no key, are undo and redo instead of type-ahead.
  bool historyKeys = false;           // not with --no-undo
  bool inMainLoop = false;            // events are being taken for a mouse reading
  std::vector<bool> historyRequests;  // in order: true for a redo
};

InputState& Input();

// Takes one event in; true when it changed the mouse reading.
bool TakeEvent(const SDL_Event& event);

// The next event already in SDL's queue, if any; asks the system for none.
// (Unlike SDL_PollEvent, it does not stop short at the end of a poll cycle.)
bool NextQueuedEvent(SDL_Event& event);

// Fetches what the system has and takes in every event waiting.
void TakeWaitingEvents();

}  // namespace host::window
