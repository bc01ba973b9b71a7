// The keyboard of the browser edition: the page's key events become the keys
// of the line editor, kept as type-ahead the way the PC keyboard buffer kept
// them. Pure translation of what a browser reports (the key's meaning in the
// layout and its place on the keyboard); the page feeds it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "host/host.h"

namespace host::web {

// The PC keyboard buffer holds 15 keys; a key beyond that is dropped with a
// bell.
constexpr std::size_t kTypeAheadKeys = 15;

// A key press as a browser reports it: `key` is what the press means in the
// layout ("a", "É", "Enter", "ArrowLeft", "F5", "Dead"), `code` the key's
// place ("KeyA", "Numpad4", "AltLeft").
struct KeyPress {
  std::string_view key;
  std::string_view code;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool meta = false;
  bool altGraph = false;  // the layout's third level: the press types text
  bool numLock = false;
};

struct KeyboardState {
  std::deque<Key> typeAhead;
  int bellsDue = 0;  // keys dropped since the platform last rang the bell
  // Alt with keypad digits: the code so far, given when Alt is released.
  bool altDigitsTyped = false;
  int altCode = 0;
};

// The PC character code of a Unicode character, if the character set has one
// (code 0 has none: it is no character).
std::optional<std::uint8_t> PcCodeOf(char32_t character);

// What a press gives the editor: a key, or nothing.
std::optional<Key> KeyOfPress(const KeyPress& press);

// Takes a press in. True when the press was the editor's, so the page keeps
// the browser from acting on it too; false leaves it to the browser.
bool KeyPressed(KeyboardState& keyboard, const KeyPress& press);
void KeyReleased(KeyboardState& keyboard, std::string_view code);

// Puts one key into the type-ahead, or drops it with a bell when full.
void BufferKey(KeyboardState& keyboard, const Key& key);

}  // namespace host::web
