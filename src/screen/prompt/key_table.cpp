/*
 * Turns one key from the host into an edit command for the prompt's line. The kind of key is
 * looked at first: typed codes and codes entered with Alt and the keypad share one table, named
 * keys have a second, and a break needs none. Both tables are plain switches without state, so a
 * key gives the same action whatever came before it. Beside the command, the action says whether
 * insert mode ends; the editor's loop acts on both.
 */
#include "screen/prompt/key_table.h"

#include "screen/text/control_codes.h"

namespace screen {
namespace {

using control::CtrlKey;

constexpr std::uint8_t kIgnoredCode = 253;
// On keyboards with the extended key set these codes lead the extra keys, so
// typed with Alt and the keypad digits they are taken for such a key.
constexpr std::uint8_t kExtendedPrefix = 224;
constexpr std::uint8_t kExtendedPrefixAlternative = 240;

// Two equal case labels do not compile, so Ctrl-M, Ctrl-H and Ctrl-I stand only under their named
// codes: CtrlKey('M') is 77 - 64 = 13, the carriage return already listed.
KeyAction CodeAction(std::uint8_t code) {
  // Settles 32 and above first, which leaves only the codes 0 to 31 to the switch.
  if (code >= control::kFirstPrintable) return {LineCommand::Character, false};
  switch (code) {
    case 0: return {LineCommand::Nothing, false};
    case control::kCarriageReturn: return {LineCommand::Enter, true};  // also Ctrl-M
    case control::kBackspace: return {LineCommand::Backspace, false};  // also Ctrl-H
    case CtrlKey(']'): return {LineCommand::Left, true};
    case CtrlKey('\\'): return {LineCommand::Right, true};
    case CtrlKey('K'): return {LineCommand::Home, true};
    case CtrlKey('N'): return {LineCommand::End, true};
    case CtrlKey('B'): return {LineCommand::WordLeft, true};
    case CtrlKey('F'): return {LineCommand::WordRight, true};
    case CtrlKey('E'): return {LineCommand::CutToEnd, true};
    case control::kEsc:
    case CtrlKey('U'): return {LineCommand::ClearLine, true};
    case CtrlKey('R'): return {LineCommand::ToggleInsert, false};
    case control::kTab: return {LineCommand::Tab, false};  // also Ctrl-I
    case CtrlKey('T'): return {LineCommand::ToggleKeyLabels, false};
    // Edits nothing, yet the pending characters are still placed and insert mode ends.
    case CtrlKey('J'): return {LineCommand::Nothing, true};
    case CtrlKey('C'): return {LineCommand::Break, true};
    case CtrlKey('G'):
    case CtrlKey('L'):
    case CtrlKey('^'):
    case CtrlKey('_'): return {LineCommand::Bell, false};
    default: return {LineCommand::Character, false};  // Ctrl-A, D, O, P, Q, S, V..Z
  }
}

KeyAction NamedKeyAction(host::NamedKey name) {
  using host::NamedKey;
  switch (name) {
    case NamedKey::Del: return {LineCommand::Delete, false};
    case NamedKey::Ins: return {LineCommand::ToggleInsert, false};
    case NamedKey::Left: return {LineCommand::Left, true};
    case NamedKey::Right: return {LineCommand::Right, true};
    case NamedKey::Home: return {LineCommand::Home, true};
    case NamedKey::End: return {LineCommand::End, true};
    case NamedKey::CtrlLeft: return {LineCommand::WordLeft, true};
    case NamedKey::CtrlRight: return {LineCommand::WordRight, true};
    case NamedKey::CtrlEnd: return {LineCommand::CutToEnd, true};
    case NamedKey::ShiftTab:
    case NamedKey::Up:
    case NamedKey::Down:
    case NamedKey::PgUp:
    case NamedKey::PgDn:
    case NamedKey::CtrlHome:
    case NamedKey::CtrlPgUp:
    case NamedKey::CtrlPgDn:
    case NamedKey::ShiftFunction:
    case NamedKey::CtrlFunction:
    case NamedKey::AltFunction:
    case NamedKey::Ctrl2:
    case NamedKey::CtrlPrtSc:
    case NamedKey::AltLetter:
    case NamedKey::AltDigit:
    case NamedKey::AltMinus:
    case NamedKey::AltEquals: return {LineCommand::Bell, false};
    case NamedKey::Function:
    case NamedKey::Keypad5: return {LineCommand::Nothing, false};
  }
  return {LineCommand::Nothing, false};  // a key the table does not know
}

}  // namespace

KeyAction ActionOf(const host::Key& key) {
  switch (key.kind) {
    case host::KeyKind::Character:
      // Must come before CodeAction, which would take 253 for a character because it is above 31.
      if (key.code == kIgnoredCode) return {LineCommand::Ignore, false};
      return CodeAction(key.code);
    case host::KeyKind::AltKeypad:
      if (key.code == kIgnoredCode || key.code == kExtendedPrefix || key.code == kExtendedPrefixAlternative)
        return {LineCommand::Ignore, false};
      return CodeAction(key.code);  // the code acts as if typed
    // For this kind the code is the number of a NamedKey, not a character; a number outside the
    // enumeration falls through the switch to its last return.
    case host::KeyKind::Named: return NamedKeyAction(static_cast<host::NamedKey>(key.code));
    case host::KeyKind::Break: return {LineCommand::Break, true};
  }
  return {LineCommand::Nothing, false};
}

}  // namespace screen
