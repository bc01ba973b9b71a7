/*
 * Turns SDL key presses, releases and typed text into the screen's own terms. DescribePress builds
 * one description from symbol, place and modifiers, and both the lookup in KeyOfPress and the
 * stateful KeyPressed use it. SDL reports a press before the text it produces, so KeyPressed
 * leaves a flag in the keyboard state that tells TextTyped whether to drop that text.
 */
#include "keyboard.h"

#include <SDL_keycode.h>

namespace host::window {
namespace {

// Goes by the key's place, so a layout that remaps the symbol does not change the answer. The lock
// keys and the menu key count as modifiers too.
bool IsModifierKey(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_APPLICATION: return true;
    default: return false;
  }
}

// Keypad keys have symbols of their own in SDL (SDLK_KP_7, not SDLK_HOME), so they fall through to
// KeypadPlace.
std::optional<NamedKey> CursorBlockKey(SDL_Keycode symbol) {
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
    default: return std::nullopt;
  }
}

// The keypad's digits and point by the key's place; SDL numbers the digits
// 1..9 then 0.
std::optional<int> KeypadPlace(SDL_Scancode scancode) {
  // Zero needs its own test because its code follows that of 9; for the rest, KP_7 lies six after
  // KP_1 and gives 7.
  if (scancode == SDL_SCANCODE_KP_0) return 0;
  if (scancode == SDL_SCANCODE_KP_PERIOD) return screen::kKeypadPoint;
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return scancode - SDL_SCANCODE_KP_1 + 1;
  return std::nullopt;
}

// Asked last, once the other kinds are ruled out. Keypad Enter is found here as KeypadPlace does
// not cover it; letters and signs come out as Other, told apart by their own fields.
screen::PressedKey KindOf(SDL_Keycode symbol) {
  switch (symbol) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return screen::PressedKey::Enter;
    case SDLK_BACKSPACE: return screen::PressedKey::Backspace;
    case SDLK_TAB: return screen::PressedKey::Tab;
    case SDLK_ESCAPE: return screen::PressedKey::Escape;
    case SDLK_PRINTSCREEN: return screen::PressedKey::PrintScreen;
    default: return screen::PressedKey::Other;
  }
}

// By the layout's symbol, or by the key's place when the layout's letter is
// not a Latin one.
std::optional<char> LetterOf(SDL_Keycode symbol, SDL_Scancode scancode) {
  // SDL's letter symbols are lower case whatever Shift does; the case is left to press.shift.
  if (symbol >= SDLK_a && symbol <= SDLK_z) return static_cast<char>(symbol);
  // A Cyrillic symbol such as 1092 on the A key gives 'a'. An ASCII sign on a letter's place, as
  // ';' on some layouts, stays below 128 and is no letter.
  if (symbol >= 128 && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  return std::nullopt;
}

// SDL's symbols for these keys are their characters.
std::optional<char> SignOf(SDL_Keycode symbol) {
  if ((symbol >= SDLK_0 && symbol <= SDLK_9) || symbol == SDLK_MINUS || symbol == SDLK_EQUALS ||
      symbol == SDLK_LEFTBRACKET || symbol == SDLK_RIGHTBRACKET || symbol == SDLK_BACKSLASH || symbol == SDLK_SPACE)
    return static_cast<char>(symbol);
  return std::nullopt;
}

}  // namespace

screen::KeyPress DescribePress(SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers) {
  screen::KeyPress press;
  press.ctrl = (modifiers & KMOD_CTRL) != 0;
  press.alt = (modifiers & KMOD_LALT) != 0;  // the right Alt is left to the layout (AltGr)
  press.shift = (modifiers & KMOD_SHIFT) != 0;
  press.numLock = (modifiers & KMOD_NUM) != 0;
  // Set apart from the kind: Scroll Lock breaks and is still described as a Modifier, Pause as
  // Other.
  press.breaks = scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK;
  press.letter = LetterOf(symbol, scancode);
  press.sign = SignOf(symbol);
  if (symbol >= SDLK_F1 && symbol <= SDLK_F12) {
    press.kind = screen::PressedKey::Function;
    // The symbols of F1 to F12 are consecutive, so F5 gives 4 + 1 = 5.
    press.function = static_cast<int>(symbol - SDLK_F1) + 1;
  } else if (IsModifierKey(scancode)) {
    press.kind = screen::PressedKey::Modifier;
  } else if (std::optional<NamedKey> cursor = CursorBlockKey(symbol)) {
    press.kind = screen::PressedKey::Cursor;
    press.cursor = *cursor;
  } else if (std::optional<int> place = KeypadPlace(scancode)) {
    press.kind = screen::PressedKey::Keypad;
    press.keypad = *place;
  } else {
    press.kind = KindOf(symbol);
  }
  return press;
}

std::optional<Key> KeyOfPress(SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers) {
  return screen::KeyOfPress(DescribePress(symbol, scancode, modifiers));
}

void KeyPressed(KeyboardState& keyboard, SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers) {
  screen::KeyPress press = DescribePress(symbol, scancode, modifiers);
  // TakePress stands first because || would skip it if Alt or Ctrl were tested before it, and the
  // press would never reach the keyboard state. The flag is set anew at each press, so an earlier
  // one does not linger.
  keyboard.swallowText = screen::TakePress(keyboard, press) || press.alt || press.ctrl;
}

void KeyReleased(KeyboardState& keyboard, SDL_Scancode scancode) {
  // Releasing any key ends the swallowing, not just the key that began it.
  keyboard.swallowText = false;
  // Only the left Alt, matching the one DescribePress reports as alt.
  if (scancode == SDL_SCANCODE_LALT) screen::AltReleased(keyboard);
}

void TextTyped(KeyboardState& keyboard, std::string_view utf8) {
  if (!keyboard.swallowText) screen::TypeText(keyboard, utf8);
}

}  // namespace host::window
