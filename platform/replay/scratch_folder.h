// The scratch folders of `tarvik-replay --check`, in the temporary folder
// ($TMPDIR, else /tmp). A check's folder is tarvik-checking-XXXXXX, locked
// (flock) for as long as a process of the check lives: a folder that no one
// holds is a dead check's, which any later check removes. A folder kept to
// be looked at is renamed tarvik-check-XXXXXX, which no check removes.
#pragma once

#include <string>

namespace host::replay {

struct ScratchFolder {
  std::string path;
  int lock = -1;  // the folder, open and locked; a forked process holds it too
};

// A new, empty scratch folder, locked. Throws ScriptFault (exit code 2) when
// none can be made.
ScratchFolder MakeScratchFolder();

// Renames the folder to be kept; returns its new path (the old one when the
// rename fails, and a later check may then remove it).
std::string KeepScratchFolder(ScratchFolder& folder);

// Removes the folder and what it holds. Never fails.
void RemoveScratchFolder(ScratchFolder& folder);

// Removes every scratch folder of a check that has ended without removing
// its own (killed with SIGKILL, say): those that no process holds.
void RemoveDeadScratchFolders();

}  // namespace host::replay
