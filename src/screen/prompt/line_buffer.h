// The line being edited at the prompt: its bytes, the edit position, insert
// or overwrite mode, and the characters typed ahead that wait to be placed as
// one batch. Every change says what of the line the screen must redraw.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "screen/prompt/line_editor.h"

namespace screen {

constexpr std::uint8_t kBlank = ' ';
constexpr int kTabStop = 8;  // counted from the line's first byte

struct EditLine {
  std::array<std::uint8_t, kEditBufferSize> bytes{};
  int length = 0;    // n
  int position = 0;  // p, 0..n: the next character goes before this byte
  bool insertMode = false;
  std::array<std::uint8_t, kPendingKeysSize> pending{};
  int pendingCount = 0;
};

// What a change touched: the line may differ from `first` on; before it, the
// edit position was oldPosition and the line oldLength bytes long.
struct LineChange {
  int first;
  int oldPosition;
  int oldLength;
};

// Puts the batch at the edit position (inserting or overwriting) and moves
// past it; nothing when the batch does not fit in the line, which is then
// unchanged.
std::optional<LineChange> PlaceBatch(EditLine& line, std::span<const std::uint8_t> batch);
// Takes out the byte at `at` and moves the edit position to newPosition.
LineChange RemoveByte(EditLine& line, int at, int newPosition);
// Drops the bytes from `from` on and moves there.
LineChange CutFrom(EditLine& line, int from);
// Moves the edit position; nothing when it is already there.
std::optional<LineChange> MoveTo(EditLine& line, int position);
// Moves to the end of the line, as a break does before it ends the program.
LineChange MoveToEnd(EditLine& line);

// Where the word moves go: words are runs of letters and digits.
int WordStartBefore(const EditLine& line);
int NextWordStart(const EditLine& line);

// The blanks Tab places: up to the next stop.
int TabBlanks(const EditLine& line);

}  // namespace screen
