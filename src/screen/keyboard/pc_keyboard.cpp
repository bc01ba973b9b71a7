#include "screen/keyboard/pc_keyboard.h"

#include "screen/text/control_codes.h"
#include "screen/text/pc_code_page.h"

namespace screen {

using host::CharacterKey;
using host::KeyKind;
using host::kSilentKey;
namespace {

using screen::control::kBackspace;
using screen::control::kEsc;
using screen::control::kTab;
constexpr std::uint8_t kEnter = screen::control::kCarriageReturn;
constexpr std::uint8_t kCtrlEnter = screen::control::kLineFeed;
constexpr std::uint8_t kCtrlBackspace = 127;
constexpr std::uint8_t kBlank = ' ';
constexpr int kCodes = 256;  // Alt with keypad digits counts modulo this

// The keypad as cursor keys, by place: 0 Ins, 1 End, 2 Down, ...
constexpr NamedKey kKeypadCursorKeys[] = {NamedKey::Ins,  NamedKey::End,     NamedKey::Down,  NamedKey::PgDn,
                                          NamedKey::Left, NamedKey::Keypad5, NamedKey::Right, NamedKey::Home,
                                          NamedKey::Up,   NamedKey::PgUp};

// The point has the value 10 and fails this test, so Alt with the point goes to AltKeyOf and adds
// nothing to a code.
bool IsKeypadDigit(const KeyPress& press) { return press.kind == PressedKey::Keypad && press.keypad < kKeypadPoint; }

// The cursor keys, and the keypad when it acts as cursor keys (Num Lock off,
// or on with Shift held).
std::optional<NamedKey> CursorKey(const KeyPress& press) {
  if (press.kind == PressedKey::Cursor) return press.cursor;
  // Num Lock and Shift cancel each other: the keypad gives cursor keys when both are on or both
  // off, and otherwise falls through to the later rules.
  if (press.kind != PressedKey::Keypad || press.numLock == !press.shift) return std::nullopt;
  // Must come before the table lookup, since the table ends at index 9 and the point is 10.
  if (press.keypad == kKeypadPoint) return NamedKey::Del;
  return kKeypadCursorKeys[press.keypad];
}

std::optional<Key> AltKeyOf(const KeyPress& press) {
  if (press.letter) return NamedKeyOf(NamedKey::AltLetter, static_cast<std::uint8_t>(*press.letter - 'a' + 'A'));
  if (press.sign >= '0' && press.sign <= '9')
    return NamedKeyOf(NamedKey::AltDigit, static_cast<std::uint8_t>(*press.sign));
  if (press.sign == '-') return NamedKeyOf(NamedKey::AltMinus);
  if (press.sign == '=') return NamedKeyOf(NamedKey::AltEquals);
  return kSilentKey;
}

std::optional<Key> CtrlKeyOf(const KeyPress& press) {
  // The letters give 1 to 26, so 'c' gives 3; the signs below continue from 27.
  if (press.letter) return CharacterKey(static_cast<std::uint8_t>(*press.letter - 'a' + 1));
  if (press.kind == PressedKey::PrintScreen) return NamedKeyOf(NamedKey::CtrlPrtSc);
  switch (press.sign.value_or('\0')) {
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

// A function key with the one shift key that counts: Alt, else Ctrl, else Shift.
Key FunctionKeyOf(const KeyPress& press) {
  NamedKey kind = press.alt     ? NamedKey::AltFunction
                  : press.ctrl  ? NamedKey::CtrlFunction
                  : press.shift ? NamedKey::ShiftFunction
                                : NamedKey::Function;
  return NamedKeyOf(kind, static_cast<std::uint8_t>(press.function));
}

// Enter, Backspace, Tab and Esc, which have codes of their own; none for
// another key.
std::optional<Key> OwnCodeKeyOf(const KeyPress& press) {
  switch (press.kind) {
    case PressedKey::Enter: return CharacterKey(press.ctrl ? kCtrlEnter : kEnter);
    case PressedKey::Backspace: return CharacterKey(press.ctrl ? kCtrlBackspace : kBackspace);
    case PressedKey::Tab:
      return press.ctrl ? kSilentKey : press.shift ? NamedKeyOf(NamedKey::ShiftTab) : CharacterKey(kTab);
    case PressedKey::Escape: return CharacterKey(kEsc);
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<std::uint8_t> PcCodeOf(char32_t character) {
  // The lowest matching code wins.
  for (int code = 1; code < kCodes; ++code)
    if (kPcCodePage[static_cast<std::size_t>(code)] == character) return static_cast<std::uint8_t>(code);
  return std::nullopt;
}

// The text must not be empty, because the lead byte is read before any length check.
std::optional<char32_t> NextCharacter(std::string_view& text) {
  auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  // Length 0 marks a byte that cannot start a sequence, such as a continuation byte.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length > text.size()) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  // The shifted mask leaves the lead byte's payload: E2 82 AC starts as 2, becomes 0x82, then
  // 0x20AC.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      // Only the lead byte goes, so a valid character right after a broken sequence is still
      // decoded by the next call.
      text.remove_prefix(1);
      return std::nullopt;
    }
    value = (value << 6) | (byte(i) & 0x3F);
  }
  text.remove_prefix(length);
  return value;
}

// The order is the keyboard's: the function keys and Break whatever else is
// held, then Alt's forms, the cursor keys, the keys with codes of their own,
// Ctrl's forms, and last the character typed.
std::optional<Key> KeyOfPress(const KeyPress& press) {
  if (press.kind == PressedKey::Function) return FunctionKeyOf(press);
  if (press.breaks && press.ctrl && !press.alt) return Key{KeyKind::Break, 0, 0};
  if (press.kind == PressedKey::Modifier) return std::nullopt;
  if (press.alt) {
    if (IsKeypadDigit(press)) return std::nullopt;  // part of a code typed with Alt
    return AltKeyOf(press);
  }
  if (std::optional<NamedKey> cursor = CursorKey(press)) return press.ctrl ? WithCtrl(*cursor) : NamedKeyOf(*cursor);
  if (press.clears) return kSilentKey;
  if (std::optional<Key> key = OwnCodeKeyOf(press)) return key;
  if (press.ctrl) return CtrlKeyOf(press);
  if (press.character)
    if (std::optional<std::uint8_t> code = PcCodeOf(*press.character)) return CharacterKey(*code);
  return std::nullopt;
}

void BufferKey(PcKeyboard& keyboard, const Key& key) {
  // When full, the new key is lost and the 15 already waiting stay in order.
  if (keyboard.typeAhead.size() >= kTypeAheadKeys) {
    ++keyboard.bellsDue;
    return;
  }
  keyboard.typeAhead.push_back(key);
}

// True does not promise that the key was stored: one dropped by a full buffer also counts as
// taken.
bool TakePress(PcKeyboard& keyboard, const KeyPress& press) {
  if (press.alt && IsKeypadDigit(press)) {
    // Reducing at each digit keeps the number small with the same result: 3, 0, 0 gives 3, 30,
    // then 300 % 256 = 44.
    keyboard.altCode = (keyboard.altCode * 10 + press.keypad) % kCodes;
    keyboard.altDigitsTyped = true;
    return true;
  }
  std::optional<Key> key = KeyOfPress(press);
  if (!key) return false;
  BufferKey(keyboard, *key);
  return true;
}

void AltReleased(PcKeyboard& keyboard) {
  if (keyboard.altDigitsTyped && keyboard.altCode != 0)
    BufferKey(keyboard, Key{KeyKind::AltKeypad, static_cast<std::uint8_t>(keyboard.altCode), 0});
  // Cleared even when no key was given, or the next code would continue from these digits.
  keyboard.altDigitsTyped = false;
  keyboard.altCode = 0;
}

// Ends on any input, since each NextCharacter call removes at least one byte; characters without a
// PC code are skipped.
void TypeText(PcKeyboard& keyboard, std::string_view utf8) {
  while (!utf8.empty())
    if (std::optional<char32_t> character = NextCharacter(utf8))
      if (std::optional<std::uint8_t> code = PcCodeOf(*character)) BufferKey(keyboard, CharacterKey(*code));
}

}  // namespace screen
