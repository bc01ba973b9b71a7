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

// A pair kept for a run, under a name made from the time (UTC) of its first
// copy, the process's id (no two runs at once share it) and a counter telling
// apart the pairs of one run in one second: none when the folder is not one
// MakeRecoveryFolder would use (it is made so first) or every name of the
// second is taken.
std::optional<RecoveryPair> NewRecoveryPair(const std::string& folder, std::time_t now);

// Writes the work as SAVE IMAGE and SAVE PALETTE would save it (the palette
// holds the colours shown), each file under a temporary name first, taking
// its name only once written in full, replacing what the pair held; only the
// user may read them (0600). The image goes last: a pair is complete once its
// image is there. False when a file could not be written.
bool WriteRecoveryPair(const RecoveryPair& pair, const Work& work);

// Removes the pair's files (its mark too), where they are.
void RemoveRecoveryPair(const RecoveryPair& pair);

// Marks the pair as brought back by a run (an empty file beside it, ".back"):
// the start's notice no longer names it.
void MarkBroughtBack(const RecoveryPair& pair);

struct KeptPair {
  RecoveryPair files;
  std::time_t written = 0;  // when the image was last written
  bool broughtBack = false;
};

// The folder's complete pairs, the one written first first (by name where two
// were written at once): pair N of a list is element N - 1. None from a
// folder MakeRecoveryFolder would not use.
std::vector<KeptPair> KeptPairs(const std::string& folder);

// The newest pair of the folder whose two files are both there, and pair N
// (from 1) of its list.
std::optional<RecoveryPair> NewestRecoveryPair(const std::string& folder);
std::optional<RecoveryPair> KeptPairNumbered(const std::string& folder, int number);

// Pairs last written more than this long before now are removed when a new
// one is kept, and so are the pieces a run ended while writing or removing
// left (a part written under a temporary name, an image or palette without
// its other half, a mark without its pair) once older than a write takes.
constexpr std::time_t kRecoveryPairLifetime = 30 * 24 * 60 * 60;
constexpr std::time_t kLeftoverAge = 10 * 60;
void RemoveOldRecoveryPairs(const std::string& folder, std::time_t now);
void RemoveLeftovers(const std::string& folder, std::time_t now);

}  // namespace host::window
