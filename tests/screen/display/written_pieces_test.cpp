// Every drawing operation notes the pieces of the picture it wrote, so that
// the undo history, which compares only those, misses no changed pixel.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen/display/cells.h"
#include "screen/display/display.h"
#include "screen/drawing/block.h"
#include "screen/drawing/drawing.h"
#include "screen/prompt/line_display.h"
#include "screen/text/text.h"
#include "support/test_host.h"

namespace {

// Noted among its row's pieces and among the rows written.
bool Noted(const screen::DisplayState& display, int x, int y) {
  // Each row has a word with one bit per piece, and rowsWritten has one bit per row, 64 rows to a
  // word: row 200 is bit 8 of word 3. Both bits must be set for a pixel to count as noted.
  return (display.rowWritten[static_cast<std::size_t>(y)] >> (x / screen::kWrittenPiece) & 1) != 0 &&
         (display.rowsWritten[static_cast<std::size_t>(y / 64)] >> (y % 64) & 1) != 0;
}

// Takes plain ints so that the table below needs no cast for each coordinate.
void Box(int x1, int y1, int x2, int y2, int attribute) {
  using I = std::int16_t;
  screen::DrawBox(static_cast<I>(x1), static_cast<I>(y1), static_cast<I>(x2), static_cast<I>(y2),
                  static_cast<I>(attribute));
}

struct Operation {
  std::string name;
  std::function<void()> run;
  // Runs before the picture is copied and the notes are cleared, so what it draws counts neither
  // as a change nor as a note. By default it does nothing.
  std::function<void()> prepare = [] {};
};

}  // namespace

TEST(WrittenPieces, EveryChangedPixelLiesInANotedPiece) {
  // Shared by reference between the capture that prepares it and the placement that reads it, so
  // it must outlive the table. The capture from 0, 0 to 29, 11 is exactly 30 by 12.
  std::vector<std::uint8_t> block(screen::BlockSize(30, 12));
  const std::vector<Operation> operations = {
      {"a pixel", [] { screen::PlotPixel(std::int16_t{300}, std::int16_t{200}, std::int16_t{4}); }},
      {"a pixel on a piece's last column", [] { screen::PlotPixelInside(127, 5, 9); }},
      {"a box across pieces", [] { Box(50, 60, 250, 90, 3); }},
      {"a box at the picture's corner", [] { Box(600, 300, 639, 349, 2); }},
      {"a fill inside a frame",
       [] { screen::FloodFill(std::int16_t{150}, std::int16_t{120}, std::int16_t{5}, std::int16_t{7}); },
       [] { Box(100, 100, 300, 150, 7); }},
      {"a fill of the whole picture",
       [] { screen::FloodFill(std::int16_t{1}, std::int16_t{1}, std::int16_t{6}, std::int16_t{7}); }},
      {"a placed block", [&block] { screen::PlaceBlock(333, 222, block, screen::BlockAction::Replace); },
       [&block] { screen::CaptureBlock(0, 0, 29, 11, block); }},
      {"text",
       [] {
         screen::LocateCursor(19, 1);
         screen::PrintText("Save image as:");
       }},
      {"the cursor mark",
       [] {
         screen::LocateCursor(19, 20);
         screen::DrawCursorMark('_');
       }},
      {"blank rows", [] { screen::BlankRows(3, 4); }},
      {"a scroll", [] { screen::ScrollTextWindow(); }},
      {"a cleared screen", [] { screen::ClearScreen(); }},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    testing_host::InstallTestHost();
    testing_host::EnterGraphicsMode();
    screen::DisplayState& display = screen::Display();
    // A picture of every attribute, so that every operation changes pixels.
    for (int y = 0; y < screen::kPictureHeight; ++y)
      for (int x = 0; x < screen::kPictureWidth; ++x) {
        const int attribute = (x * 7 + y * 3) % 16;
        // Attribute 7 is kept out of the pattern because both fills stop at 7. The framed fill
        // then meets no border but its frame, and the other one can spread over the whole picture.
        screen::PixelAt(display, x, y) = static_cast<screen::Attribute>(attribute == 7 ? 8 : attribute);
      }
    operation.prepare();
    // Held on the heap, as the copy has 640 * 350 = 224000 entries.
    auto before = std::make_unique<std::array<screen::Attribute, screen::kPixelCount>>(display.picture);
    // Must come after the preparation, whose own notes could otherwise hide a piece that the
    // operation fails to note.
    screen::ForgetWrittenPieces(display);
    operation.run();
    int changed = 0, missed = 0;
    for (int y = 0; y < screen::kPictureHeight; ++y)
      for (int x = 0; x < screen::kPictureWidth; ++x) {
        if (screen::PixelAt(display, x, y) == (*before)[static_cast<std::size_t>(y * screen::kPictureWidth + x)])
          continue;
        ++changed;
        // The check goes one way: a changed pixel must be noted, but a noted piece without a
        // change is no failure.
        if (!Noted(display, x, y)) ++missed;
      }
    // Without a changed pixel the check for missed ones would pass while proving nothing.
    EXPECT_GT(changed, 0) << "the operation changed nothing";
    EXPECT_EQ(missed, 0) << "of " << changed << " changed pixels";
    int rows = 0;
    for (std::uint64_t word : display.rowsWritten) rows += __builtin_popcountll(word);
    // rowNotes may exceed the number of rows marked, but must not fall below it.
    EXPECT_GE(display.rowNotes, static_cast<std::uint32_t>(rows)) << "the notes count the rows noted";
  }
}
