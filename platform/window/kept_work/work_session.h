// The window program's care of unsaved work over a run: the copy kept while
// the work differs from what was last saved or loaded, what the run's end
// leaves, and the notice at the next start.
#pragma once

#include <string>

namespace host::window {

// Before the editor starts: the work is noted at each pass and kept in the
// folder (none when empty); the run's end keeps the last of it, or removes
// the copy when nothing is unsaved, and says on the standard error where it
// is kept.
void BeginKeepingWork(const std::string& recoveryFolder);

// The end state the run ended with (0 for EXIT or a close).
int RunEndState();

// At start: when the folder holds kept work, says so on the standard error
// and in the window's title.
void AnnounceKeptWork(const std::string& recoveryFolder);

}  // namespace host::window
