// The line editor behind PromptLine, and the rule that takes the one item out
// of an accepted line. Internal to the prompt; kept apart so that both can be
// exercised on their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace screen {

constexpr int kEditBufferSize = 255;  // the longest line the editor keeps
constexpr int kPendingKeysSize = 16;  // characters collected into one batch

// Edits one line at the text cursor until Enter and returns its bytes as
// typed (0..255 of them). The text cursor is left on the cell of the edit
// position; Ctrl-C and Ctrl-Break end the program.
std::string LineEditor();

// The one string item of a line, or nothing when the line holds more than
// one item or text after a quoted item.
std::optional<std::string> TakeItem(std::string_view line);

}  // namespace screen
