// When reading the mouse may wait for the next event instead of answering at
// once: the same rule for every platform that waits for events.
#pragma once

#include "host/host.h"

namespace host {

// The last two readings the editor was given.
struct MouseReadings {
  MouseReading last;
  MouseReading beforeLast;
  int count = 0;
};

bool SameReading(const MouseReading& a, const MouseReading& b);

// Once two passes in a row have had the same reading, another pass with it
// changes nothing, so the wait for the next event costs the editor nothing.
bool MayWait(const MouseReadings& readings, const MouseReading& current);

// Notes the reading given to the editor.
void NoteReading(MouseReadings& readings, const MouseReading& reading);

}  // namespace host
