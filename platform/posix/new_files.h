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
#include <string>

#include "host/file_services.h"

namespace host {

// What the file services hold for a save under way.
struct SaveUnderWay {
  int directory = -1;         // the directory holding the file
  int existing = -1;          // the old file, held under an exclusive lock, or -1
  int temporary = -1;         // the new contents, or -1 once closed
  std::string entryName;      // the host name the finished file takes
  std::string temporaryName;  // the new file's name while it has one, else empty
};

}  // namespace host

namespace host::posix {

// Creates the new file (save.temporary, and save.temporaryName while it has a
// name) in save.directory with the mode (narrowed by the umask), under an
// exclusive lock; first removes the temporary files that saves of ended
// processes left there.
int CreateNewFile(SaveUnderWay& save, mode_t mode);

// Gives the written file the name save.entryName, replacing what has it.
int NameNewFile(SaveUnderWay& save);

// Removes the new file's temporary name if it has one, and closes it. Never
// fails.
void DropNewFile(SaveUnderWay& save);

// For saves set aside: gives the new file its temporary name if it has none
// yet; later renames the temporary name to the entry's, or removes it (never
// failing).
int NameTemporarily(SaveUnderWay& save);
int RenameTemporary(int directory, const std::string& temporaryName, const std::string& entryName);
void RemoveTemporary(int directory, const std::string& temporaryName);

// While saves are set aside each directory's left temporaries are removed
// once, not at every save.
void CleanOncePerDirectory(bool once);

// Whether saves may use unnamed files where the system allows them. They
// may; a test of the named form turns it off.
void AllowUnnamedFiles(bool allowed);

// FinishWriting without the sync, for a cache's file (a thumbnail): it takes
// its name whole, as a temporary renamed over it, but a power cut may lose
// it, which costs only its making again.
void FinishWritingUnsynced(OutputFile& file);

// For a signal handler: removes the temporary names of every save under way.
// Async-signal-safe.
void RemoveTemporaryNamesNow();

// A save set aside is the batch's: its temporary name is forgotten here, and
// the batch removes it on a signal with RemoveSetAsideNamesNow (in the
// batch's own file), until it is put in place. Async-signal-safe.
void ForgetTemporaryName(int directory, const std::string& temporaryName);
void RemoveSetAsideNamesNow();

}  // namespace host::posix
