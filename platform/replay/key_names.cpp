/*
 * Turns the key names of a script into Key values and back, and finds near names for one that
 * isn't known. KeyFromName tries the fixed tables first, then the names made of a prefix and a
 * number, letter or digit. KeyName goes the other way over the same tables, so a new table entry
 * serves both directions and the suggestions at once. Names are read without regard to case and
 * written in the spelling of the tables.
 */
#include <array>
#include <climits>
#include <string_view>
#include <utility>

#include "runtime/whole_numbers.h"
#include "script.h"
#include "word_match.h"

namespace host::replay {
namespace {

// clang-format off
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 9> kCharacterKeys = {{
    {"Enter", 13}, {"Backspace", 8}, {"Tab", 9}, {"Esc", 27}, {"Ctrl-\\", 28},
    {"Ctrl-]", 29}, {"Ctrl-^", 30}, {"Ctrl-_", 31}, {"Ctrl-Backspace", 127},
}};
// clang-format on

// clang-format off
constexpr std::array<std::pair<std::string_view, NamedKey>, 22> kNamedKeys = {{
    {"Del", NamedKey::Del}, {"Ins", NamedKey::Ins}, {"Shift-Tab", NamedKey::ShiftTab},
    {"Left", NamedKey::Left}, {"Right", NamedKey::Right}, {"Up", NamedKey::Up},
    {"Down", NamedKey::Down}, {"Home", NamedKey::Home}, {"End", NamedKey::End},
    {"PgUp", NamedKey::PgUp}, {"PgDn", NamedKey::PgDn}, {"Ctrl-Left", NamedKey::CtrlLeft},
    {"Ctrl-Right", NamedKey::CtrlRight}, {"Ctrl-Home", NamedKey::CtrlHome},
    {"Ctrl-End", NamedKey::CtrlEnd}, {"Ctrl-PgUp", NamedKey::CtrlPgUp},
    {"Ctrl-PgDn", NamedKey::CtrlPgDn}, {"Ctrl-2", NamedKey::Ctrl2},
    {"Ctrl-PrtSc", NamedKey::CtrlPrtSc}, {"Alt--", NamedKey::AltMinus},
    {"Alt-=", NamedKey::AltEquals}, {"Keypad5", NamedKey::Keypad5},
}};
// clang-format on

constexpr std::array<std::pair<std::string_view, NamedKey>, 4> kFunctionPrefixes = {{
    {"F", NamedKey::Function},
    {"Shift-F", NamedKey::ShiftFunction},
    {"Ctrl-F", NamedKey::CtrlFunction},
    {"Alt-F", NamedKey::AltFunction},
}};

// The space belongs to the prefix, so in "Char 65" the number starts right after it. KeyName
// writes with the same constant.
constexpr std::string_view kCharPrefix = "Char ";

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `value` keeps its old content when the text can't be read as a number.
bool ParseNumber(std::string_view text, int& value) {
  const std::optional<int> number = runtime::ReadWholeNumber(text, INT_MIN, INT_MAX);
  if (number) value = *number;
  return number.has_value();
}

// Every name a key can be given but `Char N`, for the suggestions.
std::vector<std::string> AllNames() {
  // The reserve adds up to 143 names: 9 + 22 + 4 * 12 + 26 + 26 + 10 + 2. A new group of names
  // should be counted there too, though a wrong sum costs only a reallocation.
  std::vector<std::string> names;
  // Ctrl-, Alt- and Alt-digit names, Ctrl-Break and Char 1 beside the tables.
  names.reserve(kCharacterKeys.size() + kNamedKeys.size() + kFunctionPrefixes.size() * 12 + 26 + 26 + 10 + 2);
  for (auto [name, code] : kCharacterKeys) names.emplace_back(name);
  for (auto [name, named] : kNamedKeys) names.emplace_back(name);
  names.emplace_back("Ctrl-Break");
  for (auto [prefix, named] : kFunctionPrefixes)
    for (int n = 1; n <= 12; ++n) names.push_back(std::string(prefix) + std::to_string(n));
  for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string("Ctrl-") + c);
  for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string("Alt-") + c);
  for (char c = '0'; c <= '9'; ++c) names.push_back(std::string("Alt-") + c);
  names.emplace_back("Char 1");
  return names;
}

