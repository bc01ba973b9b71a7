// Pieces of tarvik-replay scripts that make the editor save and load files.
#pragma once

#include <string>

#include "editor/replay_fixture.h"

namespace testing_convert {

// A command word pressed with the name typed ahead of the press.
inline std::string CommandWithName(int x, int y, const std::string& name) {
  return "type " + name + "\nkey Enter\n" + testing_editor::Click(x, y);
}
inline std::string SaveImageAs(const std::string& name) {
  return CommandWithName(testing_editor::kSaveImageX, testing_editor::kSaveImageY, name);
}
inline std::string LoadImageAs(const std::string& name) {
  return CommandWithName(testing_editor::kLoadImageX, testing_editor::kLoadImageY, name);
}
inline std::string SavePaletteAs(const std::string& name) {
  return CommandWithName(testing_editor::kSavePaletteX, testing_editor::kSavePaletteY, name);
}
inline std::string LoadPaletteAs(const std::string& name) {
  return CommandWithName(testing_editor::kLoadPaletteX, testing_editor::kLoadPaletteY, name);
}
inline std::string StepUp(int times) {
  std::string clicks;
  for (int i = 0; i < times; ++i) clicks += testing_editor::Click(testing_editor::kIncreaseX, testing_editor::kArrowY);
  return clicks;
}

// The preview's top-left pixel on the editor's screen.
constexpr int kPreviewX = 226, kPreviewY = 16;

}  // namespace testing_convert
