// How a recovered run brings back the screen a run had: what the colours, the
// value field and the swatch need beside the picture, and the start and the
// presses that rebuild them in a new run, so that the run's script holds
// them and replays to the same screen.
#pragma once

#include <array>
#include <cstddef>

#include "host/host.h"
#include "screen/display/display.h"

namespace host::web {

struct ScreenState {
  std::array<float, screen::kAttributeCount> table{};                // the editor's PaletteTable
  std::array<screen::ColourValue, screen::kAttributeCount> shown{};  // the display's palette
  float attribute = 0;                                               // CurrentColour
  friend bool operator==(const ScreenState&, const ScreenState&) = default;
};

// As many readings as a plan can hold: a press (two readings) on each
// attribute's box and on an arrow for each step of its value, all 15 stepped
// as far as they go, and the last pick.
constexpr std::size_t kMostRecoveryReadings = 2048;

// A new run opens the image, and the table as its palette when opensTable;
// then its first passes take the readings, in order.
struct RecoveryPlan {
  bool opensTable = false;
  std::array<MouseReading, kMostRecoveryReadings> readings{};
  std::size_t count = 0;
};

// An attribute the mode's start shows in another colour than its table reads
// (6 and 8 to 15) keeps that pair only as long as nothing sets it, a palette
// load included: when one does, no palette is opened, and each attribute set
// since the start (by the arrows, then) is stepped from its start value with
// the arrows. Otherwise the table is opened, which sets every colour from
// it. Last the attribute picked is picked again, which shows it in the
// swatch and its value in the field.
void PlanRecovery(const ScreenState& kept, RecoveryPlan& plan);

}  // namespace host::web
