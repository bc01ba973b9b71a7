// Bordered fills by horizontal runs. The pending work is a first-in first-out
// queue of line extents, each asking for a search of the row above or below
// it; its room is taken from working memory at the start of every fill.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/errors.h"
#include "screen/display/display.h"
#include "screen/drawing/drawing.h"
#include "screen/drawing/drawing_rules.h"

namespace screen {
namespace {

constexpr int kLastX = kPictureWidth - 1;
constexpr int kLastY = kPictureHeight - 1;

// A fill needs room for at least two entries beyond the one held back.
constexpr std::size_t kLeastFillBytes = 2 * kFillEntryBytes;

// Rows are scanned in chunks of this many pixels, a size at which the
// compiler turns the inner loops into vector compares.
constexpr int kScanChunk = 32;

struct FillEntry {
  std::int16_t x;
  std::int16_t y;
  std::int16_t n;
  bool down;
};

// The working memory of the fill queue. The ring is sized when the room is
// set, so a fill itself never allocates.
struct FillRoom {
  std::size_t mostEntries = 0;  // 0: too little room to start
  std::vector<FillEntry> ring;
};

// The most entries that leave the room, less the entry held back, not
// completely filled.
std::size_t MostEntries(std::size_t bytes) {
  if (bytes < kFillEntryBytes + kLeastFillBytes) return 0;
  return (bytes - kFillEntryBytes - 1) / kFillEntryBytes;
}

// The default 16 KiB hold 1819 entries; the editor's fills never hold more
// than a few, a filled rectangle two.
void SizeRoom(FillRoom& room, std::size_t bytes) {
  room.mostEntries = MostEntries(bytes);
  room.ring.assign(room.mostEntries, FillEntry{});
}

FillRoom& Room() {
  static FillRoom room = [] {
    FillRoom r;
    SizeRoom(r, kDefaultFillRoomBytes);
    return r;
  }();
  return room;
}

FillStatistics lastStatistics;

struct FillQueue {
  FillEntry* ring;
  std::size_t capacity;
  std::size_t head = 0;  // the oldest entry
  std::size_t tail = 0;  // where the next entry goes
  std::size_t held = 0;
  FillStatistics statistics{};

  explicit FillQueue(FillRoom& room) : ring(room.ring.data()), capacity(room.ring.size()) {}
  FillQueue(const FillQueue&) = delete;
  FillQueue& operator=(const FillQueue&) = delete;
  // Also when a full queue ends the fill.
  ~FillQueue() { lastStatistics = statistics; }

  void Append(FillEntry entry) {
    if (held == capacity) runtime::RaiseError(runtime::ErrorCode::OutOfMemory);
    ring[tail] = entry;
    if (++tail == capacity) tail = 0;
    ++held;
    ++statistics.appended;
    if (held > statistics.mostHeld) statistics.mostHeld = held;
  }

  FillEntry RemoveOldest() {
    const FillEntry entry = ring[head];
    if (++head == capacity) head = 0;
    --held;
    return entry;
  }
};

// The row primitives. Each takes the row's first pixel and stays within
// 0..639.

// The first pixel in [x0, x0 + n) that is not the border, or -1.
int Search(const Attribute* row, int x0, int n, Attribute border) {
  const int end = std::min(x0 + n, kPictureWidth);
  if (row[x0] != border) return x0;  // the usual case
  int x = x0;
  for (; x + kScanChunk <= end; x += kScanChunk) {
    Attribute differs = 0;
    for (int k = 0; k < kScanChunk; ++k) differs |= static_cast<Attribute>(row[x + k] ^ border);
    if (differs != 0) break;
  }
  for (; x < end; ++x) {
    if (row[x] != border) return x;
  }
  return -1;
}

// The last open pixel of the run that holds the open pixel xs.
int RightEnd(const Attribute* row, int xs, Attribute border) {
  const void* found = std::memchr(row + xs, border, static_cast<std::size_t>(kPictureWidth - xs));
  if (found == nullptr) return kLastX;
  return static_cast<int>(static_cast<const Attribute*>(found) - row) - 1;
}

// The first open pixel of the run that holds the open pixel xs.
int LeftEnd(const Attribute* row, int xs, Attribute border) {
  int x = xs;                                    // pixels x..xs are open
  if (x == 0 || row[x - 1] == border) return x;  // the usual case
  while (x >= kScanChunk) {
    Attribute hits = 0;
    for (int k = 1; k <= kScanChunk; ++k) hits |= static_cast<Attribute>(row[x - k] == border);
    if (hits != 0) break;
    x -= kScanChunk;
  }
  while (x > 0 && row[x - 1] != border) --x;
  return x;
}

// Whether any pixel of [from, to] lacks the paint, when the first has it.
bool DiffersAfterFirst(const Attribute* row, int from, int to, Attribute paint) {
  int x = from + 1;
  for (; x + kScanChunk <= to + 1; x += kScanChunk) {
    Attribute d = 0;
    for (int k = 0; k < kScanChunk; ++k) d |= static_cast<Attribute>(row[x + k] ^ paint);
    if (d != 0) return true;
  }
  for (; x <= to; ++x) {
    if (row[x] != paint) return true;
  }
  return false;
}

// Paints [from, to] unless it already has the paint throughout; says
// whether it painted.
inline bool PaintPart(Attribute* row, int from, int to, Attribute paint) {
  if (from > to) return false;
  if (row[from] == paint && !DiffersAfterFirst(row, from, to, paint)) return false;
  std::memset(row + from, paint, static_cast<std::size_t>(to - from + 1));
  return true;
}

struct Fill {
  Fill(DisplayState& display, Attribute paint, Attribute border, FillRoom& room)
      : display(display), picture(display.picture.data()), paint(paint), border(border), queue(room) {}

