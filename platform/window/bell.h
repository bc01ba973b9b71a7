// The console bell: a short tone through the sound device, queued so that it
// never holds up the program. Silent when no sound device opens.
//
// The device is opened when the bell first rings and closed again after a
// quiet while, so that a window with nothing to ring keeps no sound thread
// waking up: a one-shot timer posts the bell's own event, and the event
// loop hands it back here.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace host::window {

// How long the device stays open after the last ring: a burst of refused
// keys rings without opening it again each time.
constexpr unsigned kBellQuietMilliseconds = 3000;

// The clock the quiet while is measured on, in milliseconds: SDL's ticks, or
// a test's own clock.
using BellClock = std::uint32_t (*)();

void OpenBell(unsigned quietMilliseconds = kBellQuietMilliseconds, BellClock clock = SDL_GetTicks);
void RingBell();
// True when the event is the bell's own; its device is closed if the bell
// has been quiet long enough.
bool TakeBellEvent(const SDL_Event& event);
void CloseBell();

// Whether the sound device is open now (for the tests).
bool BellDeviceOpen();

}  // namespace host::window
