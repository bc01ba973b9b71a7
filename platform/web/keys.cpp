#include "keys.h"

#include <array>
#include <utility>

#include "screen/text/control_codes.h"
#include "screen/text/pc_code_page.h"

namespace host::web {
namespace {

using namespace std::string_view_literals;

using screen::control::kBackspace;
using screen::control::kEsc;
using screen::control::kTab;
constexpr std::uint8_t kEnter = screen::control::kCarriageReturn;
constexpr std::uint8_t kCtrlEnter = screen::control::kLineFeed;
constexpr std::uint8_t kCtrlBackspace = 127;
constexpr std::uint8_t kBlank = ' ';
constexpr int kCodes = 256;  // Alt with keypad digits counts modulo this

constexpr std::array kModifierKeys = {"Shift"sv, "Control"sv, "Alt"sv, "AltGraph"sv, "Meta"sv, "OS"sv,
                                      "Super"sv, "Hyper"sv, "CapsLock"sv, "NumLock"sv, "ScrollLock"sv,
                                      "Fn"sv, "FnLock"sv, "Symbol"sv, "ContextMenu"sv};

bool IsModifierKey(std::string_view key) {
  for (std::string_view name : kModifierKeys)
    if (key == name) return true;
  return false;
}

// "Numpad0".."Numpad9": the digit.
std::optional<int> KeypadDigit(std::string_view code) {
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

constexpr std::array<std::pair<std::string_view, NamedKey>, 10> kCursorKeys{{
    {"Insert", NamedKey::Ins}, {"Delete", NamedKey::Del}, {"ArrowLeft", NamedKey::Left},
    {"ArrowRight", NamedKey::Right}, {"ArrowUp", NamedKey::Up}, {"ArrowDown", NamedKey::Down},
    {"Home", NamedKey::Home}, {"End", NamedKey::End}, {"PageUp", NamedKey::PgUp}, {"PageDown", NamedKey::PgDn},
}};

// The keypad as cursor keys, by place: 0 Ins, . Del, 1 End, 2 Down, ...
constexpr std::array<NamedKey, 10> kKeypadCursorKeys = {
    NamedKey::Ins, NamedKey::End, NamedKey::Down, NamedKey::PgDn, NamedKey::Left,
    NamedKey::Keypad5, NamedKey::Right, NamedKey::Home, NamedKey::Up, NamedKey::PgUp};

// The cursor keys, and the keypad when it acts as cursor keys (Num Lock off,
// or on with Shift held). Browsers report the keypad's meaning differently,
// so the keypad goes by the key's place.
std::optional<NamedKey> CursorKey(const KeyPress& press, bool keypadIsCursor) {
  std::optional<int> digit = KeypadDigit(press.code);
  if (digit || press.code == "NumpadDecimal") {
    if (!keypadIsCursor) return std::nullopt;
    return digit ? kKeypadCursorKeys[static_cast<std::size_t>(*digit)] : NamedKey::Del;
  }
  for (const auto& [name, key] : kCursorKeys)
    if (press.key == name) return key;
  return std::nullopt;
}

// Decodes the key's text when it is exactly one character.
std::optional<char32_t> SingleCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length != text.size()) return std::nullopt;
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  return value;
}

// The letter of a key, a..z: by the layout's character, or by the key's
// place when the layout's letter is not a Latin one.
std::optional<char> LetterOf(const KeyPress& press) {
  if (std::optional<char32_t> c = SingleCharacter(press.key)) {
    if (*c >= U'a' && *c <= U'z') return static_cast<char>(*c);
    if (*c >= U'A' && *c <= U'Z') return static_cast<char>(*c - U'A' + U'a');
    if (*c < 0x80) return std::nullopt;
  }
  if (press.code.size() == 4 && press.code.starts_with("Key") && press.code[3] >= 'A' && press.code[3] <= 'Z')
    return static_cast<char>(press.code[3] - 'A' + 'a');
  return std::nullopt;
}

// The character of a key on the main block by its place (Shift and the
// layout aside), for Alt and Ctrl with digits and signs.
std::optional<char> PlaceCharacter(std::string_view code) {
  if (code.size() == 6 && code.starts_with("Digit")) return code[5];
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  if (code == "BracketLeft") return '[';
  if (code == "BracketRight") return ']';
  if (code == "Backslash") return '\\';
  if (code == "Space") return ' ';
  return std::nullopt;
}

std::optional<Key> AltKeyOf(const KeyPress& press) {
  if (std::optional<char> letter = LetterOf(press))
    return NamedKeyOf(NamedKey::AltLetter, static_cast<std::uint8_t>(*letter - 'a' + 'A'));
  std::optional<char> place = PlaceCharacter(press.code);
  if (place && *place >= '0' && *place <= '9') return NamedKeyOf(NamedKey::AltDigit, static_cast<std::uint8_t>(*place));
  if (place == '-') return NamedKeyOf(NamedKey::AltMinus);
  if (place == '=') return NamedKeyOf(NamedKey::AltEquals);
  return kSilentKey;
}

std::optional<Key> CtrlKeyOf(const KeyPress& press) {
  if (std::optional<char> letter = LetterOf(press)) return CharacterKey(static_cast<std::uint8_t>(*letter - 'a' + 1));
  if (press.key == "PrintScreen") return NamedKeyOf(NamedKey::CtrlPrtSc);
  switch (PlaceCharacter(press.code).value_or('\0')) {
    case '[': return CharacterKey(27);
    case '\\': return CharacterKey(28);
    case ']': return CharacterKey(29);
    case '6': return CharacterKey(30);  // Ctrl-^
    case '-': return CharacterKey(31);  // Ctrl-_
    case '2': return NamedKeyOf(NamedKey::Ctrl2);
    case ' ': return CharacterKey(kBlank);
    default: return std::nullopt;  // Ctrl with other keys gives nothing
  }
}

bool IsBreak(const KeyPress& press) {
  // Ctrl with Pause reports "Cancel" in most browsers.
  return press.ctrl && !press.alt &&
         (press.code == "Pause" || press.code == "ScrollLock" || press.key == "Pause" || press.key == "Cancel");
}

}  // namespace

