// Random keys at the "Load image as:" prompt, over the whole key alphabet:
// the line never grows past 255 bytes, nothing crashes, and after Enter the
// screen shows the prompt and the line and nothing else (no cursor mark, no
// stale bytes) above row 25. Started at row 24 the line scrolls; there only
// the length and the end are checked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host/host.h"
#include "runtime/errors.h"
#include "screen/display/character_set.h"
#include "screen/display/display.h"
#include "screen/prompt/line_editor.h"
#include "screen/text/text.h"
#include "support/test_host.h"

namespace {

constexpr std::string_view kPrompt = "Load image as:";
constexpr int kNamedKeyCount = 28;   // Del .. Keypad5
constexpr int kLastCheckedRow = 24;  // row 25 may hold the key labels

// Two bytes a key: the first picks the kind (and a function key's number),
// the second the code.
host::Key DecodeKey(std::uint8_t kindByte, std::uint8_t codeByte) {
  switch (kindByte % 8) {
    case 0:
    case 1:
    case 2:
    case 3: return host::CharacterKey(codeByte == 0 ? ' ' : codeByte);
    case 4:
    case 5:
      return host::NamedKeyOf(static_cast<host::NamedKey>(codeByte % kNamedKeyCount),
                              static_cast<std::uint8_t>(1 + kindByte / 8 % 12));
    case 6: return {host::KeyKind::AltKeypad, codeByte == 0 ? std::uint8_t{1} : codeByte, 0};
    default: return codeByte == 0 ? host::Key{host::KeyKind::Break, 0, 0} : host::CharacterKey(codeByte);
  }
}

using PixelRun = std::array<std::uint8_t, screen::kCellWidth>;

// The eight pixels a byte of a glyph shows: attribute 15 where a bit is
// set, 0 elsewhere, the high bit leftmost.
const std::array<PixelRun, 256>& PixelRuns() {
  static const std::array<PixelRun, 256> runs = [] {
    std::array<PixelRun, 256> made{};
    for (int bits = 0; bits < 256; ++bits)
      for (int x = 0; x < screen::kCellWidth; ++x)
        made[static_cast<std::size_t>(bits)][static_cast<std::size_t>(x)] = (bits & (0x80 >> x)) ? 15 : 0;
    return made;
  }();
  return runs;
}

constexpr int kCheckedCells = kLastCheckedRow * screen::kTextColumns;
constexpr std::size_t kCheckedPixels =
    static_cast<std::size_t>(kLastCheckedRow) * screen::kCellHeight * screen::kPictureWidth;
using CheckedPixels = std::array<std::uint8_t, kCheckedPixels>;

// Draws a cell's glyph into rows of pixels as wide as the screen.
void DrawExpectedCell(CheckedPixels& pixels, int cell, std::uint8_t code) {
  const screen::Glyph& glyph = screen::kCharacterSet[code];
  const std::size_t row = static_cast<std::size_t>(cell / screen::kTextColumns);
  const std::size_t column = static_cast<std::size_t>(cell % screen::kTextColumns);
  for (std::size_t y = 0; y < static_cast<std::size_t>(screen::kCellHeight); ++y)
    std::memcpy(&pixels[(row * screen::kCellHeight + y) * screen::kPictureWidth + column * screen::kCellWidth],
                PixelRuns()[glyph[y]].data(), screen::kCellWidth);
}

// Whether the cells from row 1 to 24 show exactly the prompt at row 19 and
// the line after it, glyph pixels in attribute 15 on attribute 0. The rows
// of blanks are drawn once; each input draws only its text over a copy.
bool ShowsPromptAndLine(const std::string& line) {
  static const CheckedPixels blank = [] {
    CheckedPixels made{};
    for (int cell = 0; cell < kCheckedCells; ++cell) DrawExpectedCell(made, cell, ' ');
    return made;
  }();
  static CheckedPixels expected;
  expected = blank;
  const std::string text = std::string(kPrompt) + line;
  const int firstCell = 18 * screen::kTextColumns;
  for (std::size_t i = 0; i < text.size() && firstCell + static_cast<int>(i) < kCheckedCells; ++i)
    DrawExpectedCell(expected, firstCell + static_cast<int>(i), static_cast<std::uint8_t>(text[i]));
  return std::memcmp(expected.data(), screen::Display().picture.data(), kCheckedPixels) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  testing_host::TestHost& host = testing_host::InstallTestHost();
  testing_host::EnterGraphicsMode();
  const int startRow = (data[0] & 1) ? 24 : 19;
  screen::LocateCursor(static_cast<std::int16_t>(startRow), 1);
  screen::WriteString(kPrompt);

  // Keys before the split are waiting at once; the rest come one by one.
  const std::size_t keyCount = (size - 2) / 2;
  const std::size_t waiting = keyCount * data[1] / 255;
  for (std::size_t i = 0; i < keyCount; ++i) {
    const host::Key key = DecodeKey(data[2 + 2 * i], data[3 + 2 * i]);
    (i < waiting ? host.typeAhead : host.laterKeys).push_back(key);
  }
  host.laterKeys.push_back(host::CharacterKey(13));

  try {
    const std::string line = screen::LineEditor();
    if (line.size() > screen::kEditBufferSize) std::abort();
    if (startRow == 19 && !ShowsPromptAndLine(line)) std::abort();
  } catch (const runtime::ProgramEnd& end) {
    if (end.endState != runtime::kBreakEndState || !host.typeAhead.empty()) std::abort();
  }
  return 0;
}
