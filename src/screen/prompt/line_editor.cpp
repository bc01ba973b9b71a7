// The full-line editor of the prompt: each key taken through the key table,
// applied to the line, and the change shown on the screen.
#include "screen/prompt/line_editor.h"

#include <array>

#include "host/host.h"
#include "runtime/errors.h"
#include "screen/prompt/key_table.h"
#include "screen/prompt/line_buffer.h"
#include "screen/prompt/line_display.h"

namespace screen {
namespace {

// An empty change means that the position did not move, so nothing is redrawn.
void Show(const EditLine& line, const std::optional<LineChange>& change) {
  if (change) ShowLineChange(line, *change);
}

// A batch too long for the line is dropped whole, with the bell.
void Place(EditLine& line, std::span<const std::uint8_t> batch) {
  if (batch.empty()) return;
  const std::optional<LineChange> change = PlaceBatch(line, batch);
  if (!change) {
    host::Current().Bell();
    return;
  }
  ShowLineChange(line, *change);
}

void PlacePending(EditLine& line) {
  const std::size_t count = static_cast<std::size_t>(line.pendingCount);
  // Emptied before the batch is placed, so a batch that does not fit is gone and is not tried
  // again with the next key.
  line.pendingCount = 0;
  Place(line, std::span(line.pending).first(count));
}

void AddPending(EditLine& line, std::uint8_t code) {
  // The 17th character first sends the 16 collected ones to the line, so the index below stays
  // within the array.
  if (line.pendingCount == kPendingKeysSize) PlacePending(line);
  line.pending[static_cast<std::size_t>(line.pendingCount++)] = code;
}

void PlaceTab(EditLine& line) {
  std::array<std::uint8_t, kTabStop> blanks;
  blanks.fill(kBlank);
  // The blanks go straight to the line as one batch: either all of them fit or none is placed.
  Place(line, std::span(blanks).first(static_cast<std::size_t>(TabBlanks(line))));
}

// A command other than Enter, once the pending characters are placed.
void ApplyCommand(EditLine& line, LineCommand command) {
  switch (command) {
    case LineCommand::Backspace:
      if (line.length == 0) break;
      // At position 0 the first byte of the line is taken out instead, and the position stays 0.
      if (line.position > 0)
        ShowLineChange(line, RemoveByte(line, line.position - 1, line.position - 1));
      else
        ShowLineChange(line, RemoveByte(line, 0, 0));
      break;
    case LineCommand::Delete:
      if (line.position < line.length) ShowLineChange(line, RemoveByte(line, line.position, line.position));
      break;
    case LineCommand::Left:
      if (line.position > 0) Show(line, MoveTo(line, line.position - 1));
      break;
    case LineCommand::Right:
      if (line.position < line.length)
        Show(line, MoveTo(line, line.position + 1));
      else
        AddPending(line, kBlank);  // grows the line like a typed blank
      break;
    case LineCommand::Home: Show(line, MoveTo(line, 0)); break;
    case LineCommand::End: Show(line, MoveTo(line, line.length)); break;
    case LineCommand::WordLeft: Show(line, MoveTo(line, WordStartBefore(line))); break;
    case LineCommand::WordRight: Show(line, MoveTo(line, NextWordStart(line))); break;
    case LineCommand::CutToEnd:
      if (line.position < line.length) ShowLineChange(line, CutFrom(line, line.position));
      break;
    case LineCommand::ClearLine: ShowLineChange(line, CutFrom(line, 0)); break;
    case LineCommand::ToggleInsert: line.insertMode = !line.insertMode; break;
    case LineCommand::Tab: PlaceTab(line); break;
    case LineCommand::ToggleKeyLabels: ToggleKeyLabelLine(); break;
    case LineCommand::Break: ShowLineChange(line, MoveToEnd(line)); runtime::EndOnBreak();
    case LineCommand::Bell: host::Current().Bell(); break;
    case LineCommand::Enter:  // the editor's loop ends the line
    case LineCommand::Character:
    case LineCommand::Nothing:
    case LineCommand::Ignore: break;
  }
}

}  // namespace

// Each turn waits for one key. Characters only join the pending batch; a command first places that
// batch, so it works on the line as typed so far. Ignored keys leave batch, line and insert mode
// alone.
std::string LineEditor() {
  EditLine line;
  // The cursor may stand past column 80 when editing starts; it is moved to a real cell so that
  // the mark can be drawn.
  SettleCursor(line);
  for (;;) {
    // While more keys wait, characters are only collected, which saves a redraw for each one. Of
    // 20 characters typed ahead, 16 are placed when the 17th arrives and the other 4 once no key
    // waits.
    if (!host::Current().KeyWaiting()) PlacePending(line);
    const std::uint8_t mark = line.insertMode ? kInsertMark : kOverwriteMark;
    DrawCursorMark(mark);
    const host::Key key = host::Current().WaitKey();
    // Uses the mark chosen before the wait, since only the same glyph drawn twice leaves the cell
    // as it was.
    DrawCursorMark(mark);

    const KeyAction action = ActionOf(key);
    if (action.command == LineCommand::Ignore) continue;
    if (action.command == LineCommand::Character) {
      AddPending(line, key.code);
      continue;
    }
    // Placed before insert mode is switched off or toggled, so the characters go in under the mode
    // in force when they were typed.
    PlacePending(line);
    if (action.insertOff) line.insertMode = false;
    if (action.command == LineCommand::Enter) {
      // Redraws from the edit position to the end without changing anything, and leaves the cursor
      // on the edit position.
      ShowLineChange(line, {line.position, line.position, line.length});
      // The whole line is returned, including what stands right of the edit position.
      return std::string(line.bytes.begin(), line.bytes.begin() + line.length);
    }
    ApplyCommand(line, action.command);
  }
}

}  // namespace screen
