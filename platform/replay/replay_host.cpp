#include "replay_host.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>

#include "confined_paths.h"
#include "drive_files.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "output_files.h"
#include "runtime/errors.h"
#include "screen/text/text.h"
#include "screen_sum.h"
#include "sha256.h"

namespace host::replay {
namespace {

struct ReplayState {
  ScriptReader reader;
  ScriptSettings settings;
  ReplayOptions options;
  LineCommands line;   // the commands of the line being carried out
  int nextInLine = 0;  // the next of them
  int passesLeft = 0;  // of the last pass command
  MouseReading pointer;
  std::deque<Key> typeAhead;
  CheckFindings findings;
  std::string endScreenSum;       // taken as the run ends, for a check
  std::string expectedEndScreen;  // the recording's, from its note
};

ReplayState replay;

// The next command of the script, read as it is needed; null at the end.
const Command* Peek() {
  // A loop, since a line may yield no commands at all. At the end the count is cleared, so that a
  // further call comes back here and does not hand out a command of the last line again.
  while (replay.nextInLine == replay.line.count) {
    replay.nextInLine = 0;
    if (!ReadLine(replay.reader, replay.line)) {
      replay.line.count = 0;
      return nullptr;
    }
  }
  return &replay.line.commands[static_cast<std::size_t>(replay.nextInLine)];
}

// Only the index moves, so a pointer from Peek stays good after this, until the next Peek reads a
// new line over it.
void Take() { ++replay.nextInLine; }

// The line last read, which is the current command's line only until Peek goes on to another.
int LineNumber() { return replay.reader.lineNumber; }

std::string Where() { return "script line " + std::to_string(LineNumber()) + ": "; }

// The sum of the file the script names, or empty when there is none.
std::string FileSum(const std::string& path) {
  const int fd = OpenInput(path);
  if (fd < 0) return {};
  Sha256 sum;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
    if (got > 0) AddBytes(sum, std::string_view(buffer, static_cast<std::size_t>(got)));
  close(fd);
  return got < 0 ? std::string{} : FinishHex(sum);
}

// What a file holds against the sum expected; empty when they agree.
std::string FileDifference(const std::string& name, const std::string& expected) {
  const std::string found = FileSum(name);
  if (found.empty()) return name + " does not exist";
  if (found == expected) return {};
  return name + ": sha256 " + found + ", expected " + expected;
}

std::string ScreenDifference(const std::string& expected) {
  std::string found = ScreenSum();
  return found == expected ? std::string{} : "the screen: sha256 " + found + ", expected " + expected;
}

// Throws at the first difference, whether or not this is a check; Note and NoteCommand gather
// their findings and let the run go on.
void Expect(const std::string& difference) {
  if (!difference.empty()) throw ScriptFault(kExpectationFailed, Where() + difference);
}

void Note(const std::string& what, const std::string& difference) {
  if (!replay.options.check) return;
  (difference.empty() ? replay.findings.same : replay.findings.differing)
      .push_back(what + (difference.empty() ? "" : ": " + difference));
}

void NoteCommand(const Command& command) {
  if (!replay.options.check) return;
  switch (command.kind) {
    case CommandKind::StartNote: {
      // A different file at the start is a warning and not a difference: it is a condition of the
      // run, not a result of it.
      std::string difference = FileDifference(command.text, command.sum);
      if (!difference.empty()) replay.findings.warnings.push_back("not as at the recording's start: " + difference);
      if (!command.alias.empty()) {
        // The short name has to lead to the same host file as in the recording, or the editor
        // could open another file by it.
        const std::string shown = HostPathOf("C:\\" + command.alias);
        if (shown != command.text)
          replay.findings.warnings.push_back("not as at the recording's start: drive C: shows " + command.alias +
                                             (shown.empty() ? " for no file" : " for " + shown) + ", not for " +
                                             command.text);
      }
      break;
    }
    case CommandKind::SavedNote: {
      // Compared where the note stands in the script, before a later save can write over the file.
      std::string difference = FileDifference(command.text, command.sum);
      if (difference.empty())
        replay.findings.same.push_back(command.text + " (line " + std::to_string(LineNumber()) + ")");
      else
        replay.findings.differing.push_back("line " + std::to_string(LineNumber()) + ": " + difference);
      break;
    }
    case CommandKind::ScreenNote:
      // Met as the run ends or after it: compared once the run is over.
      replay.expectedEndScreen = command.sum;
      break;
    default: break;
  }
}

void TypeText(const std::string& text) {
  for (unsigned char c : text) replay.typeAhead.push_back(CharacterKey(c));
}

// Carries out a command that neither samples the mouse nor waits for a key.
void CarryOut(const Command& command) {
  switch (command.kind) {
    case CommandKind::Move:
      replay.pointer.x = static_cast<std::int16_t>(command.x);
      replay.pointer.y = static_cast<std::int16_t>(command.y);
      break;
    case CommandKind::Down: replay.pointer.left = true; break;
    case CommandKind::Up: replay.pointer.left = false; break;
    case CommandKind::RightDown: replay.pointer.right = true; break;
    case CommandKind::RightUp: replay.pointer.right = false; break;
    case CommandKind::Key: replay.typeAhead.push_back(command.key); break;
    case CommandKind::Type: TypeText(command.text); break;
    // Nothing to undo, or a press under way: nothing happens, as with the keys.
    case CommandKind::Undo: editor::UndoStep(); break;
    case CommandKind::Redo: editor::RedoStep(); break;
    case CommandKind::Dump: WriteDump(command.text, LineNumber()); break;
    case CommandKind::Screenshot: WriteScreenshot(command.text, LineNumber()); break;
    case CommandKind::CreateFile: WriteCreatedFile(command.text, command.bytes, LineNumber()); break;
    case CommandKind::DeleteFile: DeleteFile(command.text, LineNumber()); break;
    case CommandKind::ExpectFile: Expect(FileDifference(command.text, command.sum)); break;
    case CommandKind::ExpectScreen: Expect(ScreenDifference(command.sum)); break;
    case CommandKind::StartNote:
    case CommandKind::SavedNote:
    case CommandKind::ScreenNote: NoteCommand(command); break;
    case CommandKind::Pass: break;
  }
}

bool MouseInstalled() { return !replay.settings.noMouse; }

// With pass 3 the first call reads the command and leaves 2; the next two calls return the same
// reading without touching the script. What follows the pass is carried out only in the fourth
// call, so the editor has finished three passes by then.
MouseReading ReadMouse() {
  while (replay.passesLeft == 0) {
    const Command* command = Peek();
    // The lines below rely on EndProgram not returning, as the pointer is null here.
    if (command == nullptr) runtime::EndProgram();
    Take();
    if (command->kind == CommandKind::Pass)
      replay.passesLeft = command->passes;
    else
      CarryOut(*command);
  }
  --replay.passesLeft;
  return replay.pointer;
}

void ShowPointer(bool) {}

// Queued keys go first, and the script is read only when there are none. A type command of three
// letters queues all three: one is returned now, and the others serve later calls.
Key WaitKey() {
  while (replay.typeAhead.empty()) {
    const Command* command = Peek();
    if (command == nullptr) runtime::EndProgram();
    // Passes still owed count too: after two readings of pass 5, three remain, and the keys
    // written behind them are not due yet. Going on would bring the script out of step with the
    // editor.
    if (command->kind == CommandKind::Pass || replay.passesLeft > 0)
      throw ScriptFault(kStopped, Where() + "the editor is waiting for a key, but the script gives a mouse pass");
    Take();
    CarryOut(*command);
  }
  Key key = replay.typeAhead.front();
  replay.typeAhead.pop_front();
  return key;
}

// Does not read ahead: a key further on in the script is not waiting until ReadMouse or WaitKey
// has carried out its command.
bool KeyWaiting() { return !replay.typeAhead.empty(); }
void DiscardTypeAhead() { replay.typeAhead.clear(); }

void ConsoleWrite(std::uint8_t byte) {
  std::fputc(byte, stdout);
  if (replay.options.console) screen::ConsoleWrite(byte);
}

bool ConsoleIsScreen() { return replay.options.console; }

void Bell() { std::fputs("bell\n", stderr); }

void TakeEndScreen(int) {
  // Kept for CheckWhatIsLeft, as the sum to compare it with may stand in a part of the script not
  // yet read.
  if (replay.options.check) replay.endScreenSum = ScreenSum();
}

// A check reads the notes the run did not reach: the end screen's, and
// those of files a shorter run never saved.
void CheckWhatIsLeft() {
  if (!replay.options.check) return;
  for (const Command* command = Peek(); command != nullptr; command = Peek()) {
    Take();
    // The remaining commands are read but not carried out. A save note among them is a difference
    // even if a file with the right sum is there, because this run did not get as far as the note.
    if (command->kind == CommandKind::SavedNote)
      replay.findings.differing.push_back("line " + std::to_string(LineNumber()) + ": " + command->text +
                                          " was not saved by the replay");
    else if (command->kind == CommandKind::ScreenNote)
      NoteCommand(*command);
  }
  // A script without a screen note gives no finding about the end screen.
  if (replay.expectedEndScreen.empty()) return;
  const std::string& found = replay.endScreenSum;
  const std::string& expected = replay.expectedEndScreen;
  Note("the screen at the end", found == expected ? std::string{} : "sha256 " + found + ", expected " + expected);
}

const Host kReplayHost{MouseInstalled,   ReadMouse,    ShowPointer,     WaitKey, KeyWaiting,
                       DiscardTypeAhead, ConsoleWrite, ConsoleIsScreen, Bell,    TakeEndScreen};

}  // namespace

int RunReplay(std::string_view text, const ScriptSettings& settings, const ReplayOptions& options) {
  if (!options.check) ConfineScript(text, settings, false);  // a check confined it in the folder it copied
  replay = ReplayState{};
  replay.reader = ScriptReader{text};
  replay.settings = settings;
  replay.options = options;
  replay.options.console = options.console || settings.console;
  Install(kReplayHost);
  if (options.history) editor::InstallHistory();
  // The files the script carries from the start are there before the editor
  // opens any.
  for (const Command* command = Peek(); command != nullptr && MayComeFirst(command->kind); command = Peek()) {
    Take();
    CarryOut(*command);
  }
  int exitCode = editor::RunEditor(settings.start);
  CheckWhatIsLeft();
  std::fflush(stdout);
  return exitCode;
}

// Refers to the global state, so the next RunReplay changes what the caller holds.
const CheckFindings& Findings() { return replay.findings; }

}  // namespace host::replay
