// The copy of the run's unsaved work in the recovery folder, kept by a thread
// of its own so that no main-loop pass waits on the disk: the newest work is
// written at most about once a second, and the copy is removed again once the
// work no longer differs from what was last saved or loaded.
#pragma once

#include <optional>
#include <string>

#include "recovery.h"
#include "unsaved_work.h"

namespace host::window {

// Starts the writer for a run whose copies go to the folder (none when empty).
void StartKeepingWork(const std::string& folder);

// Hands the writer the work as it now stands; returns at once.
void OfferWork(const Work& work, bool differs);

// At the run's end: stops the writer, then keeps the work or removes the copy
// before returning. The pair that holds the work, when it differs and could
// be kept.
struct KeptWork {
  std::optional<RecoveryPair> pair;
  std::string fault;  // why unsaved work could not be kept; empty when it was or there was none
};
KeptWork FinishKeepingWork(const Work& work, bool differs);

}  // namespace host::window
