// The seam between the system and the machine it runs on. Everything the
// editor and its services need of the platform (the mouse driver's hardware,
// the keyboard, the console, the bell) is one plain table of functions,
// installed once before the editor starts. The display needs no call: the
// picture, palette and text screen live in screen::DisplayState, and a host
// shows them whenever it is called (the window presents when the state has
// changed; the scripted host only dumps it on request).
#pragma once

#include <cstdint>

namespace host {

// Keys as the keyboard delivers them to the line editor.
enum class KeyKind : std::uint8_t {
  Character,   // code 1..255 as typed; Enter 13, Backspace 8, Tab 9, Esc 27, Ctrl-A..Ctrl-Z 1..26
  AltKeypad,   // code 1..255 typed as Alt with keypad digits
  Named,       // code is a NamedKey: a key that gives no character
  Break,       // Ctrl-Break
};

enum class NamedKey : std::uint8_t {
  Del, Ins, ShiftTab, Left, Right, Up, Down, Home, End, PgUp, PgDn,
  CtrlLeft, CtrlRight, CtrlHome, CtrlEnd, CtrlPgUp, CtrlPgDn,
  Function,       // F1..F12
  ShiftFunction,  // Shift-F1.. and likewise below
  CtrlFunction,
  AltFunction,
  Ctrl2, CtrlPrtSc,
  AltLetter, AltDigit, AltMinus, AltEquals,
  Keypad5,
};

struct Key {
  KeyKind kind = KeyKind::Character;
  std::uint8_t code = 0;    // the character, or the NamedKey
  std::uint8_t number = 0;  // for the function keys 1..12, the letter or the digit of an Alt key
};

constexpr Key CharacterKey(std::uint8_t code) { return {KeyKind::Character, code, 0}; }
constexpr Key NamedKeyOf(NamedKey name, std::uint8_t number = 0) {
  return {KeyKind::Named, static_cast<std::uint8_t>(name), number};
}

struct MouseReading {
  bool left = false;
  bool right = false;
  std::int16_t x = 0;  // 0..639
  std::int16_t y = 0;  // 0..349
};

struct Host {
  // Mouse: asked once, at the mouse driver's reset.
  bool (*MouseInstalled)();
  // Mouse: one reading per MouseStatus; never waits long. The window may
  // block here until the next event once the readings have stopped changing.
  MouseReading (*ReadMouse)();
  // Mouse: the driver's pointer becomes visible or hidden.
  void (*ShowPointer)(bool visible);

  // Keyboard: waits for the next key (type-ahead first).
  Key (*WaitKey)();
  // Keyboard: whether a key is already waiting (type-ahead).
  bool (*KeyWaiting)();
  // Keyboard: forgets every key typed ahead.
  void (*DiscardTypeAhead)();

  // Console: one byte to the standard output. When the console is the
  // screen, the host also draws it there (screen::ConsoleWrite).
  void (*ConsoleWrite)(std::uint8_t byte);
  // Console: whether standard input and output are both the console.
  bool (*ConsoleIsScreen)();

  // The console bell; never blocks.
  void (*Bell)();
};

// Installs the host; called once by each program before the editor starts.
void Install(const Host& table);
const Host& Current();

}  // namespace host
