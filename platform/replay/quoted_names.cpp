/*
 * Writes file names into script lines and reads them back. ScriptName leaves a name plain unless
 * NeedsQuotes finds something that the plain form cannot carry in that place; ReadScriptName tells
 * the two forms apart by the first character alone. QuotedName and ReadQuoted mirror each other,
 * so an escape changed in one must change in the other.
 */
#include "quoted_names.h"

namespace host::replay {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The byte must be unsigned: as a signed char, one from 0x80 up would be negative and pass for a
// control byte.
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A backslash alone needs no quotes, since escapes are read only inside them. A tab counts as a
// control byte, so it forces quotes in every place.
bool NeedsQuotes(std::string_view name, NamePlace place) {
  if (name.empty() || name.front() == '"') return true;
  if (place == NamePlace::Note && name.find(", ") != std::string_view::npos) return true;
  for (unsigned char byte : name)
    if (IsControl(byte) || (byte == ' ' && place == NamePlace::Word)) return true;
  return false;
}

// The quoted name after its opening quote, up to its closing one.
bool ReadQuoted(std::string_view& text, std::string& name, std::string& why) {
  // Starts past the opening quote. `text` is shortened only on success, while `name` may be left
  // half filled on failure.
  for (std::size_t at = 1; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      text.remove_prefix(at + 1);
      return true;
    }
    if (c != '\\') {
      name += c;
      continue;
    }
    const char escaped = at + 1 < text.size() ? text[at + 1] : '\0';
    // Both digits must lie within the text, so an escape cut short gives -1 and is refused below.
    const int high = at + 3 < text.size() ? HexValue(text[at + 2]) : -1;
    const int low = at + 3 < text.size() ? HexValue(text[at + 3]) : -1;
    if (escaped == '"' || escaped == '\\') {
      name += escaped;
      at += 1;
    } else if (escaped == 'x' && high >= 0 && low >= 0) {
      name += static_cast<char>(high * 16 + low);
      at += 3;
    } else {
      why = "a quoted name knows \\\", \\\\ and \\xHH only";
      return false;
    }
  }
  why = "a quoted name has no closing quote";
  return false;
}

}  // namespace

std::string QuotedName(std::string_view name) {
  std::string quoted = "\"";
  for (unsigned char byte : name) {
    if (byte == '"' || byte == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(byte);
    } else if (IsControl(byte)) {
      quoted += "\\x";
      // The high half first: byte 0x1F becomes \x1F.
      quoted += kHexDigits[byte >> 4];
      quoted += kHexDigits[byte & 15];
    } else {
      quoted += static_cast<char>(byte);
    }
  }
  return quoted + "\"";
}

std::string ScriptName(std::string_view name, NamePlace place) {
  return NeedsQuotes(name, place) ? QuotedName(name) : std::string(name);
}

bool ReadScriptName(std::string_view& text, NamePlace place, std::string& name, std::string& why) {
  name.clear();
  if (text.starts_with('"')) {
    if (!ReadQuoted(text, name, why)) return false;
    if (place == NamePlace::Note) return true;  // its end follows
    // A word ends at a blank; the rest of a line may only have blanks left.
    const std::size_t after = text.find_first_not_of(" \t");
    // For a word, `"a" b` gives 1 and passes, with the blank left in `text`; `"a"b` gives 0 and is
    // refused.
    if (after == std::string_view::npos || (place == NamePlace::Word && after > 0)) return true;
    why = place == NamePlace::Word ? "a quoted name ends at a blank" : "nothing may follow a quoted name";
    return false;
  }
  // Only a word looks for its end; an unquoted note's name takes all the text left, any ", "
  // included.
  const std::size_t end = place == NamePlace::Word ? text.find_first_of(" \t") : std::string_view::npos;
  name = text.substr(0, end);
  text.remove_prefix(name.size());
  return true;
}

}  // namespace host::replay
