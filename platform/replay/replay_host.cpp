#include "replay_host.h"

#include <cstdio>
#include <deque>
#include <sstream>

#include "editor/editor.h"
#include "runtime/errors.h"
#include "screen/text/text.h"

namespace host::replay {
namespace {

struct ReplayState {
  const Script* script = nullptr;
  ReplayOptions options;
  std::size_t next = 0;  // the next command to carry out
  int passesLeft = 0;    // of the last pass command
  MouseReading pointer;
  std::deque<Key> typeAhead;
};

ReplayState replay;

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
    case CommandKind::Dump: WriteDump(command.text); break;
    case CommandKind::Screenshot: WriteScreenshot(command.text); break;
    case CommandKind::Pass: break;
  }
}

bool MouseInstalled() { return !replay.script->noMouse; }

MouseReading ReadMouse() {
  while (replay.passesLeft == 0) {
    if (replay.next == replay.script->commands.size()) runtime::EndProgram();
    const Command& command = replay.script->commands[replay.next++];
    if (command.kind == CommandKind::Pass)
      replay.passesLeft = command.passes;
    else
      CarryOut(command);
  }
  --replay.passesLeft;
  return replay.pointer;
}

void ShowPointer(bool) {}

Key WaitKey() {
  while (replay.typeAhead.empty()) {
    if (replay.next == replay.script->commands.size()) runtime::EndProgram();
    const Command& command = replay.script->commands[replay.next];
    if (command.kind == CommandKind::Pass || replay.passesLeft > 0) {
      std::ostringstream message;
      message << "script line " << command.lineNumber
              << ": the editor is waiting for a key, but the script gives a mouse pass";
      throw ScriptFault(3, message.str());
    }
    ++replay.next;
    CarryOut(command);
  }
  Key key = replay.typeAhead.front();
  replay.typeAhead.pop_front();
  return key;
}

bool KeyWaiting() { return !replay.typeAhead.empty(); }
void DiscardTypeAhead() { replay.typeAhead.clear(); }

void ConsoleWrite(std::uint8_t byte) {
  std::fputc(byte, stdout);
  if (replay.options.console) screen::ConsoleWrite(byte);
}

bool ConsoleIsScreen() { return replay.options.console; }

void Bell() { std::fputs("bell\n", stderr); }

void NothingAtTheEnd(int) {}

const Host kReplayHost{MouseInstalled, ReadMouse, ShowPointer, WaitKey, KeyWaiting,
                       DiscardTypeAhead, ConsoleWrite, ConsoleIsScreen, Bell, NothingAtTheEnd};

}  // namespace

int RunReplay(const Script& script, const ReplayOptions& options) {
  replay = ReplayState{};
  replay.script = &script;
  replay.options = options;
  Install(kReplayHost);
  int exitCode = editor::RunEditor();
  std::fflush(stdout);
  return exitCode;
}

}  // namespace host::replay
