/*
 * Runs a script and reads back its dump, and draws on a caller's model picture, in place, what a
 * painted cell or a new value changes.
 */
#include "editor/replay_fixture.h"

#include <gtest/gtest.h>

namespace testing_editor {

testing_replay::Dump RunForDump(const std::string& script, const std::string& dumpName) {
  testing_replay::ReplayResult result = testing_replay::RunScript(script);
  // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used here.
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  return testing_replay::ReadDump(result.directory + "/" + dumpName);
}

void PaintCellModel(testing_layout::Picture& picture, int i, int j, screen::Attribute attribute) {
  testing_layout::FillCell(picture, i, j, attribute);
  testing_picture::At(picture, 226 + i, 16 + j) = attribute;
}

void ShowValueModel(testing_layout::Picture& picture, int value) {
  testing_layout::DrawText(picture, 10, 56, " " + std::to_string(value) + " ", 7);
}

}  // namespace testing_editor
