// The window program's own use of the system's code (keeping the icon at the
// end, naming the window): a failure there must neither add to the console
// nor end the run.
#pragma once

#include <functional>

namespace host::window {

// Runs the action with the console muted; false when it raised an error.
bool RunQuietly(const std::function<void()>& action);

}  // namespace host::window
