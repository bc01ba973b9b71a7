#include "web_host.h"

#include <string>

#include "browser.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/history.h"
#include "editor/last_save_or_load.h"
#include "editor/layout.h"
#include "files/unicode_names.h"
#include "host/mouse_wait.h"
#include "kept_work.h"
#include "presentation.h"
#include "runtime/errors.h"
#include "screen/display/display.h"
#include "screen/text/text.h"
#include "shown_text.h"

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

bool endKeyWait = false;  // the end sequence's "Hit any key"

void ShowPointerOnPage() {
  if (pointerShownOnPage == (pointerVisible ? 1 : 0)) return;
  pointerShownOnPage = pointerVisible ? 1 : 0;
  tarvik_page_show_pointer(pointerShownOnPage);
}

// Whether the editor waits for a key, as the page was last told (-1: not yet).
int keysWantedOnPage = -1;

void TellKeysWanted(bool wanted) {
  if (keysWantedOnPage == (wanted ? 1 : 0)) return;
  keysWantedOnPage = wanted ? 1 : 0;
  tarvik_page_wants_keys(keysWantedOnPage);
}

// The words of the screen the page was last told, and the text cursor's row
// they were read at (0: none read in this key wait).
std::string said;
int wordsRow = 0;
std::string consoleText;  // the run's console bytes: its reports

void Say(const std::string& words) {
  if (words == said) return;
  said = words;
  tarvik_page_say(said.c_str());
}

// The console's lines as UTF-8, one to a line, empty ones left out.
std::string ConsoleLines() {
  std::string lines, line;
  for (char byte : consoleText + "\n") {
    if (byte != '\r' && byte != '\n') {
      line += byte;
      continue;
    }
    if (line.empty()) continue;
    if (!lines.empty()) lines += '\n';
    lines += files::UnicodeNameOf(line);
    line.clear();
  }
  return lines;
}

// What the screen asks when the editor waits for a key: the report and "Hit
// any key" at the end; at a prompt the question, read off its row when the
// wait begins, and when the line moves to another row (a line the prompt
// refused) the row above too, which says why.
void SayWhatIsAsked() {
  if (endKeyWait) {
    Say(ConsoleLines());
    return;
  }
  const screen::DisplayState& display = screen::Display();
  const int row = display.cursor.row;
  if (wordsRow == row) return;
  std::string words;
  if (wordsRow != 0 && row > 1) {
    words = ShownRowText(display, row - 1);
    if (!words.empty()) words += '\n';
  }
  words += ShownRowText(display, row, display.cursor.column - 1);
  wordsRow = row;
  Say(words);
}

// Everything the page must do before the editor is suspended: show what has
// changed and keep the drive.
void WaitForEvent(RunPhase phase, bool forKey = false) {
  PresentDisplay();
  ShowPointerOnPage();
  TellKeysWanted(forKey);
  if (forKey) {
    SayWhatIsAsked();
  } else {
    wordsRow = 0;
    Say("");
  }
  tarvik_page_keep_drive();
  tarvik_page_run_phase(static_cast<int>(phase));
  tarvik_page_wait_for_event();
}

bool MouseInstalled() { return true; }

bool undoOn = true;

// Between passes; the screen shows the result at the next wait.
void DoHistoryRequests() {
  for (; !input.historyRequests.empty(); input.historyRequests.pop_front())
    input.historyRequests.front() ? editor::RedoStep() : editor::UndoStep();
}

// The run recovered, whose plan's readings its first passes take once the
// kept work is open: the run's script holds them (a replay's history has
// their steps too, but never gets to undo them: the page records only the
// undos it does).
const RecoveredRun* recovered = nullptr;
std::size_t recoveredTaken = 0;

// Set by OpenWhenNothingIsLost: the run ends at its next reading, and the
// next begins at once.
bool restartRequested = false;
bool restartNow = false;
bool waitingForRestart = false;

