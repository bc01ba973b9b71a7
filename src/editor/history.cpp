#include "editor/history.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/hit_regions.h"
#include "editor/layout.h"
#include "host/host.h"
#include "mouse/mouse.h"
#include "screen/display/display.h"

namespace editor {
namespace {

using screen::Attribute;
using screen::DisplayState;

// The state around the picture that a step may change. The mouse sample is
// not of it: every pass writes it before any handler reads it.
struct Surroundings {
  std::array<float, 16> paletteTable{};
  float currentColour = 0;
  float clickLatch = 0;
  bool previewFollowsGrid = false;
  std::array<screen::ColourValue, screen::kAttributeCount> palette{};
  screen::ColourValue border = 0;
  Attribute foreground = 0, background = 0;
  screen::TextCursor cursor{};

  bool operator==(const Surroundings& other) const {
    return paletteTable == other.paletteTable && currentColour == other.currentColour &&
           clickLatch == other.clickLatch && previewFollowsGrid == other.previewFollowsGrid &&
           palette == other.palette && border == other.border && foreground == other.foreground &&
           background == other.background && cursor.row == other.cursor.row &&
           cursor.column == other.cursor.column;
  }
};

// What the file commands write into the state record.
struct FileFields {
  std::string imageFileName;
  std::string paletteFileName;
  std::array<std::uint8_t, files::kBlockBufferBytes> blockBuffer{};

  bool operator==(const FileFields&) const = default;
};

Surroundings TakeSurroundings() {
  const EditorState& state = State();
  const DisplayState& display = screen::Display();
  return {state.PaletteTable, state.CurrentColour, state.ClickLatch, state.PreviewFollowsGrid, display.palette, display.border, display.foreground,
          display.background, display.cursor};
}

void PutSurroundings(const Surroundings& s) {
  EditorState& state = State();
  DisplayState& display = screen::Display();
  state.PaletteTable = s.paletteTable;
  state.CurrentColour = s.currentColour;
  state.ClickLatch = s.clickLatch;
  state.PreviewFollowsGrid = s.previewFollowsGrid;
  display.palette = s.palette;
  display.border = s.border;
  display.foreground = s.foreground;
  display.background = s.background;
  display.cursor = s.cursor;
}

bool FileFieldsEqual(const FileFields& fields) {
  const EditorState& state = State();
  return fields.blockBuffer == state.BlockBuffer && fields.imageFileName == state.ImageFileName &&
         fields.paletteFileName == state.PaletteFileName;
}

void TakeFileFields(FileFields& fields) {
  const EditorState& state = State();
  fields.imageFileName = state.ImageFileName;
  fields.paletteFileName = state.PaletteFileName;
  fields.blockBuffer = state.BlockBuffer;
}

void PutFileFields(const FileFields& fields) {
  EditorState& state = State();
  state.ImageFileName = fields.imageFileName;
  state.PaletteFileName = fields.paletteFileName;
  state.BlockBuffer = fields.blockBuffer;
}

// A step's picture changes are runs of bytes: the offset (4 bytes), the
// length (2 bytes), the bytes before, the bytes after.
constexpr std::size_t kRunHeader = 6;

struct Step {
  Surroundings before, after;
  std::vector<std::uint8_t> runs;
  std::unique_ptr<FileFields> filesBefore, filesAfter;  // only when they changed

  std::size_t Bytes() const {
    return sizeof(Step) + runs.capacity() + (filesBefore ? 2 * sizeof(FileFields) : 0);
  }
};

// The work as the title's mark compares it.
struct Work {
  std::array<Attribute, 400> preview{};
  std::array<screen::ColourValue, screen::kAttributeCount> palette{};
};

std::array<Attribute, 400> TakePreview() {
  std::array<Attribute, 400> preview{};
  const DisplayState& display = screen::Display();
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 20; ++i)
      preview[static_cast<std::size_t>(j * 20 + i)] =
          display.picture[static_cast<std::size_t>((kPreviewTop + j) * screen::kPictureWidth + kPreviewLeft + i)];
  return preview;
}

struct History {
  host::Host inner{};
  host::Host table{};  // installed over inner
  bool started = false;
  bool pressed = false;   // the last reading had the left button down
  bool pending = false;   // a press ended; its step is settled at the next reading
  bool saved = false;     // the press opened a save
  Region promptRegion = Region::PaletteStrip;  // the file command the press opened, if any
  bool promptOpened = false;
  host::MouseReading lastReading{};
  // The state at the last step's end (or the start, or the last undo).
  std::vector<Attribute> picture;
  Surroundings surroundings;
  FileFields files;
  std::deque<Step> steps;
  std::size_t done = 0;  // steps[0, done) are done, the rest undone
  std::size_t bytes = 0;
  Work reference;
  HistoryListener listener = nullptr;
};

History history;

// Calls piece(offset) for each piece of the picture written since the last
// look, and forgets that it was written.
template <typename Piece>
void ForEachWrittenPiece(Piece piece) {
  DisplayState& display = screen::Display();
  // Four rows at a time: after a press nearly all are unwritten.
  std::uint16_t* rows = display.rowWritten.data();
  static_assert(std::tuple_size_v<decltype(display.rowWritten)> % 4 == 0);
  for (int y = 0; y < screen::kPictureHeight; y += 4) {
    const int count = std::min(4, screen::kPictureHeight - y);
    std::uint64_t four = 0;
    std::memcpy(&four, rows + y, sizeof four);
    if (four == 0) continue;
    for (int k = 0; k < count; ++k) {
      for (unsigned bits = rows[y + k]; bits != 0; bits &= bits - 1) {
        const int x = __builtin_ctz(bits) * screen::kWrittenPiece;
        piece(static_cast<std::size_t>(y + k) * screen::kPictureWidth + static_cast<std::size_t>(x));
      }
      rows[y + k] = 0;
    }
  }
}

// Bit i set where byte i of the two 64-byte pieces differs.
std::uint64_t DifferingBytes(const Attribute* a, const Attribute* b) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  std::uint64_t mask = 0;
  for (int w = 0; w < 8; ++w) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a + 8 * w, 8);
    std::memcpy(&y, b + 8 * w, 8);
    const std::uint64_t d = x ^ y;
    if (d == 0) continue;
    // The top bit of each byte that is not zero, gathered into 8 bits.
    const std::uint64_t tops = (((d & kLow7) + kLow7) | d) & ~kLow7;
    mask |= ((tops >> 7) * 0x0102040810204080ULL >> 56) << (8 * w);
  }
  return mask;
}

