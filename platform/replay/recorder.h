// The recorder: wraps the host a platform installed and writes, as the run
// goes, the replay script of what the editor took from it, so that
// tarvik-replay runs the script to the same end (the same files, the same
// final screen).
//
// Each mouse reading a main-loop pass took is a line: runs of the same
// reading are one `pass N`, changes `move`, `down`, `up`, `rdown`, `rup`.
// Each undo and redo done between passes is an `undo` or `redo` line.
// Each key the editor took, typed ahead or at a prompt, is a `key` line or a
// `type` line; keys that were already waiting when the editor asked are one
// `type` line, as a replay then gives them. Every line is on the disk as soon
// as it is written: a growing run is rewritten in place.
#pragma once

#include <string>

#include "editor/editor.h"
#include "host/host.h"

namespace host::replay {

struct RecordingRequest {
  std::string scriptPath;   // --record FILE; empty when the run is not recorded
  std::string filesFolder;  // --record-files DIR: where the files the run loads are copied
  // The drive's files at the start travel inside the script as `create-file`
  // lines, so that it runs again in an empty folder.
  bool carryFiles = false;
  bool namesInUnicode = false;  // the host names files in UTF-8; a script names them in PC bytes
};

// Opens the script for writing (before the platform starts, so that a bad
// path costs nothing); false with a message on standard error.
bool OpenRecording(const RecordingRequest& request);

// The script kept in memory instead, for a platform that offers it to the
// user (a download) rather than writing a file.
void OpenRecordingInMemory(const RecordingRequest& request);
const std::string& RecordedScript();

// Writes the header (the time, `version`, `windowSize` when not empty, the
// files in the folder, the `open-` lines of the files the editor is given to
// open at start, each copied with --record-files) and installs the recording
// host over `inner`. Does nothing when no recording is open.
//
// A recovered pair lies outside drive C:: the script names it by its host
// path, or, when copied, by its name in the copies' folder, where such a
// script is replayed.
void BeginRecording(const Host& inner, const std::string& version, const std::string& windowSize,
                    const editor::StartFiles& start = {});

// A file the user put on drive C: during the run (`hostPath` relative to the
// folder): a `create-file` line with its bytes as they are now, at this point
// of the run. Does nothing when no recording is open.
void RecordCreatedFile(const std::string& hostPath);

// A file the user took away from drive C: during the run: a `delete-file`
// line. Does nothing when no recording is open.
void RecordDeletedFile(const std::string& hostPath);

// Closes the script; says on standard error when it could not all be written.
void EndRecording();

}  // namespace host::replay
