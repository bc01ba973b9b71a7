// The new file a save writes, in the directory of the file it replaces.
//
// Where the file system allows it the new file has no name until the save is
// finished: it is made unnamed, then linked in under a temporary name that is
// renamed over the target at once. Elsewhere it is a named temporary file
// from the start. A temporary name is ".tarvik-save-<process>-<serial>",
// which no typed name can spell (a typed name never begins with ".").
//
// These are the platform's own steps: they return 0 or the errno of the
// refusal, and the file services turn that into the report.
#pragma once

#include <sys/types.h>

#include "host/file_services.h"

namespace host::posix {

// Creates the new file (save.temporary, and save.temporaryName while it has a
// name) in save.directory with the mode (narrowed by the umask), under an
// exclusive lock; first removes the temporary files that saves of ended
// processes left there.
int CreateNewFile(OutputFile::Held& save, mode_t mode);

// Gives the written file the name save.entryName, replacing what has it.
int NameNewFile(OutputFile::Held& save);

// Removes the new file's temporary name if it has one, and closes it. Never
// fails.
void DropNewFile(OutputFile::Held& save);

// Whether saves may use unnamed files where the system allows them. They
// may; a test of the named form turns it off.
void AllowUnnamedFiles(bool allowed);

// For a signal handler: removes the temporary names of every save under way.
// Async-signal-safe.
void RemoveTemporaryNamesNow();

}  // namespace host::posix
