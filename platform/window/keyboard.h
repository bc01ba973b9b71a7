// The keyboard of the window: SDL's key presses and typed text, described
// as the PC keyboard's presses and kept as its type-ahead
// (screen/keyboard/pc_keyboard.h). The event pump feeds it.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/keyboard/pc_keyboard.h"

namespace host::window {

struct KeyboardState : screen::PcKeyboard {
  // The last key press was taken as a key of its own, so the text that the
  // system makes of the same press is not typed a second time.
  bool swallowText = false;
};

// A press as the PC keyboard's rules take it. SDL reports typed text apart,
// so the press carries no character.
screen::KeyPress DescribePress(SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers);

// What a key press gives by itself, without typed text: a key, or nothing
// when the press is left to the text it types (or gives no key at all).
std::optional<Key> KeyOfPress(SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers);

// The three events of the keyboard.
void KeyPressed(KeyboardState& keyboard, SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers);
void KeyReleased(KeyboardState& keyboard, SDL_Scancode scancode);
void TextTyped(KeyboardState& keyboard, std::string_view utf8);

}  // namespace host::window
