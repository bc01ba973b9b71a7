#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/layout.h"
#include "mouse/mouse.h"
#include "numbers/single_to_integer.h"
#include "screen/display/display.h"
#include "screen/drawing/drawing.h"
#include "screen/text/text.h"

namespace editor {
namespace {

float& CurrentValue() {
  EditorState& state = State();
  return state.PaletteTable.at(static_cast<std::size_t>(numbers::ToInteger16(state.CurrentColour)));
}

void ShowValue(float value) {
  screen::LocateCursor(kValueRow, kValueColumn);
  screen::PrintNumber(value);
}

// The colour values skip 7, in both directions.
constexpr float kSkippedValue = 7;
constexpr float kLowestValue = 0, kHighestValue = 63;

}  // namespace

void SelectColour() {
  EditorState& state = State();
  std::int16_t x = state.MouseSample.x, y = state.MouseSample.y;
  // Read while the pointer is still shown: the row above the hot spot, which
  // the pointer never covers. A box outline or the strip's top edge ignores
  // the press.
  if (screen::ReadPixel(x, static_cast<std::int16_t>(y - 1)) == kOutlineAttribute) return;
  mouse::MouseHide();
  state.CurrentColour = screen::ReadPixel(x, y);
  screen::FloodFill(kSwatchSeedX, kSwatchSeedY, numbers::ToInteger16(state.CurrentColour), kOutlineAttribute);
  ShowValue(CurrentValue());
  mouse::MouseShow();
}

void DecreaseValue() {
  float& value = CurrentValue();
  if (value == kLowestValue) return;
  mouse::MouseHide();
  value = value + (-1);
  if (value == kSkippedValue) value = kSkippedValue - 1;
  screen::SetPaletteEntry(numbers::ToInteger16(State().CurrentColour), numbers::ToInteger32(value));
  ShowValue(value);
  State().ClickLatch = kLatchSet;
  mouse::MouseShow();
}

void IncreaseValue() {
  float& value = CurrentValue();
  if (value == kHighestValue) return;
  mouse::MouseHide();
  value = value + 1;
  if (value == kSkippedValue) value = kSkippedValue + 1;
  screen::SetPaletteEntry(numbers::ToInteger16(State().CurrentColour), numbers::ToInteger32(value));
  ShowValue(value);
  mouse::MouseShow();
  State().ClickLatch = kLatchSet;
}

}  // namespace editor
