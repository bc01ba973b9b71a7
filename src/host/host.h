// What the system needs of the machine it runs on, besides the files
// (host/file_services.h): the mouse, the keyboard, the console, the bell.
// A platform fills this table and installs it once before the editor starts.
// The display needs no call: the picture, palette and text screen live in
// screen::DisplayState, and a platform shows them whenever it is called.
//
// Each entry says when the system calls it, whether it may block, and whether
// it may end the run. An entry that ends the run does so only through
// runtime::EndProgram or runtime::RaiseError, never by an exception of its own.
#pragma once

#include <cstdint>

namespace host {

// Keys as the keyboard delivers them to the line editor.
enum class KeyKind : std::uint8_t {
  Character,  // code 1..255 as typed; Enter 13, Backspace 8, Tab 9, Esc 27, Ctrl-A..Ctrl-Z 1..26
  AltKeypad,  // code 1..255 typed as Alt with keypad digits
  Named,      // code is a NamedKey: a key that gives no character
  Break,      // Ctrl-Break
};

enum class NamedKey : std::uint8_t {
  Del,
  Ins,
  ShiftTab,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PgUp,
  PgDn,
  CtrlLeft,
  CtrlRight,
  CtrlHome,
  CtrlEnd,
  CtrlPgUp,
  CtrlPgDn,
  Function,       // F1..F12
  ShiftFunction,  // Shift-F1.. and likewise below
  CtrlFunction,
  AltFunction,
  Ctrl2,
  CtrlPrtSc,
  AltLetter,
  AltDigit,
  AltMinus,
  AltEquals,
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

// A key that gives no character and does nothing at a prompt, as the keypad 5
// without Num Lock; it still answers a wait for any key. A keyboard gives it
// for a key press the line editor has no entry for.
constexpr Key kSilentKey = NamedKeyOf(NamedKey::Keypad5);

// A cursor key with Ctrl held: its Ctrl form, or the silent key where it has
// none (Ctrl with Up, Down, Ins, Del gives no character).
constexpr Key WithCtrl(NamedKey key) {
  switch (key) {
    case NamedKey::Left: return NamedKeyOf(NamedKey::CtrlLeft);
    case NamedKey::Right: return NamedKeyOf(NamedKey::CtrlRight);
    case NamedKey::Home: return NamedKeyOf(NamedKey::CtrlHome);
    case NamedKey::End: return NamedKeyOf(NamedKey::CtrlEnd);
    case NamedKey::PgUp: return NamedKeyOf(NamedKey::CtrlPgUp);
    case NamedKey::PgDn: return NamedKeyOf(NamedKey::CtrlPgDn);
    default: return kSilentKey;
  }
}

struct MouseReading {
  bool left = false;
  bool right = false;
  std::int16_t x = 0;  // 0..639
  std::int16_t y = 0;  // 0..349
};

struct Host {
  // At the mouse driver's reset, once a run. Never blocks; never ends the run.
  bool (*MouseInstalled)();
  // Once a main-loop pass (MouseStatus). May block until the next event once
  // the readings have stopped changing; may end the run (EndProgram) when the
  // user closes the program or a script runs out.
  MouseReading (*ReadMouse)();
  // When the driver's pointer becomes visible or hidden. Never blocks; never
  // ends the run.
  void (*ShowPointer)(bool visible);

  // At a prompt and at the end's key wait: the next key, type-ahead first.
  // Blocks until a key comes; may end the run (EndProgram) as ReadMouse does.
  Key (*WaitKey)();
  // At a prompt, between keys: whether a key is already typed ahead. Never
  // blocks; never ends the run.
  bool (*KeyWaiting)();
  // Before the end's key wait: forgets every key typed ahead. Never blocks;
  // never ends the run.
  void (*DiscardTypeAhead)();

  // For every byte of text written to the standard output (reports, the
  // break). When the console is the screen, the platform also draws it there
  // (screen::ConsoleWrite). Never blocks for long; never ends the run.
  void (*ConsoleWrite)(std::uint8_t byte);
  // At the end: whether standard input and output are both the console, so
  // that the report stays on the screen until a key. Never blocks; never ends
  // the run.
  bool (*ConsoleIsScreen)();

  // When the console rings (a refused key at a prompt). Never blocks; never
  // ends the run.
  void (*Bell)();

  // Once, as the run ends, with its end state (0, an error number or the
  // break's): after the report, before the end's key wait, while the display
  // still shows the editor. Never blocks; never ends the run.
  void (*RunEnding)(int endState);
};

// Installs the host; called once by each program before the editor starts.
// The table is not copied: it must outlive its use.
void Install(const Host& table);
const Host& Current();

// The table of a wrapper over `inner`: the entries the wrapper sets in
// `watched` (each calls inner's own when it is done watching), and inner's
// own entries for every other, so that a wrapper writes only the entries it
// watches and every other costs what it costs without the wrapper.
Host ForwardingHost(const Host& inner, Host watched);

}  // namespace host
