// Row 25 with the labels of the function keys.
#include <string>

#include "screen/display/cells.h"
#include "screen/display/display.h"

namespace screen {
namespace {

constexpr int kKeyLabelRow = kTextRows;  // the fixed last row
constexpr int kLabelledKeys = 10;
constexpr int kLabelWidth = 8;  // key number, the start of its text, a blank

}  // namespace

void DrawKeyLabelLine() {
  BlankRows(kKeyLabelRow, kKeyLabelRow);
  if (!Display().keyLabelLine) return;
  // No key has a text, so each label is its number followed by blanks.
  for (int key = 1; key <= kLabelledKeys; ++key)
    DrawCells(kKeyLabelRow, 1 + (key - 1) * kLabelWidth, std::to_string(key));
}

}  // namespace screen
