#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/last_save_or_load.h"
#include "files/text_file.h"
#include "host/file_services.h"
#include "mouse/mouse.h"
#include "runtime/errors.h"
#include "screen/display/display.h"

namespace editor {
namespace {
EditorState state;
}

EditorState& State() { return state; }

void RestartEditor() {
  ResetEditorPalette();
  // The table reads 0..15 even where the mode's default palette shows other
  // colours; a value reaches the display only when it is changed or loaded.
  for (int i = 0; i < 16; ++i) state.PaletteTable[static_cast<std::size_t>(i)] = static_cast<float>(i);
  mouse::MouseShow();
  SetUpScreen();
  mouse::MouseShow();
  NoteRestart();
}

namespace {

// Runs from start-up to the end the program itself reaches (EXIT, an error,
// a break) and returns that end.
runtime::ProgramEnd RunToTheEnd(const StartFiles& start) {
  try {
    state.MouseRoutine = mouse::BuildMouseRoutine();
    ClearStartupScreen();
    if (mouse::MouseReset() != -1) ShowNoMouseMessage();
    RestartEditor();
    OpenStartFiles(start);
    for (;;) {
      while (RunMainLoopPass()) {
      }
      RestartEditor();
    }
  } catch (const runtime::ProgramEnd& end) {
    return end;
  }
}

// However a run is left, its files are closed, so that the next run in the
// same process starts with none open. Left by anything but the program's own
// end (a host's fault, no memory), the display is given back too; the
// exception goes on to the program's last resort.
class RunGuard {
 public:
  RunGuard() = default;
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;
  ~RunGuard() {
    files::CloseAllFiles();
    if (!ended_) screen::RestoreStartupMode();
  }
  void MarkEnded() { ended_ = true; }

 private:
  bool ended_ = false;
};

}  // namespace

int RunEditor(const StartFiles& start) {
  runtime::ProgramEnd end{0};
  host::ForgetHeldAliases();  // a run starts with the folders as they are
  {
    RunGuard guard;
    end = RunToTheEnd(start);
    guard.MarkEnded();
  }
  // The question after an error is asked on the screen the error left.
  const int exitCode = runtime::FinishProgram(end);
  screen::RestoreStartupMode();
  return exitCode;
}

}  // namespace editor
