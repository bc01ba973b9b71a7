// The files a replay's file lines write, read and remove, in the folder it
// runs in: each path is found below the current folder through no link (the
// script was checked to name none: one made meanwhile is not followed). A
// new file is made beside the name and renamed over it when whole, so a file
// of that name is never truncated in place.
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

// Makes the new file for `path`. Returns 0 or the system's error number.
int BeginOutput(const std::string& path, OutputFile& out);

// Closes the new file and renames it over the name; 0 or the error number
// of the first write, close or rename that failed (the new file then goes).
int FinishOutput(OutputFile& out);

// Removes the unfinished new file. Never fails.
void DropOutput(OutputFile& out);

// Removes the file `path` (a link there goes, not what it names). Returns 0,
// also when there is no such file, or the system's error number.
int RemoveOutput(const std::string& path);

// The regular file `path`, open for reading (a link there is not followed);
// -1 when there is none.
int OpenInput(const std::string& path);

}  // namespace host::replay