// `Ctrl-A`..`Ctrl-Z`, `Alt-A`..`Alt-Z` and `Alt-0`..`Alt-9`.
bool LetterOrDigitKey(std::string_view n, Key& key) {
  // The exact length leaves room for one character after the prefix, so "Ctrl-F1", with seven, is
  // never taken for a letter key.
  const bool ctrl = n.size() == 6 && StartsIgnoringCase(n, "Ctrl-");
  const bool alt = n.size() == 5 && StartsIgnoringCase(n, "Alt-");
  const char c = ctrl || alt ? Upper(n.back()) : '\0';
  const bool letter = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
  const auto code = static_cast<std::uint8_t>(c);
  // A Ctrl letter becomes its control code: Ctrl-C gives 'C' - 'A' + 1 = 3. An Alt key keeps the
  // upper-case character itself as its number, so "alt-x" and "Alt-X" give the same key. Ctrl with
  // a digit is refused here; Ctrl-2 is found earlier, in kNamedKeys.
  if (ctrl && letter)
    key = CharacterKey(static_cast<std::uint8_t>(c - 'A' + 1));
  else if (alt && letter)
    key = NamedKeyOf(NamedKey::AltLetter, code);
  else if (alt && digit)
    key = NamedKeyOf(NamedKey::AltDigit, code);
  else
    return false;
  return true;
}

// The number after `prefix` when it lies in `lowest`..`highest`.
bool NumberAfter(std::string_view n, std::string_view prefix, int lowest, int highest, int& number) {
  // `number` may be changed even when the answer is false: "F13" leaves 13 in it. Callers use it
  // only after true.
  return StartsIgnoringCase(n, prefix) && ParseNumber(n.substr(prefix.size()), number) && number >= lowest &&
         number <= highest;
}

}  // namespace

// `key` is written only when a name matches; on false it keeps what it held.
bool KeyFromName(std::string_view n, Key& key) {
  auto take = [&key](Key found) {
    key = found;
    return true;
  };
  for (auto [keyName, code] : kCharacterKeys)
    if (SameIgnoringCase(n, keyName)) return take(CharacterKey(code));
  for (auto [keyName, named] : kNamedKeys)
    if (SameIgnoringCase(n, keyName)) return take(NamedKeyOf(named));
  if (SameIgnoringCase(n, "Ctrl-Break")) return take(Key{KeyKind::Break, 0, 0});
  int number = 0;
  for (auto [prefix, named] : kFunctionPrefixes)
    if (NumberAfter(n, prefix, 1, 12, number)) return take(NamedKeyOf(named, static_cast<std::uint8_t>(number)));
  if (LetterOrDigitKey(n, key)) return true;
  if (NumberAfter(n, kCharPrefix, 1, 255, number))
    return take(Key{KeyKind::AltKeypad, static_cast<std::uint8_t>(number), 0});
  return false;
}

// The name KeyFromName would read back as the same key; empty when the key has none.
std::string KeyName(const Key& key) {
  switch (key.kind) {
    case KeyKind::Character:
      // The table goes before the Ctrl letters because they share codes: 13 is named Enter, not
      // Ctrl-M, and 9 is Tab, not Ctrl-I. Code 3 isn't in the table and becomes Ctrl-C.
      for (auto [name, code] : kCharacterKeys)
        if (code == key.code) return std::string(name);
      if (key.code >= 1 && key.code <= 26) return std::string("Ctrl-") + static_cast<char>('A' + key.code - 1);
      return {};  // a character with no name: typed as text
    case KeyKind::AltKeypad: return std::string(kCharPrefix) + std::to_string(key.code);
    case KeyKind::Break: return "Ctrl-Break";
    case KeyKind::Named: break;
  }
  const auto named = static_cast<NamedKey>(key.code);
  for (auto [name, value] : kNamedKeys)
    if (value == named) return std::string(name);
  for (auto [prefix, value] : kFunctionPrefixes)
    if (value == named) return std::string(prefix) + std::to_string(key.number);
  // The number is the character's own code here, so 88 gives "Alt-X".
  if (named == NamedKey::AltLetter || named == NamedKey::AltDigit)
    return std::string("Alt-") + static_cast<char>(key.number);
  return {};
}

std::vector<std::string> NearestKeyNames(std::string_view name) {
  // Built on the first call and kept for the later ones.
  static const std::vector<std::string> names = AllNames();
  return NearestWords(name, names, 3);
}

}  // namespace host::replay
