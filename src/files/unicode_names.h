// File names in Unicode: the editor's names are bytes of the PC character
// set, a host that names files in UTF-8 (the browser's file system) holds the
// characters those bytes show. The two forms convert both ways without loss
// for every name the editor can make.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace files {

// The UTF-8 text of the characters the name's bytes show.
std::string UnicodeNameOf(std::string_view pcName);

// The PC bytes of a UTF-8 name; none when it is no valid UTF-8 or holds a
// character the PC character set lacks (then `lacking` is that character in
// UTF-8, or empty for text that is no valid UTF-8).
std::optional<std::string> PcNameOf(std::string_view unicodeName, std::string* lacking = nullptr);

}  // namespace files