// Takes what was written since the last look into the kept picture without
// making a step of it.
void KeepWrittenPieces() {
  const DisplayState& display = screen::Display();
  ForEachWrittenPiece([&](std::size_t at) {
    std::memcpy(&history.picture[at], &display.picture[at], screen::kWrittenPiece);
  });
}

// File fields change only in file commands, whose prompts the history sees.
void KeepEverything() {
  KeepWrittenPieces();
  history.surroundings = TakeSurroundings();
}

void AppendRun(std::vector<std::uint8_t>& runs, std::size_t at, std::size_t length) {
  const std::size_t start = runs.size();
  runs.resize(start + kRunHeader + 2 * length);
  std::uint8_t* out = &runs[start];
  const auto offset = static_cast<std::uint32_t>(at);
  const auto size = static_cast<std::uint16_t>(length);
  std::memcpy(out, &offset, 4);
  std::memcpy(out + 4, &size, 2);
  std::memcpy(out + kRunHeader, &history.picture[at], length);
  std::memcpy(out + kRunHeader + length, &screen::Display().picture[at], length);
  std::memcpy(&history.picture[at], &screen::Display().picture[at], length);
}

// The written pieces' differences from the kept picture, as runs; the kept
// picture takes them.
void CollectRuns(std::vector<std::uint8_t>& runs) {
  const DisplayState& display = screen::Display();
  constexpr std::size_t kPiece = screen::kWrittenPiece;
  static_assert(kPiece == 64);
  ForEachWrittenPiece([&](std::size_t at) {
    std::uint64_t differing = DifferingBytes(&display.picture[at], &history.picture[at]);
    while (differing != 0) {
      const int start = __builtin_ctzll(differing);
      const std::uint64_t from = differing >> start;
      const int length = from == ~std::uint64_t{0} ? 64 : __builtin_ctzll(~from);
      AppendRun(runs, at + static_cast<std::size_t>(start), static_cast<std::size_t>(length));
      differing = length + start >= 64 ? 0 : differing & ~(((std::uint64_t{1} << length) - 1) << start);
    }
  });
}

void DropOldest() {
  history.bytes -= history.steps.front().Bytes();
  history.steps.pop_front();
  --history.done;
}

void AddStep(Step&& step) {
  while (history.steps.size() > history.done) {
    history.bytes -= history.steps.back().Bytes();
    history.steps.pop_back();
  }
  history.bytes += step.Bytes();
  history.steps.push_back(std::move(step));
  ++history.done;
  while (history.bytes > kHistoryBudgetBytes && history.steps.size() > 1) DropOldest();
}

void NoteSaveOrLoad(Region region) {
  if (region == Region::SaveImage || region == Region::LoadImage) history.reference.preview = TakePreview();
  if (region == Region::SavePalette || region == Region::LoadPalette)
    history.reference.palette = screen::Display().palette;
}

