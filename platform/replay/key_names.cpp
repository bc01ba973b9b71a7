#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "script.h"

namespace host::replay {
namespace {

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 9> kCharacterKeys = {{
    {"Enter", 13}, {"Backspace", 8}, {"Tab", 9}, {"Esc", 27}, {"Ctrl-\\", 28},
    {"Ctrl-]", 29}, {"Ctrl-^", 30}, {"Ctrl-_", 31}, {"Ctrl-Backspace", 127},
}};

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

constexpr std::array<std::pair<std::string_view, NamedKey>, 4> kFunctionPrefixes = {{
    {"F", NamedKey::Function}, {"Shift-F", NamedKey::ShiftFunction},
    {"Ctrl-F", NamedKey::CtrlFunction}, {"Alt-F", NamedKey::AltFunction},
}};

bool ParseNumber(std::string_view text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

}  // namespace

bool KeyFromName(const std::string& name, Key& key) {
  std::string_view n = name;
  auto take = [&key](Key found) {
    key = found;
    return true;
  };
  for (auto [keyName, code] : kCharacterKeys)
    if (n == keyName) return take(CharacterKey(code));
  for (auto [keyName, named] : kNamedKeys)
    if (n == keyName) return take(NamedKeyOf(named));
  if (n == "Ctrl-Break") return take(Key{KeyKind::Break, 0, 0});
  for (auto [prefix, named] : kFunctionPrefixes) {
    int number = 0;
    if (n.starts_with(prefix) && ParseNumber(n.substr(prefix.size()), number) && number >= 1 && number <= 12)
      return take(NamedKeyOf(named, static_cast<std::uint8_t>(number)));
  }
  if (n.size() == 6 && n.starts_with("Ctrl-") && n[5] >= 'A' && n[5] <= 'Z')
    return take(CharacterKey(static_cast<std::uint8_t>(n[5] - 'A' + 1)));
  if (n.size() == 5 && n.starts_with("Alt-")) {
    char c = n[4];
    if (c >= 'A' && c <= 'Z') return take(NamedKeyOf(NamedKey::AltLetter, static_cast<std::uint8_t>(c)));
    if (c >= '0' && c <= '9') return take(NamedKeyOf(NamedKey::AltDigit, static_cast<std::uint8_t>(c)));
  }
  int code = 0;
  if (n.starts_with("Char ") && ParseNumber(n.substr(5), code) && code >= 1 && code <= 255)
    return take(Key{KeyKind::AltKeypad, static_cast<std::uint8_t>(code), 0});
  return false;
}

}  // namespace host::replay
