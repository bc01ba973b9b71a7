// Undo and redo around the editor. The history watches the mouse readings
// the main loop takes: a step is one press of the left button, from the
// reading that brought it down to the pass after its release, that changed
// anything (the picture, the palette shown, the state record). A press that
// opened SAVE IMAGE or SAVE PALETTE keeps what the save wrote (the name, the
// block buffer): a save is never undone.
//
// Each step keeps the 16-pixel lanes of the picture it changed, one side
// only (an undo and a redo exchange them with the picture's), and the small
// state around them only when it changed, so a paint step costs a few
// hundred bytes, and its bookkeeping about what the press itself wrote.
#pragma once

#include <cstddef>
#include <cstdint>

namespace editor {

// Installs a table over the current host that lets the history watch the
// run, and forgets every step. Called once a run, after the host and any
// wrapper of it (the recorder) are installed.
void InstallHistory();

// Between passes, from the host's input path: undoes the last step or redoes
// the last step undone; false when there is none, or while the left button
// is held (a press is under way). The pointer is hidden while the screen is
// put back.
bool UndoStep();
bool RedoStep();

enum class HistoryAction : std::uint8_t { Undo, Redo };

// Told of every undo and redo done, as it is done (the recorder writes them).
using HistoryListener = void (*)(HistoryAction);
void SetHistoryListener(HistoryListener listener);

// The memory the kept steps take, and how many there are.
std::size_t HistoryBytes();
std::size_t HistorySteps();

// The newest steps are kept within this many bytes; older ones are dropped.
constexpr std::size_t kHistoryBudgetBytes = 4 << 20;

}  // namespace editor