// Ends the step of the press that has ended.
void Settle() {
  if (!history.pending) return;
  history.pending = false;
  // What a save wrote stays: it is kept as if it had been so before.
  if (history.saved) {
    history.surroundings.cursor = screen::Display().cursor;
    if (!FileFieldsEqual(history.files)) TakeFileFields(history.files);
  }
  Step step;
  step.before = history.surroundings;
  static std::vector<std::uint8_t> runs;  // grown once, copied to each step at its size
  runs.clear();
  CollectRuns(runs);
  step.after = TakeSurroundings();
  if (history.promptOpened && !FileFieldsEqual(history.files)) {
    step.filesBefore = std::make_unique<FileFields>(history.files);
    TakeFileFields(history.files);
    step.filesAfter = std::make_unique<FileFields>(history.files);
  }
  history.surroundings = step.after;
  if (history.promptOpened) NoteSaveOrLoad(history.promptRegion);
  if (runs.empty() && !step.filesBefore && step.before == step.after) return;
  step.runs.assign(runs.begin(), runs.end());
  AddStep(std::move(step));
}

// The file command whose prompt the last reading's pass opened.
void NotePrompt() {
  if (!history.pressed || history.promptOpened) return;
  for (const HitRegion& region : kHitRegions) {
    if (!region.latched || !Contains(region, history.lastReading.x, history.lastReading.y)) continue;
    if (region.region != Region::SaveImage && region.region != Region::LoadImage &&
        region.region != Region::SavePalette && region.region != Region::LoadPalette)
      continue;
    history.promptOpened = true;
    history.promptRegion = region.region;
    history.saved = region.region == Region::SaveImage || region.region == Region::SavePalette;
    return;
  }
}

void Start() {
  history.started = true;
  const DisplayState& display = screen::Display();
  history.picture.assign(display.picture.begin(), display.picture.end());
  screen::Display().rowWritten.fill(0);
  history.surroundings = TakeSurroundings();
  TakeFileFields(history.files);
  history.reference = Work{TakePreview(), display.palette};
}

void Observe(const host::MouseReading& reading) {
  if (!history.started) Start();
  Settle();
  if (reading.left && !history.pressed) {
    KeepEverything();
    history.pressed = true;
    history.promptOpened = false;
    history.saved = false;
  } else if (!reading.left && history.pressed) {
    history.pressed = false;
    history.pending = true;
  }
  history.lastReading = reading;
}

// Writes one side of a step back into the picture and the kept picture.
void PutRuns(const Step& step, bool after) {
  DisplayState& display = screen::Display();
  const std::uint8_t* in = step.runs.data();
  const std::uint8_t* end = in + step.runs.size();
  while (in < end) {
    std::uint32_t offset = 0;
    std::uint16_t length = 0;
    std::memcpy(&offset, in, 4);
    std::memcpy(&length, in + 4, 2);
    const std::uint8_t* bytes = in + kRunHeader + (after ? length : 0);
    std::memcpy(&display.picture[offset], bytes, length);
    std::memcpy(&history.picture[offset], bytes, length);
    in += kRunHeader + 2 * std::size_t{length};
  }
  display.changed = true;
}

bool Apply(bool redo) {
  if (!history.started || history.pressed) return false;
  Settle();
  if (redo ? history.done == history.steps.size() : history.done == 0) return false;
  KeepEverything();
  const Step& step = history.steps[redo ? history.done : history.done - 1];
  mouse::MouseHide();
  PutRuns(step, redo);
  PutSurroundings(redo ? step.after : step.before);
  if (step.filesBefore) PutFileFields(redo ? *step.filesAfter : *step.filesBefore);
  mouse::MouseShow();
  history.done = redo ? history.done + 1 : history.done - 1;
  history.surroundings = TakeSurroundings();
  if (step.filesBefore) TakeFileFields(history.files);
  if (history.listener != nullptr) history.listener(redo ? HistoryAction::Redo : HistoryAction::Undo);
  return true;
}

host::MouseReading ReadMouse() {
  const host::MouseReading reading = history.inner.ReadMouse();
  Observe(reading);
  return reading;
}

host::Key WaitKey() {
  NotePrompt();
  return history.inner.WaitKey();
}

bool KeyWaiting() {
  NotePrompt();
  return history.inner.KeyWaiting();
}

}  // namespace

void InstallHistory() {
  // A copy: the current table may be this history's own.
  const host::Host current = host::Current();
  // Installed again in the same process, the table wraps the one it wrapped.
  const host::Host inner = current.ReadMouse == ReadMouse ? history.inner : current;
  const HistoryListener listener = history.listener;
  history = History{};
  history.listener = listener;
  history.inner = inner;
  host::Host watched{};
  watched.ReadMouse = ReadMouse;
  watched.WaitKey = WaitKey;
  watched.KeyWaiting = KeyWaiting;
  history.table = host::ForwardingHost(inner, watched);
  host::Install(history.table);
}

bool UndoStep() { return Apply(false); }
bool RedoStep() { return Apply(true); }

void SetHistoryListener(HistoryListener listener) { history.listener = listener; }

bool DiffersFromLastSaveOrLoad() {
  if (!history.started) return false;
  return TakePreview() != history.reference.preview || screen::Display().palette != history.reference.palette;
}

std::size_t HistoryBytes() { return history.bytes; }
std::size_t HistorySteps() { return history.steps.size(); }

}  // namespace editor
