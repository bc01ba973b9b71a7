#include "editor/editor.h"
#include "editor/editor_state.h"
#include "files/text_file.h"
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
}

int RunEditor(const StartFiles& start) {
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
    files::CloseAllFiles();
    return runtime::FinishProgram(end);
  }
}

}  // namespace editor
