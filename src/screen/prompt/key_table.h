// What each key does at the prompt's line editor.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace screen {

enum class LineCommand : std::uint8_t {
  Character,
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  WordLeft,
  WordRight,
  CutToEnd,
  ClearLine,
  ToggleInsert,
  Tab,
  ToggleKeyLabels,
  Break,
  Bell,
  Nothing,  // the key still places the pending characters
  Ignore,   // as if the key had not been typed
};

struct KeyAction {
  LineCommand command;
  bool insertOff;  // the key switches insert mode off before its action
};

KeyAction ActionOf(const host::Key& key);

}  // namespace screen
