#include "recovered_screen.h"

#include <cmath>

#include "editor/hit_regions.h"
#include "editor/layout.h"

namespace host::web {
namespace {

using screen::kDefaultPalette;

constexpr int kSkippedValue = 7, kHighestValue = 63;

void Press(RecoveryPlan& plan, std::int16_t x, std::int16_t y) {
  if (plan.count + 2 > plan.readings.size()) return;  // more than any screen needs
  plan.readings[plan.count++] = {true, false, x, y};
  plan.readings[plan.count++] = {false, false, x, y};
}

void PressRegion(RecoveryPlan& plan, editor::Region region) {
  const editor::HitRegion& r = editor::kHitRegions[static_cast<std::size_t>(region)];
  Press(plan, static_cast<std::int16_t>((r.xLeftOf + r.xRightOf) / 2),
        static_cast<std::int16_t>((r.yAbove + r.yBelow) / 2));
}

// The box of an attribute that has one: 0 to 15 but the outline's 7.
void Pick(RecoveryPlan& plan, float attribute) {
  if (!(attribute >= 0 && attribute < screen::kAttributeCount) || attribute != std::floor(attribute) ||
      attribute == editor::kOutlineAttribute)
    return;
  const editor::StripPoint box = editor::StripBoxCentre(static_cast<std::int16_t>(attribute));
  Press(plan, box.x, box.y);
}

// From the start's value to `value` as the arrows step, 7 skipped; a value
// the start has already is stepped away from and back. A value the arrows
// cannot reach is left.
void StepTo(RecoveryPlan& plan, int start, float value) {
  if (!(value >= 0 && value <= kHighestValue) || value != std::floor(value) || value == kSkippedValue) return;
  const int target = static_cast<int>(value);
  if (start == target) {
    PressRegion(plan, editor::Region::IncreaseArrow);
    PressRegion(plan, editor::Region::DecreaseArrow);
  }
  for (int at = start; at != target;) {
    const int step = target > at ? 1 : -1;
    PressRegion(plan, step > 0 ? editor::Region::IncreaseArrow : editor::Region::DecreaseArrow);
    at += step;
    if (at == kSkippedValue) at += step;
  }
}

bool Untouched(const ScreenState& kept, std::size_t attribute) {
  return kept.table[attribute] == static_cast<float>(attribute) && kept.shown[attribute] == kDefaultPalette[attribute];
}

}  // namespace

void PlanRecovery(const ScreenState& kept, RecoveryPlan& plan) {
  plan.count = 0;
  plan.opensTable = true;
  for (std::size_t i = 0; i < kept.table.size(); ++i)
    if (Untouched(kept, i) && kDefaultPalette[i] != i) plan.opensTable = false;
  for (std::size_t i = 0; !plan.opensTable && i < kept.table.size(); ++i) {
    if (Untouched(kept, i) || i == editor::kOutlineAttribute) continue;  // the outline's has no box
    Pick(plan, static_cast<float>(i));
    StepTo(plan, static_cast<int>(i), kept.table[i]);
  }
  Pick(plan, kept.attribute);
}

}  // namespace host::web
