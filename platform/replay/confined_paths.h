// The paths a script names stay in the folder the replay runs in. The file
// lines (`dump`, `screenshot`, `expect-file`, `create-file`, `delete-file`)
// name files in it in every run; under --check the notes and the `open-`
// lines do too. A path stays in when it does not start at the root, has no
// ".." part, and no part of it is a link.
#pragma once

#include <string>
#include <string_view>

#include "script.h"

namespace host::replay {

// Why the path would leave the folder; empty when it stays in it. Only the
// parts that are there are looked at: what is not there yet is made in it.
std::string WhyOutside(const std::string& path);

// Refuses with ScriptFault (exit code 2), naming the line, a checked script
// (CheckScript gave its settings) whose lines name a path outside the
// current folder: its file lines, and with `check` its notes and its `open-`
// lines too.
void ConfineScript(std::string_view text, const ScriptSettings& settings, bool check);

}  // namespace host::replay
