#include <gtest/gtest.h>

#include "editor/editor.h"
#include "mouse/mouse.h"
#include "screen/display/display.h"
#include "support/test_host.h"

namespace {
std::string TextRow(int row) {
  std::string text;
  for (int column = 0; column < 80; ++column)
    text += static_cast<char>(screen::Display().textCells[static_cast<std::size_t>((row - 1) * 80 + column)].code);
  return text;
}
}  // namespace

TEST(StartUp, WithoutAMouseTheMessageStandsOnTheClearedTextScreen) {
  auto& host = testing_host::InstallTestHost();
  host.mouseInstalled = false;
  screen::Display().textCells[500].code = 'Z';
  editor::ClearStartupScreen();
  if (mouse::MouseReset() != -1) editor::ShowNoMouseMessage();
  EXPECT_EQ(TextRow(1), "Mouse not found" + std::string(65, ' '));
  EXPECT_EQ(TextRow(7), std::string(80, ' '));
  EXPECT_EQ(screen::Display().cursor.row, 2);
  EXPECT_EQ(screen::Display().kind, screen::ScreenKind::Text);
}
