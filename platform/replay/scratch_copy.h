// The scratch copy a check runs in: the folder's own regular files, and the
// files the script opens at start with the folders on their way, so that a
// long name there keeps its alias.
#pragma once

#include <string>

#include "editor/editor.h"
#include "files/file_names.h"

namespace host::replay {

// Copies into `scratch` the current folder's regular files (holes left as
// holes) and the files `start` names, with the folders on their way; a link,
// a device or a FIFO becomes nothing in it, with a note on standard error.
// Throws ScriptFault (exit code 2) when a copy fails.
void CopyToScratch(const editor::StartFiles& start, const std::string& scratch);

// The full name a start file's name on drive C: stands for; empty when it is none.
std::string FullStartName(const std::string& name, files::NameUse use);

}  // namespace host::replay
