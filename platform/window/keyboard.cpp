#include "keyboard.h"

#include <SDL_keycode.h>

#include "screen/text/control_codes.h"
#include "screen/text/pc_code_page.h"

namespace host::window {
namespace {

using screen::control::kBackspace;
using screen::control::kEsc;
using screen::control::kTab;
constexpr std::uint8_t kEnter = screen::control::kCarriageReturn;
constexpr std::uint8_t kCtrlEnter = screen::control::kLineFeed;
constexpr std::uint8_t kCtrlBackspace = 127;
constexpr std::uint8_t kBlank = ' ';
constexpr int kCodes = 256;  // Alt with keypad digits counts modulo this

bool IsModifierKey(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI: case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK: case SDL_SCANCODE_NUMLOCKCLEAR: case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_APPLICATION:
      return true;
    default:
      return false;
  }
}

std::optional<int> KeypadDigit(SDL_Scancode scancode) {
  if (scancode == SDL_SCANCODE_KP_0) return 0;
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return scancode - SDL_SCANCODE_KP_1 + 1;
  return std::nullopt;
}

int FunctionNumber(SDL_Keycode symbol) {
  if (symbol >= SDLK_F1 && symbol <= SDLK_F12) return static_cast<int>(symbol - SDLK_F1) + 1;
  return 0;
}

// The cursor keys, and the keypad when it acts as cursor keys (Num Lock off,
// or on with Shift held).
std::optional<NamedKey> CursorKey(SDL_Keycode symbol, SDL_Scancode scancode, bool keypadIsCursor) {
  switch (symbol) {
    case SDLK_INSERT: return NamedKey::Ins;
    case SDLK_DELETE: return NamedKey::Del;
    case SDLK_LEFT: return NamedKey::Left;
    case SDLK_RIGHT: return NamedKey::Right;
    case SDLK_UP: return NamedKey::Up;
    case SDLK_DOWN: return NamedKey::Down;
    case SDLK_HOME: return NamedKey::Home;
    case SDLK_END: return NamedKey::End;
    case SDLK_PAGEUP: return NamedKey::PgUp;
    case SDLK_PAGEDOWN: return NamedKey::PgDn;
    default: break;
  }
  if (!keypadIsCursor) return std::nullopt;
  switch (scancode) {
    case SDL_SCANCODE_KP_0: return NamedKey::Ins;
    case SDL_SCANCODE_KP_PERIOD: return NamedKey::Del;
    case SDL_SCANCODE_KP_1: return NamedKey::End;
    case SDL_SCANCODE_KP_2: return NamedKey::Down;
    case SDL_SCANCODE_KP_3: return NamedKey::PgDn;
    case SDL_SCANCODE_KP_4: return NamedKey::Left;
    case SDL_SCANCODE_KP_5: return NamedKey::Keypad5;
    case SDL_SCANCODE_KP_6: return NamedKey::Right;
    case SDL_SCANCODE_KP_7: return NamedKey::Home;
    case SDL_SCANCODE_KP_8: return NamedKey::Up;
    case SDL_SCANCODE_KP_9: return NamedKey::PgUp;
    default: return std::nullopt;
  }
}

// The letter of a key, a..z: by the layout's symbol, or by the key's place
// when the layout's letter is not a Latin one.
std::optional<char> LetterOf(SDL_Keycode symbol, SDL_Scancode scancode) {
  if (symbol >= SDLK_a && symbol <= SDLK_z) return static_cast<char>(symbol);
  if (symbol >= 128 && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  return std::nullopt;
}

std::optional<Key> AltKeyOf(SDL_Keycode symbol, SDL_Scancode scancode) {
  if (std::optional<char> letter = LetterOf(symbol, scancode))
    return NamedKeyOf(NamedKey::AltLetter, static_cast<std::uint8_t>(*letter - 'a' + 'A'));
  if (symbol >= SDLK_0 && symbol <= SDLK_9) return NamedKeyOf(NamedKey::AltDigit, static_cast<std::uint8_t>(symbol));
  if (symbol == SDLK_MINUS) return NamedKeyOf(NamedKey::AltMinus);
  if (symbol == SDLK_EQUALS) return NamedKeyOf(NamedKey::AltEquals);
  return kSilentKey;
}

std::optional<Key> CtrlKeyOf(SDL_Keycode symbol, SDL_Scancode scancode) {
  if (std::optional<char> letter = LetterOf(symbol, scancode))
    return CharacterKey(static_cast<std::uint8_t>(*letter - 'a' + 1));
  switch (symbol) {
    case SDLK_LEFTBRACKET: return CharacterKey(27);
    case SDLK_BACKSLASH: return CharacterKey(28);
    case SDLK_RIGHTBRACKET: return CharacterKey(29);
    case SDLK_6: return CharacterKey(30);  // Ctrl-^
    case SDLK_MINUS: return CharacterKey(31);  // Ctrl-_
    case SDLK_2: return NamedKeyOf(NamedKey::Ctrl2);
    case SDLK_SPACE: return CharacterKey(kBlank);
    case SDLK_PRINTSCREEN: return NamedKeyOf(NamedKey::CtrlPrtSc);
    default: return std::nullopt;  // Ctrl with other keys gives nothing
  }
}

// Decodes one UTF-8 sequence from the front of text; a broken one gives
// nothing and is skipped byte by byte.
std::optional<char32_t> NextCharacter(std::string_view& text) {
  auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length > text.size()) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return std::nullopt;
    }
    value = (value << 6) | (byte(i) & 0x3F);
  }
  text.remove_prefix(length);
  return value;
}

}  // namespace

