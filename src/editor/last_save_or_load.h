// What the last save or load of each kind left, against which the work is
// unsaved: the title's mark, the kept copies of unsaved work and the page's
// opening of files ask it. The start and NEW count as a load of both kinds
// that names no image. An undo or redo of a NEW or a LOAD puts back what it
// had left; a save is never undone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "files/image_file.h"
#include "screen/display/display.h"

namespace editor {

// The work: the picture of the preview as SAVE IMAGE would write it, and the
// colours the display shows.
struct Work {
  std::array<std::uint8_t, files::kImageDataBytes> image{};
  std::array<screen::ColourValue, screen::kAttributeCount> colours{};
  friend bool operator==(const Work&, const Work&) = default;
};

// What the last save or load of each kind left.
struct LastSaveOrLoad {
  Work work;
  std::string imageName;  // as typed at the image prompt that saved or loaded it; empty after the start and NEW
  friend bool operator==(const LastSaveOrLoad&, const LastSaveOrLoad&) = default;
};

// The work as the display and the state record hold it now.
Work ShownWork();

// Whether the work differs from what the last save or load of each kind
// left. A SAVE PALETTE counts as saving the colours shown, though its file
// holds the editor's table, which reads 0..15 for the attributes never
// stepped or loaded.
bool DiffersFromLastSaveOrLoad();
// The same of work already taken (ShownWork()).
bool DiffersFromLastSaveOrLoad(const Work& shown);

// Called as the commands finish their file work, and as the editor
// (re)starts.
void NoteImageSavedOrLoaded();
void NotePaletteSavedOrLoaded();
void NoteRestart();

// What the editor tells of its work: NEW and the loads as they are about to
// replace it (the file read or opened: a failing load replaces nothing), the
// saves once they have written their half.
enum class WorkEvent : std::uint8_t { New, LoadImage, LoadPalette, SaveImage, SavePalette };
using WorkListener = void (*)(WorkEvent event);
void SetWorkListener(WorkListener listener);
void TellWork(WorkEvent event);

}  // namespace editor
