// The files a replay writes (`dump`, `screenshot`): made new beside the name
// and renamed over it when whole, so a link at the name is replaced, never
// written through, and a file of that name is never truncated in place.
#pragma once

#include <cstdio>
#include <string>

namespace host::replay {

struct OutputFile {
  std::FILE* file = nullptr;  // the new file, open for writing
  int folder = -1;            // the folder it is made in
  std::string temporary;      // its name there until it is finished
  std::string name;           // the name it is renamed to
};

// Makes the new file for `path`. With `beneath`, the path's folders are
// found below the current folder without following a link (the path was
// checked to name none). Returns 0 or the system's error number.
int BeginOutput(const std::string& path, bool beneath, OutputFile& out);

// Closes the new file and renames it over the name; 0 or the error number
// of the first write, close or rename that failed (the new file then goes).
int FinishOutput(OutputFile& out);

// Removes the unfinished new file. Never fails.
void DropOutput(OutputFile& out);

// Removes the file `path` (a link there goes, not what it names), its folders
// found as BeginOutput finds them. Returns 0, also when there is no such file,
// or the system's error number.
int RemoveOutput(const std::string& path, bool beneath);

}  // namespace host::replay
