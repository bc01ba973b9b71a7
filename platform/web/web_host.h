// The browser edition's host: the editor runs in a page, suspended while it
// waits for the next input event (ASYNCIFY), so that the page stays
// responsive and nothing runs while nothing happens.
#pragma once

#include "editor/editor.h"
#include "host/host.h"
#include "keys.h"

namespace host::web {

// What the page is told about the run, for its controls and its tests.
enum class RunPhase : int {
  Waiting = 1,  // the editor waits for input
  EndKey = 2,   // the report is shown; "Hit any key" waits
  Ended = 3,    // the run is over; a new one can start
};

struct InputState {
  MouseReading pointer;  // as of the last event taken in
  KeyboardState keyboard;
  // Each change of the reading, in order, so that every press and release
  // gets a main-loop pass of its own however quickly they came.
  std::deque<MouseReading> changes;
  unsigned long long passes = 0;  // main-loop passes (mouse samples) so far
  // Undo and redo asked for while the editor waited in its main loop, in
  // order (true for a redo), done before the next reading.
  std::deque<bool> historyRequests;
  bool inMainLoop = false;  // the editor waits for a mouse reading
  bool pressed = false;     // a reading of the run has had the left button down
};

// The page's setting: whether Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z (and the
// panel's buttons) undo and redo; off, the keys are typed ahead as before.
void SetUndoOn(bool on);
bool UndoOn();

// An undo (or a redo) asked for by a key or a button; false, and nothing
// kept, when undo is off or the editor is not in its main loop.
bool AskForHistoryStep(bool redo);

InputState& Input();

// The pointer and its buttons as the page's latest event gives them; a
// reading that differs from the one before is kept for a pass of its own.
void TakePointer(const MouseReading& reading);
// Rings the bell for every key the full type-ahead dropped.
void RingForDroppedKeys();

const Host& WebHost();

// What the program does around each run of the editor: `begin` once the web
// host is installed and before the editor starts (it may install a host
// over it), `end` once the editor has ended. Either may be null.
struct RunHooks {
  void (*begin)(const editor::StartFiles& start) = nullptr;  // the files the run opens at start
  void (*end)() = nullptr;
};

// Runs the editor again and again: after each end the page offers a new run,
// on the same drive. Never returns.
[[noreturn]] void RunEditorInPage(const RunHooks& hooks);

// The next run starts with the work kept on the drive: at the end, or at once
// when the editor waits in its main loop with nothing unsaved (the page then
// wakes it). False, and nothing done, when there is no work kept or that
// would lose unsaved work.
bool RecoverInNextRun();
// The next run starts with these files (names on drive C:).
void OpenInNextRun(const editor::StartFiles& start);
// There is work kept to start with: at the end, any; while a run goes on,
// until its first press, the unsaved work of a run before, when this one has
// nothing unsaved.
bool IconRecoverable();

// Files the system opened the page with (names on drive C:): a new run
// starts with them, now, if that loses nothing: the editor waits in its main
// loop with nothing unsaved, or the run has ended. False, and nothing done,
// otherwise. The page then wakes the editor (or starts the run).
bool OpenWhenNothingIsLost(const editor::StartFiles& start);

// While set, the console's bytes are dropped: the page uses the system's code
// for its own ends (a file name, a picture) and a refusal must not reach the
// screen.
void SetConsoleQuiet(bool quiet);

}  // namespace host::web
