// `tarvik-replay --check`: a recorded script run again in a scratch copy of
// the folder, and each file it saved compared with the recording's notes.
#pragma once

#include <string_view>

#include "replay_host.h"

namespace host::replay {

// Runs the checked script in a copy of the current folder's files and writes
// what agreed and what differed to standard error. Returns 0 when every saved
// file and the end screen came out as recorded, 1 when one did not; throws
// ScriptFault as a replay does.
int RunCheck(std::string_view text, const ScriptSettings& settings, const ReplayOptions& options);

}  // namespace host::replay