MouseReading ReadMouse() {
  for (;;) {
    DoHistoryRequests();
    NoteWorkAtPass();
    if (recovered && recoveredTaken < recovered->plan.count) {
      input.pointer = recovered->plan.readings[recoveredTaken++];
      break;
    }
    if (recovered) {
      // The screen is back: the run starts from here, with nothing to undo
      // and its work as if loaded (naming no file, as a start does).
      recovered = nullptr;
      editor::NoteRestart();
      editor::InstallHistory();
    }
    if (restartRequested) {
      restartRequested = false;
      restartNow = true;
      runtime::EndProgram();
    }
    if (!input.changes.empty()) {
      input.pointer = input.changes.front();
      input.changes.pop_front();
      break;
    }
    if (!MayWait(readings, input.pointer)) break;
    input.inMainLoop = true;
    WaitForEvent(RunPhase::Waiting);
    input.inMainLoop = false;
  }
  NoteReading(readings, input.pointer);
  ++input.passes;
  input.pressed = input.pressed || input.pointer.left;
  return readings.last;
}

void ShowPointer(bool visible) { pointerVisible = visible; }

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
    WaitForEvent(endKeyWait ? RunPhase::EndKey : RunPhase::Waiting, true);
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
  if (consoleQuiet) return;
  consoleText += static_cast<char>(byte);
  screen::ConsoleWrite(byte);
}

// The page is the console: a report stays on it until a key.
bool ConsoleIsScreen() { return true; }
void Bell() { tarvik_page_ring_bell(); }

editor::StartFiles openNext;

void RunEnding(int endState) {
  endKeyWait = endState != 0;
  KeepWorkAtEnd(endState);
}

const Host kWebHost{MouseInstalled,   ReadMouse,    ShowPointer,     WaitKey, KeyWaiting,
                    DiscardTypeAhead, ConsoleWrite, ConsoleIsScreen, Bell,    RunEnding};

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
  wordsRow = 0;
  consoleText.clear();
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

void SetUndoOn(bool on) { undoOn = on; }
bool UndoOn() { return undoOn; }

bool AskForHistoryStep(bool redo) {
  if (!undoOn || !input.inMainLoop) return false;
  input.historyRequests.push_back(redo);
  return true;
}

void SetConsoleQuiet(bool quiet) { consoleQuiet = quiet; }

bool RecoverInNextRun() {
  const bool ended = waitingForRestart;
  if (!ended && (!input.inMainLoop || WorkUnsaved())) return false;
  if (!PlanRecoveredRun()) return false;
  restartRequested = !ended;
  return true;
}
void OpenInNextRun(const editor::StartFiles& start) { openNext = start; }
bool IconRecoverable() { return waitingForRestart ? WorkKept() : !input.pressed && EarlierWorkKept(); }

bool OpenWhenNothingIsLost(const editor::StartFiles& start) {
  if (waitingForRestart) {
    openNext = start;
    return true;
  }
  if (!input.inMainLoop || WorkUnsaved()) return false;
  openNext = start;
  restartRequested = true;
  return true;
}

void RunEditorInPage(const RunHooks& hooks) {
  for (;;) {
    ResetForNewRun();
    Install(kWebHost);  // anew: the last run's hook may have installed one over it
    recovered = BeginKeepingWork();
    recoveredTaken = 0;
    const editor::StartFiles start = recovered ? recovered->files : openNext;
    openNext = {};
    if (hooks.begin) hooks.begin(start);
    editor::InstallHistory();
    editor::RunEditor(start);
    if (hooks.end) hooks.end();
    if (restartNow) {
      restartNow = false;
      continue;
    }
    PresentDisplay();
    ShowPointerOnPage();
    TellKeysWanted(false);
    Say("");
    tarvik_page_keep_drive();
    waitingForRestart = true;
    tarvik_page_run_phase(static_cast<int>(RunPhase::Ended));
    tarvik_page_wait_for_restart();
    waitingForRestart = false;
  }
}

}  // namespace host::web
