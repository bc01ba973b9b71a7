#include "editor/history.h"

#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/hit_regions.h"
#include "editor/layout.h"
#include "editor/picture_changes.h"
#include "editor/step_store.h"
#include "host/host.h"
#include "mouse/mouse.h"
#include "screen/display/display.h"

namespace editor {
namespace {

using screen::Attribute;
using screen::DisplayState;

// The state around the picture that a step may change. The mouse sample is
// not of it: every pass writes it before any handler reads it. Nor is
// whether the preview follows the grid: that is no change of the work (a
// press that only learns it is no step), and a step keeps it apart.
struct Surroundings {
  std::array<float, 16> paletteTable{};
  float currentColour = 0;
  float clickLatch = 0;
  std::array<screen::ColourValue, screen::kAttributeCount> palette{};
  screen::ColourValue border = 0;
  Attribute foreground = 0, background = 0;
  screen::TextCursor cursor{};
};

// What the file commands and NEW write into the state record.
struct FileFields {
  std::string imageFileName;
  std::string paletteFileName;
  std::array<std::uint8_t, files::kBlockBufferBytes> blockBuffer{};
  LastSaveOrLoad lastSaveOrLoad;

  bool operator==(const FileFields&) const = default;
};

Surroundings TakeSurroundings() {
  const EditorState& state = State();
  const DisplayState& display = screen::Display();
  return {state.PaletteTable, state.CurrentColour, state.ClickLatch,   display.palette,
          display.border,     display.foreground,  display.background, display.cursor};
}

// Compared where they stand, bit for bit: a press seldom changes them.
bool SurroundingsAsNow(const Surroundings& s) {
  const EditorState& state = State();
  const DisplayState& display = screen::Display();
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the values are meant bit for bit, a -0 not a 0
  return std::memcmp(s.paletteTable.data(), state.PaletteTable.data(), sizeof s.paletteTable) == 0 &&
         s.currentColour == state.CurrentColour && s.clickLatch == state.ClickLatch && s.palette == display.palette &&
         s.border == display.border && s.foreground == display.foreground && s.background == display.background &&
         s.cursor.row == display.cursor.row && s.cursor.column == display.cursor.column;
}

void PutSurroundings(const Surroundings& s) {
  EditorState& state = State();
  DisplayState& display = screen::Display();
  state.PaletteTable = s.paletteTable;
  state.CurrentColour = s.currentColour;
  state.ClickLatch = s.clickLatch;
  display.palette = s.palette;
  display.border = s.border;
  display.foreground = s.foreground;
  display.background = s.background;
  display.cursor = s.cursor;
}

bool FileFieldsEqual(const FileFields& fields) {
  const EditorState& state = State();
  return fields.blockBuffer == state.BlockBuffer && fields.imageFileName == state.ImageFileName &&
         fields.paletteFileName == state.PaletteFileName && fields.lastSaveOrLoad == state.LastSaveOrLoad;
}

void TakeFileFields(FileFields& fields) {
  const EditorState& state = State();
  fields.imageFileName = state.ImageFileName;
  fields.paletteFileName = state.PaletteFileName;
  fields.blockBuffer = state.BlockBuffer;
  fields.lastSaveOrLoad = state.LastSaveOrLoad;
}

void PutFileFields(const FileFields& fields) {
  EditorState& state = State();
  state.ImageFileName = fields.imageFileName;
  state.PaletteFileName = fields.paletteFileName;
  state.BlockBuffer = fields.blockBuffer;
  state.LastSaveOrLoad = fields.lastSaveOrLoad;
}

template <typename Fields>
struct Sides {
  Fields before, after;
};

// A step keeps its picture changes (editor/picture_changes.h) in the step
// store, and the state around the picture only when it changed: a paint step
// is its changes.
struct Step {
  StoredPlace changes;
  std::unique_ptr<Sides<Surroundings>> surroundings;
  std::unique_ptr<Sides<FileFields>> files;
  // Whether the preview was known to follow the grid, before and after.
  bool followedBefore = false, followedAfter = false;

