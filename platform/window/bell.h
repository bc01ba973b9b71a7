// The console bell: a short tone through the sound device, queued so that it
// never holds up the program. Silent when no sound device opens.
#pragma once

namespace host::window {

void OpenBell();
void RingBell();
void CloseBell();

}  // namespace host::window
