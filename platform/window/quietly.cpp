/*
 * Runs an action between muting and unmuting the console, turning a ProgramEnd into a false
 * result.
 */
#include "quietly.h"

#include "console.h"
#include "runtime/errors.h"

namespace host::window {

bool RunQuietly(const std::function<void()>& action) {
  MuteConsole(true);
  bool done = true;
  try {
    action();
  } catch (const runtime::ProgramEnd&) {
    done = false;
  }
  MuteConsole(false);
  return done;
}

}  // namespace host::window
