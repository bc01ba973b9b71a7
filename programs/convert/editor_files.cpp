/*
 * Passes image and palette files through the editor's file and display code and hands the results
 * on as plain arrays. An image crosses the one shared display: its pixels are put at the preview's
 * position, then read back or captured from there. Palette values are read as floats first and
 * applied to a freshly reset palette afterwards, so the two steps can be used apart. File access
 * and palette setting run inside RunSystem, which turns an editor error into a Failure for the
 * path.
 */
#include "editor_files.h"

#include "convert_host.h"
#include "editor/editor_state.h"
#include "editor/layout.h"
#include "files/text_file.h"
#include "runtime/errors.h"
#include "screen/numbers/number_text.h"
#include "screen/numbers/single_to_integer.h"

namespace convert {
namespace {

using runtime::ErrorCode;

constexpr int kPaletteFileNumber = 1;

bool Is(int errorNumber, ErrorCode code) { return errorNumber == static_cast<int>(code); }

// An empty result tells RunSystem to add nothing to the editor's message.
std::string ImageGloss(int errorNumber) {
  if (Is(errorNumber, ErrorCode::BadFileMode)) return "shorter than its header says, or a length field above 1604";
  return {};
}

std::string PaletteGloss(int errorNumber) {
  if (Is(errorNumber, ErrorCode::InputPastEndOfFile)) return "fewer than 16 values";
  if (Is(errorNumber, ErrorCode::Overflow)) return "a value beyond the range of single-precision numbers";
  if (Is(errorNumber, ErrorCode::TypeMismatch)) return "a value with a % or & suffix that is no integer of that size";
  return {};
}

// The blocks are placed and captured where the editor keeps its preview.
void EnterGraphicsMode() { screen::SetGraphicsMode(screen::kGraphicsMode); }

}  // namespace

ImageFileContents LoadImageFile(const std::string& path) {
  ImageFileContents contents;
  std::array<std::uint8_t, editor::kBlockBufferBytes> buffer{};
  RunSystem(path, [&] { contents.header = files::LoadMemoryImageAtPath(path, buffer); }, ImageGloss);
  contents.block = screen::ReadBlockHeader(buffer);
  contents.isImageBlock = contents.block.width == kImageSide && contents.block.height == kImageSide;
  // Compares the length in the file's header with the size the block's own width and height call
  // for. A short file is still accepted, as the buffer began as zeros.
  contents.wholeBlock = contents.header.length >= screen::BlockSize(contents.block.width, contents.block.height);
  // A block of another size never reaches the display, and picture stays all zero.
  if (!contents.isImageBlock) return contents;

  RunSystem(path, [&] {
    EnterGraphicsMode();
    screen::PlaceBlock(editor::kPreviewLeft, editor::kPreviewTop, buffer, screen::BlockAction::Replace);
  });
  screen::DisplayState& display = screen::Display();
  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x)
      contents.picture[y][x] = screen::PixelAt(display, editor::kPreviewLeft + x, editor::kPreviewTop + y);
  return contents;
}

void SaveImageFile(const std::string& path, const Picture& picture) {
  RunSystem(path, [&] {
    EnterGraphicsMode();
    screen::DisplayState& display = screen::Display();
    for (int y = 0; y < kImageSide; ++y)
      for (int x = 0; x < kImageSide; ++x)
        screen::PixelAt(display, editor::kPreviewLeft + x, editor::kPreviewTop + y) = picture[y][x];
    // The loop writes through PixelAt's references, so the change is flagged by hand.
    display.changed = true;
    std::array<std::uint8_t, editor::kBlockBufferBytes> buffer{};
    screen::CaptureBlock(editor::kPreviewLeft, editor::kPreviewTop, editor::kPreviewRight, editor::kPreviewBottom,
                         buffer);
    files::SaveMemoryImageAtPath(path, std::span(buffer).first(editor::kImageDataBytes), editor::kBlockBufferOffset);
  });
}

PaletteValues ReadPaletteValues(const std::string& path) {
  PaletteValues values{};
  RunSystem(path, [&] {
    files::OpenFileAtPath(path, kPaletteFileNumber, files::FileMode::Input);
    // Takes the first 16 items and looks at nothing after them. With fewer, the read throws before
    // CloseFile, and RunSystem closes the file.
    for (float& value : values) value = files::ReadNumberItem(kPaletteFileNumber);
    files::CloseFile(kPaletteFileNumber);
  }, PaletteGloss);
  return values;
}

ShownPalette ShowPaletteValues(const std::string& path, const PaletteValues& values) {
  EnterGraphicsMode();
  // Without the reset, a value of -1 would keep whatever an earlier call had set.
  screen::ResetPalette();
  for (int i = 0; i < screen::kAttributeCount; ++i) {
    const float value = values[static_cast<std::size_t>(i)];
    // One RunSystem for each entry lets the gloss name the attribute. The conversion is inside
    // too, so a value it refuses is reported the same way; the first refusal ends the loop.
    RunSystem(path, [&] { screen::SetPaletteEntry(static_cast<std::int16_t>(i), screen::ToInteger32(value)); },
              [&](int) {
                return "attribute " + std::to_string(i) + ": " + screen::DataText(value) + " is no colour value 0..63";
              });
  }
  // Returned by value, so later changes to the display's palette don't reach the caller.
  return screen::Display().palette;
}

ShownPalette LoadShownPalette(const std::string& path) {
  if (path.empty()) return screen::kDefaultPalette;
  return ShowPaletteValues(path, ReadPaletteValues(path));
}

void SavePaletteFile(const std::string& path, const ShownPalette& palette) {
  RunSystem(path, [&] {
    files::OpenFileAtPath(path, kPaletteFileNumber, files::FileMode::Output);
    for (screen::ColourValue value : palette) files::WriteNumberLine(kPaletteFileNumber, static_cast<float>(value));
    files::CloseFile(kPaletteFileNumber);
  });
}

}  // namespace convert
