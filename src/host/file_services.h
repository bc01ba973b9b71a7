// The host's file services, standing in for the disk operating system's.
//
// Drive C: is the directory the program was started in (its current
// directory, which it never changes), and the root of C: is that directory.
// A full name such as C:\ICONS\FACE.TVK is found component by component among
// the host directory's entries, without regard to case; an entry whose name
// is exactly the upper-case component wins over other spellings. A file that
// is created gets the upper-case name. Nothing outside the starting directory
// is reached through a name.
//
// Every refusal raises the error whose message the user is to see (through
// runtime::RaiseError); nothing is returned as a failure. A function that
// raises has already released what it held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/errors.h"

namespace host {

// Opens an existing file under a shared lock: other programs may read it but
// not write it. Returns the handle.
int OpenForReading(std::string_view fullName);

// Reads up to into.size() bytes; 0 at the end of the file. A disk fault
// raises "Device I/O error", any other refused read raises `refused`.
std::size_t ReadFileBytes(int handle, std::span<std::uint8_t> into, runtime::ErrorCode refused);

// Never fails.
void CloseForReading(int handle);

// A file being saved. The new contents go to a temporary file beside the old
// one, which replaces the old file only once every byte is on the disk; until
// then the old file stays as it was, locked against other programs.
struct OutputFile {
  int directory = -1;  // the directory holding the file
  int existing = -1;   // the old file, held under an exclusive lock, or -1
  int temporary = -1;  // the new contents, or -1 when no save is under way
  std::string entryName;      // the host name the finished file takes
  std::string temporaryName;  // the temporary file's host name
};

// Checks that the named file may be written and starts the save.
OutputFile BeginWriting(std::string_view fullName);

// Appends the bytes. A short or failing write abandons the save and raises
// "Disk full" ("Device I/O error" for a disk fault).
void WriteFileBytes(OutputFile& file, std::span<const std::uint8_t> bytes);

// Puts the written file in place of the old one under its name.
void FinishWriting(OutputFile& file);

// Drops the save: the temporary file is removed, the old file kept. Never
// fails; does nothing for a save already finished or abandoned.
void AbandonWriting(OutputFile& file);

// The same opening for a host path as another program names a file (the
// converter's command line): the path is taken as it stands, relative to the
// current directory or absolute, links followed, with none of the drive's
// name rules. Refusals raise the same errors as above.
int OpenPathForReading(std::string_view hostPath);
OutputFile BeginWritingPath(std::string_view hostPath);

}  // namespace host
