// The keyboard of the browser edition: the page's key events, described as
// the PC keyboard's presses and kept as its type-ahead (screen/keyboard/pc_keyboard.h).
// Pure translation of what a browser reports (the key's meaning in the
// layout and its place on the keyboard); the page feeds it.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "screen/keyboard/pc_keyboard.h"

namespace host::web {

// A key press as a browser reports it: `key` is what the press means in the
// layout ("a", "É", "Enter", "ArrowLeft", "F5", "Dead"), `code` the key's
// place ("KeyA", "Numpad4", "AltLeft").
struct BrowserKey {
  std::string_view key;
  std::string_view code;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool meta = false;
  bool altGraph = false;  // the layout's third level: the press types text
  bool numLock = false;
};

// The modifiers the page hands over with a press, one flag each: bit i
// stands for the i-th, named as the browser names it
// (KeyboardEvent.getModifierState). The page reads the names from the module
// (tarvik_modifier_names), so that both sides pack the flags alike.
inline constexpr std::array<std::pair<std::string_view, bool BrowserKey::*>, 6> kModifiers{{
    {"Control", &BrowserKey::ctrl},
    {"Alt", &BrowserKey::alt},
    {"Shift", &BrowserKey::shift},
    {"Meta", &BrowserKey::meta},
    {"AltGraph", &BrowserKey::altGraph},
    {"NumLock", &BrowserKey::numLock},
}};

// The flag of the modifier of that name; 0 for a name not among them.
constexpr int ModifierFlag(std::string_view name) {
  for (std::size_t bit = 0; bit < kModifiers.size(); ++bit)
    if (kModifiers[bit].first == name) return 1 << bit;
  return 0;
}

// A press as the page hands it over: what it means, its place, and the
// flags of its modifiers.
BrowserKey BrowserKeyOf(std::string_view key, std::string_view code, int modifiers);

using KeyboardState = screen::PcKeyboard;

// A press as the PC keyboard's rules take it.
screen::KeyPress DescribePress(const BrowserKey& press);

// What a press gives the editor: a key, or nothing.
std::optional<Key> KeyOfPress(const BrowserKey& press);

// Takes a press in. True when the press was the editor's, so the page keeps
// the browser from acting on it too; false leaves it to the browser.
bool KeyPressed(KeyboardState& keyboard, const BrowserKey& press);
void KeyReleased(KeyboardState& keyboard, std::string_view code);

}  // namespace host::web
