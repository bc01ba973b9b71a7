// The copies of the run's unsaved work in the recovery folder, kept by a
// thread of its own so that no main-loop pass waits on the disk. The work as
// it goes on is written at most about once a second into the run's open
// pair, removed again once the work no longer differs from what was last
// saved or loaded. Work that NEW or a LOAD replaced while it differed stays
// as a pair of its own, as does a pair the run was started to bring back,
// until its image and its palette have both been saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recovery.h"
#include "unsaved_work.h"

namespace host::window {

// Starts the writer for a run whose copies go to the folder (none when
// empty); a run started with --recover names the pair it brings back, whose
// work is the first offered.
void StartKeepingWork(const std::string& folder, const std::optional<RecoveryPair>& broughtBack = std::nullopt);

// Hands the writer the work as it now stands; returns at once.
void OfferWork(const Work& work, bool differs);

// NEW or a LOAD ("NEW", "LOAD IMAGE", "LOAD PALETTE") is about to replace the
// work, which differs from what was last saved or loaded: it is kept as a
// pair of its own. Returns at once; the writer keeps it without waiting out
// its second.
void LeaveWork(const Work& work, std::string_view leftBy);

// A save has written the image or the palette of the work.
void NoteSaved(const Work& work, bool image);

// Why unsaved work cannot be kept (a refused folder, a failed write); empty
// while it can.
std::string KeepingFault();

// At the run's end: stops the writer, then keeps the work or removes the open
// pair before returning. What the run leaves kept: the pair that holds the
// work, when it differs; the pairs of work NEW or a LOAD left, still unsaved.
struct LeftPair {
  RecoveryPair files;
  std::string leftBy;
};
struct KeptWork {
  std::optional<RecoveryPair> pair;
  std::vector<LeftPair> left;
  std::string fault;  // why unsaved work could not be kept; empty when it was or there was none
};
KeptWork FinishKeepingWork(const Work& work, bool differs);

}  // namespace host::window
