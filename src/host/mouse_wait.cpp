/*
 * Shifts each noted reading through a two-place history that the wait test compares.
 */
#include "host/mouse_wait.h"

namespace host {

bool SameReading(const MouseReading& a, const MouseReading& b) {
  return a.left == b.left && a.right == b.right && a.x == b.x && a.y == b.y;
}

bool MayWait(const MouseReadings& readings, const MouseReading& current) {
  // Below two notes a default reading remains, which could pass for a real one.
  return readings.count >= 2 && SameReading(readings.last, readings.beforeLast) && SameReading(current, readings.last);
}

void NoteReading(MouseReadings& readings, const MouseReading& reading) {
  readings.beforeLast = readings.last;
  readings.last = reading;
  ++readings.count;
}

}  // namespace host