  // Besides its changes, which the store's blocks count.
  std::size_t Bytes() const {
    return sizeof(Step) + (surroundings ? sizeof(Sides<Surroundings>) : 0) + (files ? sizeof(Sides<FileFields>) : 0);
  }
};

struct History {
  host::Host inner{};
  host::Host table{};  // installed over inner
  bool started = false;
  bool pressed = false;  // the last reading had the left button down
  bool pending = false;  // a press ended; its step is settled at the next reading
  bool saved = false;    // the press opened a save
  bool promptOpened = false;
  bool onNew = false;  // a reading of the press lay on NEW
  host::MouseReading lastReading{};
  // The state at the last step's end (or the start, or the last undo).
  KeptPicture kept;
  Surroundings surroundings;
  FileFields files;
  bool followed = false;  // the preview was known to follow the grid
  std::deque<Step> steps;
  std::size_t done = 0;  // steps[0, done) are done, the rest undone
  StepStore store;
  std::vector<std::uint8_t> moved;  // a new step's changes while the undone steps go
  std::size_t bytes = 0;            // of the steps, besides the store's blocks
  HistoryListener listener = nullptr;
};

History history;

std::size_t KeptBytes() { return history.bytes + history.store.blockBytes; }

void DropOldest() {
  const Step& oldest = history.steps.front();
  history.bytes -= oldest.Bytes();
  DropOldestBytes(history.store, oldest.changes);
  history.steps.pop_front();
  --history.done;
}

// The step, whose changes were collected in the store's room, drops every
// step undone; the oldest go while the rest take more than the budget.
void AddStep(Step&& step, const std::uint8_t* changes, std::size_t size) {
  if (history.steps.size() > history.done) {
    // The room lies after the undone steps' bytes, which go first.
    std::vector<std::uint8_t>& collected = history.moved;
    collected.assign(changes, changes + size);
    while (history.steps.size() > history.done) {
      const Step& newest = history.steps.back();
      history.bytes -= newest.Bytes();
      DropNewestBytes(history.store, newest.changes);
      history.steps.pop_back();
    }
    std::memcpy(RoomForStep(history.store, size), collected.data(), size);
  }
  step.changes = KeepStepBytes(history.store, size);
  history.bytes += step.Bytes();
  history.steps.push_back(std::move(step));
  ++history.done;
  while (KeptBytes() > kHistoryBudgetBytes && history.done > 1) DropOldest();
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
  std::uint8_t* room = RoomForStep(history.store, MostChangeBytes());
  const std::size_t changed = CollectChanges(history.kept, room);
  if (!SurroundingsAsNow(history.surroundings)) {
    step.surroundings =
        std::make_unique<Sides<Surroundings>>(Sides<Surroundings>{history.surroundings, TakeSurroundings()});
    history.surroundings = step.surroundings->after;
  }
  if ((history.promptOpened || history.onNew) && !FileFieldsEqual(history.files)) {
    step.files = std::make_unique<Sides<FileFields>>();
    step.files->before = history.files;
    TakeFileFields(history.files);
    step.files->after = history.files;
  }
  step.followedBefore = history.followed;
  step.followedAfter = history.followed = State().PreviewFollowsGrid;
  if (changed == 0 && !step.surroundings && !step.files) return;
  AddStep(std::move(step), room, changed);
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
    history.saved = region.region == Region::SaveImage || region.region == Region::SavePalette;
    return;
  }
}

void Start() {
  history.started = true;
  KeepWholePicture(history.kept);
  history.surroundings = TakeSurroundings();
  history.followed = State().PreviewFollowsGrid;
  TakeFileFields(history.files);
}

// NEW, besides the file commands, writes a file field: what the last save or
// load left.
constexpr HitRegion kNewRegion = [] {
  for (const HitRegion& region : kHitRegions)
    if (region.region == Region::New) return region;
  return kHitRegions[0];
}();

void Observe(const host::MouseReading& reading) {
  if (!history.started) Start();
  if (history.pending) Settle();
  // A press starts from what the last settle, undo or redo kept: the passes
  // between, with the button up, change nothing. (File fields change only in
  // the file commands, whose prompts the history sees, and NEW.)
  if (reading.left && !history.pressed) {
    history.pressed = true;
    history.promptOpened = false;
    history.onNew = false;
    history.saved = false;
  } else if (!reading.left && history.pressed) {
    history.pressed = false;
    history.pending = true;
  }
  if (reading.left && Contains(kNewRegion, reading.x, reading.y)) history.onNew = true;
  history.lastReading = reading;
}

bool Apply(bool redo) {
  if (!history.started || history.pressed) return false;
  Settle();
  if (redo ? history.done == history.steps.size() : history.done == 0) return false;
  Step& step = history.steps[redo ? history.done : history.done - 1];
  mouse::MouseHide();
  ExchangeChanges(StoredBytes(history.store, step.changes), history.kept);
  if (step.surroundings) PutSurroundings(redo ? step.surroundings->after : step.surroundings->before);
  // The grid and the preview are put back together: where they agree, the
  // next press need refresh only its own cell, whatever the step's side knew.
  bool& follows = State().PreviewFollowsGrid;
  follows = redo ? step.followedAfter : step.followedBefore;
  if (!follows && screen::Display().kind == screen::ScreenKind::Graphics) follows = PreviewShowsGrid();
  if (step.files) PutFileFields(redo ? step.files->after : step.files->before);
  mouse::MouseShow();
  history.done = redo ? history.done + 1 : history.done - 1;
  if (step.surroundings) history.surroundings = redo ? step.surroundings->after : step.surroundings->before;
  history.followed = follows;
  if (step.files) TakeFileFields(history.files);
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

std::size_t HistoryBytes() { return KeptBytes(); }
std::size_t HistorySteps() { return history.steps.size(); }

}  // namespace editor
