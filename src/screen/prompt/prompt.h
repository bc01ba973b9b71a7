// The prompted line input: the only keyboard input of the system.
#pragma once

#include <string>
#include <string_view>

namespace screen {

// Shows the prompt at the text cursor, reads one line with the line editor and
// returns its one item (0..255 bytes). Ctrl-C and Ctrl-Break end the program.
std::string PromptLine(std::string_view prompt);

}  // namespace screen
