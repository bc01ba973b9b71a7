// Recovered icons. When a run ends on an error (a typo at a prompt, say), the
// window program keeps the image and the palette as they were, in the
// editor's own two file formats, in a folder of the user's state; a later
// start can open them again.
#pragma once

#include <ctime>
#include <optional>
#include <string>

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

// Writes the preview's picture as SAVE IMAGE would save it and PaletteTable as
// SAVE PALETTE would, under names made from the time (UTC), into the folder,
// made as MakeRecoveryFolder does. Each file takes its name only once written
// in full, and only the user may read it (0600). Nothing on the display or in the editor's state changes, and nothing
// is written to the console. None when a file could not be written.
std::optional<RecoveryPair> KeepRecoveryPair(const std::string& folder, std::time_t now);

// The newest pair of the folder whose two files are both there, by name; none
// from a folder MakeRecoveryFolder would not use.
std::optional<RecoveryPair> NewestRecoveryPair(const std::string& folder);

// The window program's action as its run ends: on any end but the normal one
// it keeps the pair and names it in one line on the standard error, or says
// there why it could not.
void KeepIconOnError(int endState);

}  // namespace host::window
