#include "host/host.h"
#include "mouse/mouse.h"

namespace mouse {
namespace {

// The driver shows its pointer while the count is 0; each hide takes one off,
// each show adds one back up to 0 and no further; a reset hides it.
int pointerCount = -1;

void SetPointerCount(int count) {
  bool wasVisible = pointerCount == 0;
  pointerCount = count;
  if ((pointerCount == 0) != wasVisible) host::Current().ShowPointer(pointerCount == 0);
}

enum : std::int16_t { kReset = 0, kShow = 1, kHide = 2, kStatus = 3 };

}  // namespace

void MouseCall(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  const host::Host& platform = host::Current();
  switch (ax) {
    case kReset:
      if (!platform.MouseInstalled()) {
        ax = 0;
        return;
      }
      pointerCount = -1;
      platform.ShowPointer(false);
      ax = -1;
      bx = 2;  // two buttons
      return;
    case kShow:
      if (pointerCount < 0) SetPointerCount(pointerCount + 1);
      return;
    case kHide: SetPointerCount(pointerCount - 1); return;
    case kStatus: {
      host::MouseReading reading = platform.ReadMouse();
      bx = static_cast<std::int16_t>((reading.left ? 1 : 0) | (reading.right ? 2 : 0));
      cx = reading.x;
      dx = reading.y;
      return;
    }
    default: return;  // functions the editor never calls
  }
}

std::int16_t MouseReset() {
  std::int16_t ax = kReset, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  return ax;
}

void MouseShow() {
  std::int16_t ax = kShow, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
}

void MouseHide() {
  std::int16_t ax = kHide, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
}

void MouseStatus(std::int16_t& left, std::int16_t& right, std::int16_t& x, std::int16_t& y) {
  std::int16_t ax = kStatus, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  left = (bx & 1) ? -1 : 0;
  right = (bx & 2) ? -1 : 0;
  x = cx;
  y = dx;
}

int PointerCount() { return pointerCount; }

}  // namespace mouse
