/*
 * Edits the bytes of one line in place and reports each change as the first index that may differ,
 * with the position and length from before, so the display needs no copy of the old line. The
 * report is built before the line is altered, because the old values are lost afterwards. Callers
 * must pass indexes that lie within the line; the capacity is checked in PlaceBatch, the one
 * function that can lengthen it.
 */
#include "screen/prompt/line_buffer.h"

#include <algorithm>

namespace screen {
namespace {

bool IsWordByte(std::uint8_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

std::uint8_t ByteAt(const EditLine& line, int index) { return line.bytes[static_cast<std::size_t>(index)]; }

}  // namespace

std::optional<LineChange> PlaceBatch(EditLine& line, std::span<const std::uint8_t> batch) {
  const int count = static_cast<int>(batch.size());
  const LineChange change{line.position, line.position, line.length};
  auto* bytes = line.bytes.data();
  if (line.insertMode) {
    if (line.length + count > kEditBufferSize) return std::nullopt;
    // The tail moves right over itself, so it is copied from its end; a forward copy would
    // overwrite bytes not yet moved.
    std::copy_backward(bytes + line.position, bytes + line.length, bytes + line.length + count);
    line.length += count;
  } else {
    // Past the end the line is lengthened first; the batch fills that room.
    if (line.position + count > kEditBufferSize) return std::nullopt;
    // With length 10, five bytes at position 8 give length 13; at position 2 the length stays 10.
    line.length = std::max(line.length, line.position + count);
  }
  std::copy(batch.begin(), batch.end(), bytes + line.position);
  line.position += count;
  return change;
}

// Requires at < length. Backspace passes position - 1 for both arguments, Delete passes the
// position itself.
LineChange RemoveByte(EditLine& line, int at, int newPosition) {
  const LineChange change{at, line.position, line.length};
  auto* bytes = line.bytes.data();
  std::copy(bytes + at + 1, bytes + line.length, bytes + at);
  --line.length;
  line.position = newPosition;
  return change;
}

LineChange CutFrom(EditLine& line, int from) {
  const LineChange change{from, line.position, line.length};
  line.length = from;
  line.position = from;
  return change;
}

std::optional<LineChange> MoveTo(EditLine& line, int position) {
  if (position == line.position) return std::nullopt;
  const LineChange change{std::min(line.position, position), line.position, line.length};
  line.position = position;
  return change;
}

LineChange MoveToEnd(EditLine& line) {
  const LineChange change{line.position, line.position, line.length};
  line.position = line.length;
  return change;
}

// Skips separators first, then the word before them: in "ab, cd" from position 4 it returns 0.
int WordStartBefore(const EditLine& line) {
  int i = line.position;
  while (i > 0 && !IsWordByte(ByteAt(line, i - 1))) --i;
  while (i > 0 && IsWordByte(ByteAt(line, i - 1))) --i;
  return i;
}

// In "ab, cd" this goes from 0 to 4; with no further word it returns the length.
int NextWordStart(const EditLine& line) {
  int i = line.position;
  while (i < line.length && IsWordByte(ByteAt(line, i))) ++i;
  while (i < line.length && !IsWordByte(ByteAt(line, i))) ++i;
  return i;
}

// Gives 1 to 8: position 3 needs 5 blanks, position 8 a full 8.
int TabBlanks(const EditLine& line) { return kTabStop - line.position % kTabStop; }

}  // namespace screen
