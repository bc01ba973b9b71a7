#include "keys.h"

#include <array>
#include <utility>

namespace host::web {
namespace {

using namespace std::string_view_literals;

constexpr std::array kModifierKeys = {"Shift"sv,      "Control"sv, "Alt"sv,    "AltGraph"sv, "Meta"sv,
                                      "OS"sv,         "Super"sv,   "Hyper"sv,  "CapsLock"sv, "NumLock"sv,
                                      "ScrollLock"sv, "Fn"sv,      "FnLock"sv, "Symbol"sv,   "ContextMenu"sv};

// clang-format off
constexpr std::array<std::pair<std::string_view, screen::PressedKey>, 5> kKeysOfTheirOwn{{
    {"Enter", screen::PressedKey::Enter}, {"Backspace", screen::PressedKey::Backspace}, {"Tab", screen::PressedKey::Tab},
    {"Escape", screen::PressedKey::Escape}, {"PrintScreen", screen::PressedKey::PrintScreen},
}};
// clang-format on

// clang-format off
constexpr std::array<std::pair<std::string_view, NamedKey>, 10> kCursorBlock{{
    {"Insert", NamedKey::Ins}, {"Delete", NamedKey::Del}, {"ArrowLeft", NamedKey::Left},
    {"ArrowRight", NamedKey::Right}, {"ArrowUp", NamedKey::Up}, {"ArrowDown", NamedKey::Down},
    {"Home", NamedKey::Home}, {"End", NamedKey::End}, {"PageUp", NamedKey::PgUp}, {"PageDown", NamedKey::PgDn},
}};
// clang-format on

bool IsModifierKey(std::string_view key) {
  for (std::string_view name : kModifierKeys)
    if (key == name) return true;
  return false;
}

// "Numpad0".."Numpad9" and "NumpadDecimal". Browsers report the keypad's
// meaning differently, so the keypad goes by the key's place.
std::optional<int> KeypadPlace(std::string_view code) {
  if (code == "NumpadDecimal") return screen::kKeypadPoint;
  constexpr std::string_view kPrefix = "Numpad";
  if (code.size() != kPrefix.size() + 1 || !code.starts_with(kPrefix)) return std::nullopt;
  char digit = code.back();
  if (digit < '0' || digit > '9') return std::nullopt;
  return digit - '0';
}

// "F1".."F12": the number; 0 for any other key.
int FunctionNumber(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
  int number = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= 12 ? number : 0;
}

// The key's meaning when it is exactly one character.
std::optional<char32_t> SingleCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::optional<char32_t> character = screen::NextCharacter(text);
  if (!text.empty()) return std::nullopt;
  return character;
}

// By the layout's character, or by the key's place when the layout's letter
// is not a Latin one.
std::optional<char> LetterOf(std::optional<char32_t> character, std::string_view code) {
  if (character) {
    if (*character >= U'a' && *character <= U'z') return static_cast<char>(*character);
    if (*character >= U'A' && *character <= U'Z') return static_cast<char>(*character - U'A' + U'a');
    if (*character < 0x80) return std::nullopt;
  }
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  return std::nullopt;
}

// The sign of a key on the main block by its place (Shift and the layout
// aside).
std::optional<char> SignOf(std::string_view code) {
  if (code.size() == 6 && code.starts_with("Digit")) return code[5];
  constexpr std::array<std::pair<std::string_view, char>, 6> kSigns{{
      {"Minus", '-'},
      {"Equal", '='},
      {"BracketLeft", '['},
      {"BracketRight", ']'},
      {"Backslash", '\\'},
      {"Space", ' '},
  }};
  for (const auto& [name, sign] : kSigns)
    if (code == name) return sign;
  return std::nullopt;
}

screen::PressedKey KindOf(std::string_view key) {
  for (const auto& [name, kind] : kKeysOfTheirOwn)
    if (key == name) return kind;
  return screen::PressedKey::Other;
}

}  // namespace

BrowserKey BrowserKeyOf(std::string_view key, std::string_view code, int modifiers) {
  BrowserKey press{key, code};
  for (std::size_t bit = 0; bit < kModifiers.size(); ++bit) press.*kModifiers[bit].second = (modifiers >> bit & 1) != 0;
  return press;
}

screen::KeyPress DescribePress(const BrowserKey& browser) {
  screen::KeyPress press;
  // The third level of a layout (AltGr, reported by some systems as Ctrl
  // with Alt) types text.
  press.alt = browser.alt && !browser.altGraph;
  press.ctrl = browser.ctrl && !browser.altGraph;
  press.shift = browser.shift;
  press.numLock = browser.numLock;
  // Ctrl with Pause reports "Cancel" in most browsers.
  press.breaks =
      browser.code == "Pause" || browser.code == "ScrollLock" || browser.key == "Pause" || browser.key == "Cancel";
  press.clears = browser.key == "Clear";  // the keypad 5 as a cursor key
  // "Dead", "Unidentified" and the like type no character.
  press.character = SingleCharacter(browser.key);
  press.letter = LetterOf(press.character, browser.code);
  press.sign = SignOf(browser.code);
  if (int number = FunctionNumber(browser.key)) {
    press.kind = screen::PressedKey::Function;
    press.function = number;
  } else if (IsModifierKey(browser.key)) {
    press.kind = screen::PressedKey::Modifier;
  } else if (std::optional<int> place = KeypadPlace(browser.code)) {
    press.kind = screen::PressedKey::Keypad;
    press.keypad = *place;
  } else {
    press.kind = screen::PressedKey::Other;
    for (const auto& [name, key] : kCursorBlock)
      if (browser.key == name) {
        press.kind = screen::PressedKey::Cursor;
        press.cursor = key;
      }
    if (press.kind == screen::PressedKey::Other) press.kind = KindOf(browser.key);
  }
  return press;
}

std::optional<Key> KeyOfPress(const BrowserKey& press) { return screen::KeyOfPress(DescribePress(press)); }

bool KeyPressed(KeyboardState& keyboard, const BrowserKey& press) {
  // The system's own shortcuts (the Windows or Command key) stay the browser's.
  if (press.meta) return false;
  return screen::TakePress(keyboard, DescribePress(press));
}

void KeyReleased(KeyboardState& keyboard, std::string_view code) {
  if (code == "AltLeft" || code == "AltRight") screen::AltReleased(keyboard);
}

}  // namespace host::web
