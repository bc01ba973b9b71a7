// Text from the files and the command line, made safe to print: a message
// never carries a terminal control byte, and quotes only a short piece.
#pragma once

#include <string>
#include <string_view>

namespace convert {

constexpr std::size_t kLongestQuote = 60;

// The text in double quotes, at most kLongestQuote characters of it (then
// "..."), control and non-ASCII bytes written as \xNN.
std::string Quoted(std::string_view text);

// A file name as given, control bytes written as \xNN; other bytes, UTF-8
// included, stay as they are.
std::string Printable(std::string_view name);

}  // namespace convert
