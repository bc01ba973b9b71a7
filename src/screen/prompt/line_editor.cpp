// The full-line editor of the prompt: the line's bytes, insert and overwrite
// modes, batches of type-ahead, the cursor mark and the redisplay of the line
// on the graphics screen through the character engine.
#include "screen/prompt/line_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "host/host.h"
#include "runtime/errors.h"
#include "screen/text/character_set.h"
#include "screen/display/display.h"
#include "screen/text/text.h"

namespace screen {
namespace {

// Control codes of the key table (Ctrl-A is 1, ..., Ctrl-Z is 26).
constexpr std::uint8_t kCtrlB = 2;
constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kCtrlE = 5;
constexpr std::uint8_t kCtrlF = 6;
constexpr std::uint8_t kCtrlG = 7;
constexpr std::uint8_t kBackspace = 8;   // also Ctrl-H
constexpr std::uint8_t kTab = 9;         // also Ctrl-I
constexpr std::uint8_t kCtrlJ = 10;
constexpr std::uint8_t kCtrlK = 11;
constexpr std::uint8_t kCtrlL = 12;
constexpr std::uint8_t kEnter = 13;      // also Ctrl-M
constexpr std::uint8_t kCtrlN = 14;
constexpr std::uint8_t kCtrlR = 18;
constexpr std::uint8_t kCtrlT = 20;
constexpr std::uint8_t kCtrlU = 21;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlBackslash = 28;
constexpr std::uint8_t kCtrlRightBracket = 29;
constexpr std::uint8_t kCtrlCaret = 30;
constexpr std::uint8_t kCtrlUnderscore = 31;
constexpr std::uint8_t kFirstPrintable = 32;

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kIgnoredCode = 253;
// On keyboards with the extended key set these codes lead the extra keys, so
// typed with Alt and the keypad digits they are taken for such a key.
constexpr std::uint8_t kExtendedPrefix = 224;
constexpr std::uint8_t kExtendedPrefixAlternative = 240;

constexpr std::uint8_t kOverwriteMark = 219;  // full block
constexpr std::uint8_t kInsertMark = 220;     // lower half block
constexpr int kTabStop = 8;                   // counted from the line's first byte

enum class Command : std::uint8_t {
  Character, Enter, Backspace, Delete, Left, Right, Home, End, WordLeft, WordRight,
  CutToEnd, ClearLine, ToggleInsert, Tab, ToggleKeyLabels, Break, Bell,
  Nothing,  // the key still places the pending characters
  Ignore,   // as if the key had not been typed
};

struct KeyAction {
  Command command;
  bool insertOff;  // the key switches insert mode off before its action
};

KeyAction CodeAction(std::uint8_t code) {
  if (code >= kFirstPrintable) return {Command::Character, false};
  switch (code) {
    case 0: return {Command::Nothing, false};
    case kEnter: return {Command::Enter, true};
    case kBackspace: return {Command::Backspace, false};
    case kCtrlRightBracket: return {Command::Left, true};
    case kCtrlBackslash: return {Command::Right, true};
    case kCtrlK: return {Command::Home, true};
    case kCtrlN: return {Command::End, true};
    case kCtrlB: return {Command::WordLeft, true};
    case kCtrlF: return {Command::WordRight, true};
    case kCtrlE: return {Command::CutToEnd, true};
    case kEsc:
    case kCtrlU: return {Command::ClearLine, true};
    case kCtrlR: return {Command::ToggleInsert, false};
    case kTab: return {Command::Tab, false};
    case kCtrlT: return {Command::ToggleKeyLabels, false};
    case kCtrlJ: return {Command::Nothing, true};
    case kCtrlC: return {Command::Break, true};
    case kCtrlG:
    case kCtrlL:
    case kCtrlCaret:
    case kCtrlUnderscore: return {Command::Bell, false};
    default: return {Command::Character, false};  // Ctrl-A, D, O, P, Q, S, V..Z
  }
}

KeyAction NamedKeyAction(host::NamedKey name) {
  using host::NamedKey;
  switch (name) {
    case NamedKey::Del: return {Command::Delete, false};
    case NamedKey::Ins: return {Command::ToggleInsert, false};
    case NamedKey::Left: return {Command::Left, true};
    case NamedKey::Right: return {Command::Right, true};
    case NamedKey::Home: return {Command::Home, true};
    case NamedKey::End: return {Command::End, true};
    case NamedKey::CtrlLeft: return {Command::WordLeft, true};
    case NamedKey::CtrlRight: return {Command::WordRight, true};
    case NamedKey::CtrlEnd: return {Command::CutToEnd, true};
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
    case NamedKey::AltEquals: return {Command::Bell, false};
    case NamedKey::Function:
    case NamedKey::Keypad5: return {Command::Nothing, false};
  }
  return {Command::Nothing, false};  // a key the table does not know
}

KeyAction ActionOf(const host::Key& key) {
  switch (key.kind) {
    case host::KeyKind::Character:
      if (key.code == kIgnoredCode) return {Command::Ignore, false};
      return CodeAction(key.code);
    case host::KeyKind::AltKeypad:
      if (key.code == kIgnoredCode || key.code == kExtendedPrefix ||
          key.code == kExtendedPrefixAlternative)
        return {Command::Ignore, false};
      return CodeAction(key.code);  // the code acts as if typed
    case host::KeyKind::Named: return NamedKeyAction(static_cast<host::NamedKey>(key.code));
    case host::KeyKind::Break: return {Command::Break, true};
  }
  return {Command::Nothing, false};
}

bool IsWordByte(std::uint8_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

struct Editor {
  std::array<std::uint8_t, kEditBufferSize> bytes{};
  int length = 0;    // n
  int position = 0;  // p, 0..n: the next character goes before this byte
  bool insertMode = false;
  std::array<std::uint8_t, kPendingKeysSize> pending{};
  int pendingCount = 0;
};

// The screen cursor walks the line's cells backwards: from column 1 of a row
// to column 80 of the row above; a cursor past column 80 steps onto column 80.
void StepBack(int cells) {
  TextCursor& cursor = Display().cursor;
  for (; cells > 0; --cells) {
    if (cursor.column > 1) {
      --cursor.column;
    } else if (cursor.row > 1) {
      --cursor.row;
      cursor.column = kTextColumns;
    }
  }
}

// A cursor left just past column 80 goes at once to column 1 of the next row,
// where the byte at p (a blank at the end of the line) is drawn.
void SettleCursor(const Editor& editor) {
  if (Display().cursor.column <= kTextColumns) return;
  NewLine();
  WriteGlyph(editor.position < editor.length
                 ? editor.bytes[static_cast<std::size_t>(editor.position)]
                 : kBlank);
  StepBack(1);
}

// Brings the screen up to date after a change: the screen cursor stands on
// the cell of oldPosition; the line may have changed from position first on
// and was oldLength bytes long.
void Redisplay(const Editor& editor, int first, int oldPosition, int oldLength) {
  const int start = std::min({first, oldPosition, editor.position});
  StepBack(oldPosition - start);
  for (int i = start; i < editor.length; ++i) WriteGlyph(editor.bytes[static_cast<std::size_t>(i)]);
  for (int i = editor.length; i < oldLength; ++i) WriteGlyph(kBlank);
  StepBack(std::max(editor.length, oldLength) - editor.position);
  SettleCursor(editor);
}

// The mark is drawn by exclusive-or, so drawing it again takes it away.
void DrawCursorMark(std::uint8_t code) {
  DisplayState& display = Display();
  if (display.kind != ScreenKind::Graphics) return;
  const TextCursor cursor = display.cursor;
  if (cursor.row < 1 || cursor.row > kTextRows || cursor.column < 1 || cursor.column > kTextColumns)
    return;
  const Glyph& glyph = kCharacterSet[code];
  const int left = (cursor.column - 1) * kCellWidth;
  const int top = (cursor.row - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if ((glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) == 0) continue;
      Attribute& pixel = PixelAt(display, left + x, top + y);
      pixel = static_cast<Attribute>(pixel ^ display.foreground);
    }
  }
  display.changed = true;
}

// A batch too long for the line is dropped whole, with the bell.
void PlaceBatch(Editor& editor, const std::uint8_t* batch, int count) {
  if (count == 0) return;
  const int oldPosition = editor.position;
  const int oldLength = editor.length;
  auto* bytes = editor.bytes.data();
  if (editor.insertMode) {
    if (editor.length + count > kEditBufferSize) {
      host::Current().Bell();
      return;
    }
    std::copy_backward(bytes + editor.position, bytes + editor.length, bytes + editor.length + count);
    editor.length += count;
  } else {
    // Past the end the line is lengthened first; the batch fills that room.
    if (editor.position + count > kEditBufferSize) {
      host::Current().Bell();
      return;
    }
    editor.length = std::max(editor.length, editor.position + count);
  }
  std::copy(batch, batch + count, bytes + editor.position);
  editor.position += count;
  Redisplay(editor, oldPosition, oldPosition, oldLength);
}

void PlacePending(Editor& editor) {
  const int count = editor.pendingCount;
  editor.pendingCount = 0;
  PlaceBatch(editor, editor.pending.data(), count);
}

void AddPending(Editor& editor, std::uint8_t code) {
  if (editor.pendingCount == kPendingKeysSize) PlacePending(editor);
  editor.pending[static_cast<std::size_t>(editor.pendingCount++)] = code;
}

void RemoveByte(Editor& editor, int at, int newPosition) {
  const int oldPosition = editor.position;
  const int oldLength = editor.length;
  auto* bytes = editor.bytes.data();
  std::copy(bytes + at + 1, bytes + editor.length, bytes + at);
  --editor.length;
  editor.position = newPosition;
  Redisplay(editor, at, oldPosition, oldLength);
}

void CutFrom(Editor& editor, int from) {
  const int oldPosition = editor.position;
  const int oldLength = editor.length;
  editor.length = from;
  editor.position = from;
  Redisplay(editor, from, oldPosition, oldLength);
}

void MoveTo(Editor& editor, int position) {
  if (position == editor.position) return;
  const int oldPosition = editor.position;
  editor.position = position;
  Redisplay(editor, std::min(oldPosition, position), oldPosition, editor.length);
}

int WordStartBefore(const Editor& editor) {
  int i = editor.position;
  while (i > 0 && !IsWordByte(editor.bytes[static_cast<std::size_t>(i - 1)])) --i;
  while (i > 0 && IsWordByte(editor.bytes[static_cast<std::size_t>(i - 1)])) --i;
  return i;
}

int NextWordStart(const Editor& editor) {
  int i = editor.position;
  while (i < editor.length && IsWordByte(editor.bytes[static_cast<std::size_t>(i)])) ++i;
  while (i < editor.length && !IsWordByte(editor.bytes[static_cast<std::size_t>(i)])) ++i;
  return i;
}

void PlaceTab(Editor& editor) {
  std::array<std::uint8_t, kTabStop> blanks;
  blanks.fill(kBlank);
  PlaceBatch(editor, blanks.data(), kTabStop - editor.position % kTabStop);
}

// Row 25 is rewritten with the text cursor kept where it was.
void ToggleKeyLabelLine() {
  DisplayState& display = Display();
  display.keyLabelLine = !display.keyLabelLine;
  const TextCursor saved = display.cursor;
  DrawKeyLabelLine();
  Display().cursor = saved;
}

[[noreturn]] void BreakLine(Editor& editor) {
  const int oldPosition = editor.position;
  editor.position = editor.length;
  Redisplay(editor, oldPosition, oldPosition, editor.length);
  runtime::EndOnBreak();
}

}  // namespace

std::string LineEditor() {
  Editor editor;
  SettleCursor(editor);
  for (;;) {
    if (!host::Current().KeyWaiting()) PlacePending(editor);
    const std::uint8_t mark = editor.insertMode ? kInsertMark : kOverwriteMark;
    DrawCursorMark(mark);
    const host::Key key = host::Current().WaitKey();
    DrawCursorMark(mark);

    const KeyAction action = ActionOf(key);
    if (action.command == Command::Ignore) continue;
    if (action.command == Command::Character) {
      AddPending(editor, key.code);
      continue;
    }
    PlacePending(editor);
    if (action.insertOff) editor.insertMode = false;
    switch (action.command) {
      case Command::Enter:
        Redisplay(editor, editor.position, editor.position, editor.length);
        return std::string(editor.bytes.begin(), editor.bytes.begin() + editor.length);
      case Command::Backspace:
        if (editor.length == 0) break;
        if (editor.position > 0)
          RemoveByte(editor, editor.position - 1, editor.position - 1);
        else
          RemoveByte(editor, 0, 0);
        break;
      case Command::Delete:
        if (editor.position < editor.length) RemoveByte(editor, editor.position, editor.position);
        break;
      case Command::Left:
        if (editor.position > 0) MoveTo(editor, editor.position - 1);
        break;
      case Command::Right:
        if (editor.position < editor.length)
          MoveTo(editor, editor.position + 1);
        else
          AddPending(editor, kBlank);  // grows the line like a typed blank
        break;
      case Command::Home: MoveTo(editor, 0); break;
      case Command::End: MoveTo(editor, editor.length); break;
      case Command::WordLeft: MoveTo(editor, WordStartBefore(editor)); break;
      case Command::WordRight: MoveTo(editor, NextWordStart(editor)); break;
      case Command::CutToEnd:
        if (editor.position < editor.length) CutFrom(editor, editor.position);
        break;
      case Command::ClearLine: CutFrom(editor, 0); break;
      case Command::ToggleInsert: editor.insertMode = !editor.insertMode; break;
      case Command::Tab: PlaceTab(editor); break;
      case Command::ToggleKeyLabels: ToggleKeyLabelLine(); break;
      case Command::Break: BreakLine(editor);
      case Command::Bell: host::Current().Bell(); break;
      case Command::Character:
      case Command::Nothing:
      case Command::Ignore: break;
    }
  }
}

}  // namespace screen
