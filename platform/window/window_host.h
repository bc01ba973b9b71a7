// The window program's host: the editor runs in a window on the desktop.
#pragma once

#include "host/host.h"

namespace host::window {

// The table to install once the window is open.
const Host& WindowHost();

// What the program does as the run ends (the host's RunEnding), before the
// end's key wait; nothing unless set.
void SetRunEndingAction(void (*action)(int endState));

// Forgets the mouse readings of an earlier run (for benchmarks that run the
// editor's passes more than once).
void ResetWindowHost();

}  // namespace host::window
