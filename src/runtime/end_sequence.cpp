#include "host/host.h"
#include "runtime/errors.h"

namespace runtime {
namespace {

// A short busy pause before the key wait, so that a key still held from the
// failing action is not taken as the answer; it does not depend on the clock.
void PauseBriefly() {
  volatile unsigned count = 0;
  while (count < 100000) count = count + 1;
}

void AwaitKeyToReturn() {
  const host::Host& platform = host::Current();
  WriteToConsole("\r\nHit any key to return to system");
  PauseBriefly();
  platform.DiscardTypeAhead();
  try {
    platform.WaitKey();
  } catch (const ProgramEnd&) {
    // The keyboard has nothing more to give (a script that ran out): end anyway.
  }
  WriteToConsole("\r\n");
}

}  // namespace

// The open files are closed by the caller before this runs.
int FinishProgram(const ProgramEnd& end) {
  host::Current().RunEnding(end.endState);
  if (end.endState != 0 && host::Current().ConsoleIsScreen()) AwaitKeyToReturn();
  return 0;
}

}  // namespace runtime
