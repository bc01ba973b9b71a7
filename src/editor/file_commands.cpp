/*
 * Saves and loads the image and the palette, from the prompt or from names given at start. An
 * image travels between its file and the preview through the shared BlockBuffer, and the grid is
 * repainted from the preview after a load; a palette travels between its file and PaletteTable,
 * one number per attribute. The prompted commands ask for a name, which hides the pointer, do the
 * file work, note what was saved or loaded, then latch, wipe the prompt row and show the pointer
 * again. The start files join the same path after the prompt, through the two shared endings.
 */
#include <span>
#include <string>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/last_save_or_load.h"
#include "editor/layout.h"
#include "files/image_file.h"
#include "files/text_file.h"
#include "mouse/mouse.h"
#include "numbers/single_to_integer.h"
#include "screen/display/display.h"
#include "screen/drawing/block.h"
#include "screen/prompt/prompt.h"
#include "screen/text/text.h"

namespace editor {
namespace {

constexpr int kPaletteFileNumber = 1;
const std::string kBlankLine(80, ' ');

// Leaves the pointer hidden on return: each command shows it again itself, once its drawing or
// capturing is over.
std::string AskForName(std::string_view prompt) {
  mouse::MouseHide();
  screen::LocateCursor(kPromptRow, 1);
  return screen::PromptLine(prompt);
}

// Every command ends the same way: latched, the prompt row wiped.
void FinishCommand() {
  State().ClickLatch = kLatchSet;
  screen::LocateCursor(kPromptRow, 1);
  screen::PrintText(kBlankLine);
}

// The end of LOAD IMAGE once the file is read into BlockBuffer.
void ShowLoadedImage() {
  // The block must be on the preview before RepaintGrid, which fills each cell with the colour
  // read from its preview pixel. The pointer stays hidden until both are done, since RepaintGrid
  // does not hide it.
  screen::PlaceBlock(kPreviewLeft, kPreviewTop, State().BlockBuffer, screen::BlockAction::Replace);
  NoteImageSavedOrLoaded();
  FinishCommand();
  RepaintGrid();
  mouse::MouseShow();
}

// The end of LOAD PALETTE once the file is open.
void ReadOpenPalette() {
  EditorState& state = State();
  for (int i = 0; i < 16; ++i) {
    float& entry = state.PaletteTable[static_cast<std::size_t>(i)];
    // The table keeps the number as read, in single precision; only the display gets it converted
    // to an integer. As entries are stored one by one, a read that fails at entry 5 leaves 0 to 4
    // already replaced.
    entry = files::ReadNumberItem(kPaletteFileNumber);
    screen::SetPaletteEntry(static_cast<std::int16_t>(i), numbers::ToInteger32(entry));
  }
  files::CloseFile(kPaletteFileNumber);
  NotePaletteSavedOrLoaded();
  FinishCommand();
  mouse::MouseShow();
}

}  // namespace

// Saves what the preview shows; the grid is not read.
void SaveImage() {
  EditorState& state = State();
  state.ImageFileName = AskForName("Save image as:");
  // The pointer is still hidden from the prompt, so it cannot be captured with the picture.
  screen::CaptureBlock(kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom, state.BlockBuffer);
  files::SaveMemoryImage(state.ImageFileName, std::span(state.BlockBuffer).first(files::kImageDataBytes),
                         files::kBlockBufferOffset);
  NoteImageSavedOrLoaded();
  TellWork(WorkEvent::SaveImage);
  FinishCommand();
  mouse::MouseShow();
}

void LoadImage() {
  EditorState& state = State();
  // The name is stored before the file is read, so it stays the image's name even when the load
  // fails.
  state.ImageFileName = AskForName("Load image as:");
  files::LoadMemoryImage(state.ImageFileName, state.BlockBuffer);
  TellWork(WorkEvent::LoadImage);
  ShowLoadedImage();
}

void SavePalette() {
  EditorState& state = State();
  state.PaletteFileName = AskForName("Save palette as:");
  files::OpenFile(state.PaletteFileName, kPaletteFileNumber, files::FileMode::Output);
  // The values come from PaletteTable, not from the display, in attribute order 0 to 15, the order
  // ReadOpenPalette takes them back in.
  for (float value : state.PaletteTable) files::WriteNumberLine(kPaletteFileNumber, value);
  files::CloseFile(kPaletteFileNumber);
  NotePaletteSavedOrLoaded();
  TellWork(WorkEvent::SavePalette);
  FinishCommand();
  mouse::MouseShow();
}

// Each value reaches the display before the next is read, attribute 7 too.
void LoadPalette() {
  EditorState& state = State();
  state.PaletteFileName = AskForName("Load palette:");
  files::OpenFile(state.PaletteFileName, kPaletteFileNumber, files::FileMode::Input);
  TellWork(WorkEvent::LoadPalette);
  ReadOpenPalette();
}

// The pointer is hidden first, as the prompt would hide it.
void OpenStartFiles(const StartFiles& start) {
  EditorState& state = State();
  if (!start.image.empty()) {
    mouse::MouseHide();
    if (start.hostPaths) {
      // A host path leaves ImageFileName as it was; only a name on drive C: is kept there, as a
      // typed one would be.
      files::LoadMemoryImageAtPath(start.image, state.BlockBuffer);
    } else {
      state.ImageFileName = start.image;
      files::LoadMemoryImage(state.ImageFileName, state.BlockBuffer);
    }
    ShowLoadedImage();
  }
  if (!start.palette.empty()) {
    // Hidden again, because ShowLoadedImage has shown the pointer if an image was opened first.
    mouse::MouseHide();
    if (start.hostPaths) {
      files::OpenFileAtPath(start.palette, kPaletteFileNumber, files::FileMode::Input);
    } else {
      state.PaletteFileName = start.palette;
      files::OpenFile(state.PaletteFileName, kPaletteFileNumber, files::FileMode::Input);
    }
    ReadOpenPalette();
  }
}

}  // namespace editor
