// The page's kept work: the work of a run as files in the drive's folder,
// under names the list does not show, which a new run can start with, as the
// window's --recover starts with its pair: the image as SAVE IMAGE writes
// it, the colours shown as SAVE PALETTE writes numbers, and beside them what
// the screen needs (the editor's table, the attribute picked) and whether the
// work was unsaved.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "editor/editor.h"
#include "files/image_file.h"
#include "recovered_screen.h"

namespace host::web {

// Beside the image: the screen, and whether the work was unsaved.
struct KeptScreen {
  ScreenState screen;
  std::uint32_t unsaved = 0;  // 1 or 0; a whole word, so that no byte is padding
};

struct KeptWork {
  std::array<std::uint8_t, files::kImageDataBytes> image{};
  KeptScreen beside;
};

// The same bytes: the work kept is the work shown (whatever its numbers).
bool SameWork(const KeptWork& a, const KeptWork& b);

// The preview's picture as SAVE IMAGE would write it now.
std::array<std::uint8_t, files::kImageDataBytes> ShownImage();

// Writes the files (the image last: the work is whole once its image is
// there), replacing the work kept before; false when a file could not be
// written. Nothing on the display or in the editor's state changes.
bool WriteKeptWork(const KeptWork& work);

// What is kept beside the image, when the work's files are all there.
std::optional<KeptScreen> ReadKeptScreen();

void RemoveKeptWork();

// The files a run opens to start with the kept work (the table too when the
// plan opens it), by their paths in the drive's folder.
editor::StartFiles KeptWorkStart(bool opensTable);

// The picture and the palette as SAVE IMAGE and SAVE PALETTE would write them
// now, to the two paths given (the share link's).
bool KeepIconPair(const char* image, const char* palette);

}  // namespace host::web
