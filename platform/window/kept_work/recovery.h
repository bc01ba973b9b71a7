// Recovered icons. While the work of a run differs from what was last saved
// or loaded, the window program keeps a copy of it, the image and the palette
// in the editor's own two file formats, in a folder of the user's state; a
// later start can open them again.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "unsaved_work.h"

namespace host::window {

// $XDG_STATE_HOME/tarvik, by default ~/.local/state/tarvik; empty when
// neither is known.
std::string RecoveryFolder();

// Makes the folder, and each parent it lacks, private to the user (0700), and
// checks that an existing one is the user's own: a folder that is a symbolic
// link, is owned by someone else or may be written by group or others is not
// used, since what is kept or found there could be another's. Returns why the
// folder cannot be used ("... is writable by others"), or empty.
std::string MakeRecoveryFolder(const std::string& folder);

// An image file and the palette file kept with it.
struct RecoveryPair {
  std::string image;
  std::string palette;
};

// A pair kept for a run, under a name made from the time (UTC) of the run's
// first copy, a counter telling apart the pairs of one second: none when the
// folder is not one MakeRecoveryFolder would use (it is made so first) or
// every name of the second is taken.
std::optional<RecoveryPair> NewRecoveryPair(const std::string& folder, std::time_t now);

// Writes the work as SAVE IMAGE and SAVE PALETTE would save it (the palette
// holds the colours shown), each file under a temporary name first, taking
// its name only once written in full, replacing what the pair held; only the
// user may read them (0600). The image goes last: a pair is complete once its
// image is there. False when a file could not be written.
bool WriteRecoveryPair(const RecoveryPair& pair, const Work& work);

// Removes the pair's two files, where they are.
void RemoveRecoveryPair(const RecoveryPair& pair);

struct KeptPair {
  RecoveryPair files;
  std::time_t written = 0;  // when the image was last written
};

// The folder's complete pairs, oldest name first; none from a folder
// MakeRecoveryFolder would not use.
std::vector<KeptPair> KeptPairs(const std::string& folder);

// The newest pair of the folder whose two files are both there, by name.
std::optional<RecoveryPair> NewestRecoveryPair(const std::string& folder);

// Pairs last written more than this long before now are removed when a new
// one is kept.
constexpr std::time_t kRecoveryPairLifetime = 30 * 24 * 60 * 60;
void RemoveOldRecoveryPairs(const std::string& folder, std::time_t now);

}  // namespace host::window