  DisplayState& display;
  Attribute* picture;
  Attribute paint;
  Attribute border;
  FillQueue queue;
  bool painted = false;

  Attribute* Row(int y) { return picture + static_cast<std::ptrdiff_t>(y) * kPictureWidth; }

  bool Paint(Attribute* row, int from, int to) {
    const bool changed = PaintPart(row, from, to, paint);
    if (changed) NotePixelsWritten(display, static_cast<int>((row - picture) / kPictureWidth), from, to);
    painted = painted || changed;
    return changed;
  }

  void Append(int x, int y, int n, bool down) {
    queue.Append(
        FillEntry{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(n), down});
  }

  void Process(FillEntry entry) {
    const int x0 = entry.x;
    const int xe = x0 + entry.n - 1;
    const int r1 = entry.down ? entry.y + 1 : entry.y - 1;
    if (r1 < 0 || r1 > kLastY) return;
    Attribute* row = Row(r1);

    int xs = Search(row, x0, entry.n, border);
    if (xs < 0) return;
    const int xa = LeftEnd(row, xs, border);
    int xb = RightEnd(row, xs, border);
    const bool right = Paint(row, xs, xb);
    const bool left = Paint(row, xa, xs - 1);
    if (left && xs - xa >= 2) Append(xa, r1, xs - xa, !entry.down);
    if (left || right) Append(xa, r1, xb - xa + 1, entry.down);

    while (xb < xe) {
      xs = Search(row, xb + 1, xe - xb, border);
      if (xs < 0) return;
      xb = RightEnd(row, xs, border);
      if (Paint(row, xs, xb)) Append(xs, r1, xb - xs + 1, entry.down);
    }
    if (xb >= xe + 2) Append(xe + 2, r1, xb - xe - 1, !entry.down);
  }

  void Run(int seedX, int seedY) {
    Attribute* row = Row(seedY);
    const int xa = LeftEnd(row, seedX, border);
    const int xb = RightEnd(row, seedX, border);
    Paint(row, seedX, xb);
    Paint(row, xa, seedX - 1);
    const int n = xb - xa + 1;
    Append(xa, seedY, n, true);
    Process(FillEntry{static_cast<std::int16_t>(xa), static_cast<std::int16_t>(seedY), static_cast<std::int16_t>(n),
                      false});
    while (queue.held > 0) Process(queue.RemoveOldest());
  }
};

}  // namespace

void SetFillRoom(std::size_t bytes) { SizeRoom(Room(), bytes); }

FillStatistics LastFillStatistics() { return lastStatistics; }

void FloodFill(std::int16_t x, std::int16_t y, std::int16_t paint, std::int16_t border) {
  drawing::RequireGraphicsMode();
  DisplayState& display = Display();
  const Attribute p = paint == kAttributeNotGiven ? display.foreground : drawing::AttributeFromArgument(paint);
  const Attribute b = border == kAttributeNotGiven ? p : drawing::AttributeFromArgument(border);

  lastStatistics = FillStatistics{};
  FillRoom& room = Room();
  if (room.mostEntries == 0) runtime::RaiseError(runtime::ErrorCode::OutOfMemory);

  if (!drawing::InsidePicture(x, y)) return;
  if (PixelAt(display, x, y) == b) return;

  Fill fill(display, p, b, room);
  // Pixels painted before a full queue stops the fill stay painted.
  struct MarkChanged {
    Fill& fill;
    ~MarkChanged() {
      if (fill.painted) fill.display.changed = true;
    }
  } mark{fill};
  fill.Run(x, y);
}

void FloodFill(float x, float y, std::int16_t paint, std::int16_t border) {
  const std::int16_t px = drawing::CoordinateFromSingle(x);
  const std::int16_t py = drawing::CoordinateFromSingle(y);
  FloodFill(px, py, paint, border);
}

}  // namespace screen
