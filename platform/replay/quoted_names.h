// File names in script lines. A name stands as it is, or in double quotes:
// "..." holds its bytes as they are, but for \" (a quote), \\ (a backslash)
// and \xHH (the byte of hexadecimal value HH). A name that does not begin
// with a quote is read as it stands, so the scripts written before quotes
// read as they did.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host::replay {

// Where a name stands in its line: a word, which a blank ends (`dump NAME`),
// the rest of the line (`open-image NAME`, a comment), or a note's name,
// which ", " ends (`# saved NAME, 407 bytes, sha256 SUM`).
enum class NamePlace : std::uint8_t { Word, RestOfLine, Note };

// The name as a line writes it, so that it reads back as those bytes: in
// quotes when it is empty, begins with a quote, or holds a control byte (a
// line end among them), or what ends it in its place (a blank, ", "). Bytes
// beyond ASCII stand as they are.
std::string ScriptName(std::string_view name, NamePlace place);

// The name in quotes whatever it holds.
std::string QuotedName(std::string_view name);

// Reads the name at the front of `text` and leaves `text` after it: a quoted
// name up to its closing quote (then, as a word, a blank or the end; as the
// rest of the line, blanks only), else a word up to its first blank, or the
// rest of the line. False with the reason when a quoted name is unfinished,
// holds a backslash that is none of the three, or is followed by more.
// A quoted note's name is followed by the note's end, which the caller reads.
bool ReadScriptName(std::string_view& text, NamePlace place, std::string& name, std::string& why);

}  // namespace host::replay