std::optional<std::uint8_t> PcCodeOf(char32_t character) {
  for (int code = 1; code < kCodes; ++code)
    if (screen::kPcCodePage[static_cast<std::size_t>(code)] == character) return static_cast<std::uint8_t>(code);
  return std::nullopt;
}

std::optional<Key> KeyOfPress(SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers) {
  bool alt = (modifiers & KMOD_LALT) != 0;  // the right Alt is left to the layout (AltGr)
  bool ctrl = (modifiers & KMOD_CTRL) != 0;
  bool shift = (modifiers & KMOD_SHIFT) != 0;
  if (int number = FunctionNumber(symbol)) {
    NamedKey kind = alt ? NamedKey::AltFunction : ctrl ? NamedKey::CtrlFunction
                  : shift ? NamedKey::ShiftFunction : NamedKey::Function;
    return NamedKeyOf(kind, static_cast<std::uint8_t>(number));
  }
  if (ctrl && !alt && (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK))
    return Key{KeyKind::Break, 0, 0};
  if (IsModifierKey(scancode)) return std::nullopt;
  if (alt) {
    if (KeypadDigit(scancode)) return std::nullopt;  // part of a code typed with Alt
    return AltKeyOf(symbol, scancode);
  }
  bool keypadIsCursor = ((modifiers & KMOD_NUM) == 0) != shift;
  if (std::optional<NamedKey> cursor = CursorKey(symbol, scancode, keypadIsCursor))
    return ctrl ? WithCtrl(*cursor) : NamedKeyOf(*cursor);
  switch (symbol) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return CharacterKey(ctrl ? kCtrlEnter : kEnter);
    case SDLK_BACKSPACE: return CharacterKey(ctrl ? kCtrlBackspace : kBackspace);
    case SDLK_TAB: return ctrl ? kSilentKey : shift ? NamedKeyOf(NamedKey::ShiftTab) : CharacterKey(kTab);
    case SDLK_ESCAPE: return CharacterKey(kEsc);
    default: break;
  }
  if (ctrl) return CtrlKeyOf(symbol, scancode);
  return std::nullopt;  // the text the press types gives the character
}

void BufferKey(KeyboardState& keyboard, const Key& key) {
  if (keyboard.typeAhead.size() >= kTypeAheadKeys) {
    ++keyboard.bellsDue;
    return;
  }
  keyboard.typeAhead.push_back(key);
}

void KeyPressed(KeyboardState& keyboard, SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers) {
  keyboard.swallowText = false;
  bool alt = (modifiers & KMOD_LALT) != 0;
  if (alt) {
    if (std::optional<int> digit = KeypadDigit(scancode)) {
      keyboard.altCode = (keyboard.altCode * 10 + *digit) % kCodes;
      keyboard.altDigitsTyped = true;
      keyboard.swallowText = true;
      return;
    }
  }
  std::optional<Key> key = KeyOfPress(symbol, scancode, modifiers);
  if (key) BufferKey(keyboard, *key);
  if (key || alt || (modifiers & KMOD_CTRL) != 0) keyboard.swallowText = true;
}

void KeyReleased(KeyboardState& keyboard, SDL_Scancode scancode) {
  keyboard.swallowText = false;
  if (scancode != SDL_SCANCODE_LALT) return;
  // Alt released: the digits typed with it give one code; 0 gives nothing.
  if (keyboard.altDigitsTyped && keyboard.altCode != 0)
    BufferKey(keyboard, Key{KeyKind::AltKeypad, static_cast<std::uint8_t>(keyboard.altCode), 0});
  keyboard.altDigitsTyped = false;
  keyboard.altCode = 0;
}

void TextTyped(KeyboardState& keyboard, std::string_view utf8) {
  if (keyboard.swallowText) return;
  while (!utf8.empty())
    if (std::optional<char32_t> character = NextCharacter(utf8))
      if (std::optional<std::uint8_t> code = PcCodeOf(*character)) BufferKey(keyboard, CharacterKey(*code));
}

}  // namespace host::window