std::optional<std::uint8_t> PcCodeOf(char32_t character) {
  for (int code = 1; code < kCodes; ++code)
    if (screen::kPcCodePage[static_cast<std::size_t>(code)] == character) return static_cast<std::uint8_t>(code);
  return std::nullopt;
}

std::optional<Key> KeyOfPress(const KeyPress& press) {
  // The third level of a layout (AltGr, reported by some systems as Ctrl
  // with Alt) types text.
  bool alt = press.alt && !press.altGraph;
  bool ctrl = press.ctrl && !press.altGraph;
  if (int number = FunctionNumber(press.key)) {
    NamedKey kind = alt ? NamedKey::AltFunction : ctrl ? NamedKey::CtrlFunction
                  : press.shift ? NamedKey::ShiftFunction : NamedKey::Function;
    return NamedKeyOf(kind, static_cast<std::uint8_t>(number));
  }
  if (IsBreak(press)) return Key{KeyKind::Break, 0, 0};
  if (IsModifierKey(press.key)) return std::nullopt;
  if (alt) {
    if (KeypadDigit(press.code)) return std::nullopt;  // part of a code typed with Alt
    return AltKeyOf(press);
  }
  bool keypadIsCursor = !press.numLock != press.shift;
  if (std::optional<NamedKey> cursor = CursorKey(press, keypadIsCursor))
    return ctrl ? WithCtrl(*cursor) : NamedKeyOf(*cursor);
  if (press.key == "Clear") return kSilentKey;  // the keypad 5 as a cursor key
  if (press.key == "Enter") return CharacterKey(ctrl ? kCtrlEnter : kEnter);
  if (press.key == "Backspace") return CharacterKey(ctrl ? kCtrlBackspace : kBackspace);
  if (press.key == "Tab") return ctrl ? kSilentKey : press.shift ? NamedKeyOf(NamedKey::ShiftTab) : CharacterKey(kTab);
  if (press.key == "Escape") return CharacterKey(kEsc);
  if (ctrl) return CtrlKeyOf(press);
  // Any other press gives the character it types, when it types one the PC
  // character set has ("Dead", "Unidentified" and the like type none).
  if (std::optional<char32_t> character = SingleCharacter(press.key))
    if (std::optional<std::uint8_t> code = PcCodeOf(*character)) return CharacterKey(*code);
  return std::nullopt;
}

void BufferKey(KeyboardState& keyboard, const Key& key) {
  if (keyboard.typeAhead.size() >= kTypeAheadKeys) {
    ++keyboard.bellsDue;
    return;
  }
  keyboard.typeAhead.push_back(key);
}

bool KeyPressed(KeyboardState& keyboard, const KeyPress& press) {
  // The system's own shortcuts (the Windows or Command key) stay the browser's.
  if (press.meta) return false;
  if (press.alt && !press.altGraph) {
    if (std::optional<int> digit = KeypadDigit(press.code)) {
      keyboard.altCode = (keyboard.altCode * 10 + *digit) % kCodes;
      keyboard.altDigitsTyped = true;
      return true;
    }
  }
  std::optional<Key> key = KeyOfPress(press);
  if (!key) return false;
  BufferKey(keyboard, *key);
  return true;
}

void KeyReleased(KeyboardState& keyboard, std::string_view code) {
  if (code != "AltLeft" && code != "AltRight") return;
  // Alt released: the digits typed with it give one code; 0 gives nothing.
  if (keyboard.altDigitsTyped && keyboard.altCode != 0)
    BufferKey(keyboard, Key{KeyKind::AltKeypad, static_cast<std::uint8_t>(keyboard.altCode), 0});
  keyboard.altDigitsTyped = false;
  keyboard.altCode = 0;
}

}  // namespace host::web
