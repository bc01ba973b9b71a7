// The signals that would end a run in the middle of a save.
#pragma once

namespace host::posix {

// Made once by each program's main, after whatever set-up of its own handles
// signals (the window's, which turns SIGINT and SIGTERM into a close):
// - SIGXFSZ is ignored, so a write beyond the file-size limit fails and is
//   reported "Disk full" as a full disk is;
// - SIGTERM, SIGHUP and SIGINT, where nothing handles or ignores them
//   already, first remove the temporary name of any save under way, then end
//   the program as they would have.
void PrepareSignals();

}  // namespace host::posix
