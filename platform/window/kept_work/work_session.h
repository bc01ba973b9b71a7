// The window program's care of unsaved work over a run: the copy kept while
// the work differs from what was last saved or loaded, the work NEW or a
// LOAD leaves behind, what the run's end leaves, and the notice at the next
// start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "recovery.h"

namespace host::window {

// Before the editor starts: the work is noted at each pass and kept in the
// folder (none when empty); the run's end keeps the last of it, or removes
// the copy when nothing is unsaved, and says on the standard error where
// work is kept. A run started with --recover names the pair it brings back.
void BeginKeepingWork(const std::string& recoveryFolder, const std::optional<RecoveryPair>& broughtBack = std::nullopt);

// The end state the run ended with (0 for EXIT or a close).
int RunEndState();

// At start: when the folder holds work never brought back, says so on the
// standard error and in the window's title, with the command that opens it.
void AnnounceKeptWork(const std::string& recoveryFolder);

// The command that opens the pair: "tarvik --recover" for the newest,
// "tarvik --recover N" for pair N of the list.
std::string RecoverCommand(const std::vector<KeptPair>& pairs, const std::string& image);

}  // namespace host::window
