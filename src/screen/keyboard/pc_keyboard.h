// The PC keyboard's rules, the same on every platform: which key a press
// gives the line editor, the order in which one press is read, the codes
// typed with Alt and the keypad, and the 15-key type-ahead that drops a key
// beyond it with a bell. A platform first says what was pressed as a
// KeyPress, in its own terms read off its events; from there on the rules
// are these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "host/host.h"

namespace screen {

// The keys as the host table hands them to the line editor.
using host::Key;
using host::NamedKey;

// The PC keyboard buffer holds 15 keys.
constexpr std::size_t kTypeAheadKeys = 15;

// What kind of key was pressed.
enum class PressedKey : std::uint8_t {
  Other,     // a key of the main block or anything not below
  Modifier,  // Shift, Ctrl, Alt, the locks and the like
  Function,  // F1..F12: `function`
  Cursor,    // a key of the cursor block: `cursor`
  Keypad,    // a digit or the point of the keypad: `keypad`
  Enter,     // either Enter
  Backspace,
  Tab,
  Escape,
  PrintScreen,
};

// The keypad's point, as a `keypad` value.
constexpr int kKeypadPoint = 10;

struct KeyPress {
  PressedKey kind = PressedKey::Other;
  int function = 0;                 // 1..12
  NamedKey cursor = NamedKey::Ins;  // Ins, Del, Left..PgDn
  int keypad = 0;                   // 0..9, or kKeypadPoint
  bool breaks = false;              // Pause or Scroll Lock: Break with Ctrl
  bool clears = false;              // the keypad 5 reported as a key of its own
  // a..z: the layout's letter, or the key's place when the layout's letter
  // is not a Latin one.
  std::optional<char> letter;
  // The digit or sign of a key of the main block that Alt and Ctrl forms
  // have: '0'..'9', '-', '=', '[', ']', '\\', ' '.
  std::optional<char> sign;
  // The character the press types, where the platform reports it with the
  // press (a platform that reports typed text apart leaves it empty).
  std::optional<char32_t> character;
  bool ctrl = false;
  bool alt = false;  // the left Alt: the layout's third level types text
  bool shift = false;
  bool numLock = false;
};

struct PcKeyboard {
  std::deque<Key> typeAhead;
  int bellsDue = 0;  // keys dropped since the platform last rang the bell
  // Alt with keypad digits: the code so far, given when Alt is released.
  bool altDigitsTyped = false;
  int altCode = 0;
};

// The PC character code of a Unicode character, if the character set has one
// (code 0 has none: it is no character).
std::optional<std::uint8_t> PcCodeOf(char32_t character);

// Decodes one UTF-8 sequence from the front of text; a broken one gives
// nothing and is skipped byte by byte.
std::optional<char32_t> NextCharacter(std::string_view& text);

// What a press gives by itself: a key, or nothing (a modifier, a digit of a
// code typed with Alt, a press that types no character the PC has).
std::optional<Key> KeyOfPress(const KeyPress& press);

// Puts one key into the type-ahead, or drops it with a bell when full.
void BufferKey(PcKeyboard& keyboard, const Key& key);

// Takes a press in: with Alt, a keypad digit adds to the code being typed;
// any other press puts the key it gives into the type-ahead. True when the
// press was taken.
bool TakePress(PcKeyboard& keyboard, const KeyPress& press);

// Alt released: the digits typed with it give one code; 0 gives nothing.
void AltReleased(PcKeyboard& keyboard);

// Typed text, character by character, as the keys of the PC characters it
// holds.
void TypeText(PcKeyboard& keyboard, std::string_view utf8);

}  // namespace screen
