#include "web_host.h"

#include "browser.h"
#include "presentation.h"
#include "recovered_icon.h"
#include "editor/editor.h"
#include "host/mouse_wait.h"
#include "editor/editor_state.h"
#include "runtime/errors.h"
#include "screen/display/display.h"
#include "screen/text/text.h"

namespace host::web {
namespace {

InputState input;
bool consoleQuiet = false;

MouseReadings readings;

// The pointer's visibility as the editor last set it, and as the page last
// showed it (-1: not yet). A pass hides and shows the pointer around its
// drawing; the page sees only the state the pass ends in, since a change of
// the canvas's style makes the browser work out the page's style again when
// the next event asks for the canvas's place.
bool pointerVisible = false;
int pointerShownOnPage = -1;

void ShowPointerOnPage() {
  if (pointerShownOnPage == (pointerVisible ? 1 : 0)) return;
  pointerShownOnPage = pointerVisible ? 1 : 0;
  tarvik_page_show_pointer(pointerShownOnPage);
}

// Everything the page must do before the editor is suspended: show what has
// changed and keep the drive.
void WaitForEvent(RunPhase phase) {
  PresentDisplay();
  ShowPointerOnPage();
  tarvik_page_keep_drive();
  tarvik_page_run_phase(static_cast<int>(phase));
  tarvik_page_wait_for_event();
}

bool MouseInstalled() { return true; }

MouseReading ReadMouse() {
  for (;;) {
    if (!input.changes.empty()) {
      input.pointer = input.changes.front();
      input.changes.pop_front();
      break;
    }
    if (!MayWait(readings, input.pointer)) break;
    WaitForEvent(RunPhase::Waiting);
  }
  NoteReading(readings, input.pointer);
  ++input.passes;
  return readings.last;
}

void ShowPointer(bool visible) { pointerVisible = visible; }

bool endKeyWait = false;  // the end sequence's "Hit any key"

// Outside the main loop the mouse is not sampled: what the pointer did in
// the meantime leaves only its latest reading, as the driver reports it.
void SkipPointerChanges() {
  if (input.changes.empty()) return;
  input.pointer = input.changes.back();
  input.changes.clear();
}

Key WaitKey() {
  std::deque<Key>& typeAhead = input.keyboard.typeAhead;
  for (SkipPointerChanges(); typeAhead.empty(); SkipPointerChanges())
    WaitForEvent(endKeyWait ? RunPhase::EndKey : RunPhase::Waiting);
  Key key = typeAhead.front();
  typeAhead.pop_front();
  return key;
}

bool KeyWaiting() {
  SkipPointerChanges();
  return !input.keyboard.typeAhead.empty();
}
void DiscardTypeAhead() { input.keyboard.typeAhead.clear(); }

void ConsoleWrite(std::uint8_t byte) {
  if (!consoleQuiet) screen::ConsoleWrite(byte);
}

// The page is the console: a report stays on it until a key.
bool ConsoleIsScreen() { return true; }
void Bell() { tarvik_page_ring_bell(); }

bool iconKept = false;     // by the last run, as it ended on an error
bool recoverNext = false;
editor::StartFiles openNext;

void RunEnding(int endState) {
  endKeyWait = endState != 0;
  iconKept = endState != 0 && KeepRecoveredIcon();
}

const Host kWebHost{MouseInstalled, ReadMouse, ShowPointer, WaitKey, KeyWaiting,
                    DiscardTypeAhead, ConsoleWrite, ConsoleIsScreen, Bell, RunEnding};

// A run starts as the program did: a fresh display, editor and input.
void ResetForNewRun() {
  screen::ResetDisplayForNewRun();
  editor::State() = editor::EditorState{};
  unsigned long long passes = input.passes;
  input = InputState{};
  input.passes = passes;
  readings = MouseReadings{};
  endKeyWait = false;
  pointerVisible = false;
  pointerShownOnPage = -1;
  ForgetShownFrame();
}

}  // namespace

InputState& Input() { return input; }

void TakePointer(const MouseReading& reading) {
  const MouseReading& previous = input.changes.empty() ? input.pointer : input.changes.back();
  if (!SameReading(previous, reading)) input.changes.push_back(reading);
}

void RingForDroppedKeys() {
  for (; input.keyboard.bellsDue > 0; --input.keyboard.bellsDue) tarvik_page_ring_bell();
}

const Host& WebHost() { return kWebHost; }

void SetConsoleQuiet(bool quiet) { consoleQuiet = quiet; }

void RecoverInNextRun() { recoverNext = IconRecoverable(); }
void OpenInNextRun(const editor::StartFiles& start) { openNext = start; }
bool IconRecoverable() { return iconKept && RecoveredIconKept(); }

void RunEditorInPage(const RunHooks& hooks) {
  for (;;) {
    ResetForNewRun();
    Install(kWebHost);  // anew: the last run's hook may have installed one over it
    const editor::StartFiles start = recoverNext ? RecoveredIconStart() : openNext;
    recoverNext = false;
    openNext = {};
    iconKept = false;
    if (hooks.begin) hooks.begin(start);
    editor::RunEditor(start);
    if (hooks.end) hooks.end();
    PresentDisplay();
    ShowPointerOnPage();
    tarvik_page_keep_drive();
    tarvik_page_run_phase(static_cast<int>(RunPhase::Ended));
    tarvik_page_wait_for_restart();
  }
}

}  // namespace host::web
