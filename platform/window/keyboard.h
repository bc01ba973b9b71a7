// The keyboard of the window: key presses and typed text become the keys of
// the line editor, kept as type-ahead the way the PC keyboard buffer kept
// them. Pure translation; the event pump feeds it.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "host/host.h"

namespace host::window {

// The PC keyboard buffer holds 15 keys; a key beyond that is dropped with a
// bell.
constexpr std::size_t kTypeAheadKeys = 15;

struct KeyboardState {
  std::deque<Key> typeAhead;
  int bellsDue = 0;  // keys dropped since the pump last rang the bell
  // Alt with keypad digits: the code so far, given when Alt is released.
  bool altDigitsTyped = false;
  int altCode = 0;
  // The last key press was taken as a key of its own, so the text that the
  // system makes of the same press is not typed a second time.
  bool swallowText = false;
};

// The PC character code of a Unicode character, if the character set has one
// (code 0 has none: it is no character).
std::optional<std::uint8_t> PcCodeOf(char32_t character);

// What a key press gives by itself, without typed text: a key, or nothing
// when the press is left to the text it types (or gives no key at all).
std::optional<Key> KeyOfPress(SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers);

// The three events of the keyboard.
void KeyPressed(KeyboardState& keyboard, SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers);
void KeyReleased(KeyboardState& keyboard, SDL_Scancode scancode);
void TextTyped(KeyboardState& keyboard, std::string_view utf8);

// Puts one key into the type-ahead, or drops it with a bell when full.
void BufferKey(KeyboardState& keyboard, const Key& key);

}  // namespace host::window
