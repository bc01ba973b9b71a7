#include "presentation.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "browser.h"
#include "stage.h"
#include "screen/display/display.h"

namespace host::web {
namespace {

constexpr int kBytesPerPixel = 4;  // the canvas's RGBA
constexpr std::size_t kRowBytes = screen::kPictureWidth * kBytesPerPixel;
constexpr std::uint8_t kOpaque = 255;

struct Frame {
  std::array<screen::Attribute, screen::kPixelCount> shown{};
  std::array<std::uint8_t, screen::kPixelCount * kBytesPerPixel> rgba{};
  std::array<std::uint8_t, screen::kPixelCount * kBytesPerPixel> drawn{};  // what the canvas holds
  bool drawnValid = false;
  int border = -1;
};

Frame frame;
int stageScale = 1;

std::array<std::uint32_t, screen::kAttributeCount> AttributeColours(const screen::DisplayState& display) {
  std::array<std::uint32_t, screen::kAttributeCount> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    screen::Rgb rgb = screen::ColourValueToRgb(display.palette[i]);
    std::uint8_t bytes[kBytesPerPixel] = {rgb.r, rgb.g, rgb.b, kOpaque};
    std::memcpy(&colours[i], bytes, sizeof bytes);
  }
  return colours;
}

void ShowBorder(const screen::DisplayState& display) {
  if (frame.border == display.border) return;
  frame.border = display.border;
  screen::Rgb rgb = screen::ColourValueToRgb(display.border);
  tarvik_page_set_border(rgb.r, rgb.g, rgb.b);
}

bool RowDiffers(int row) {
  std::size_t at = static_cast<std::size_t>(row) * kRowBytes;
  return std::memcmp(&frame.rgba[at], &frame.drawn[at], kRowBytes) != 0;
}

}  // namespace

void PresentDisplay() {
  screen::DisplayState& display = screen::Display();
  if (!display.changed && frame.drawnValid) return;
  display.changed = false;
  ShowBorder(display);

  const screen::Attribute* picture = display.picture.data();
  if (display.kind != screen::ScreenKind::Graphics) {
    screen::ComposeShownPicture(frame.shown);
    picture = frame.shown.data();
  }
  std::array<std::uint32_t, screen::kAttributeCount> colours = AttributeColours(display);
  for (std::size_t i = 0; i < static_cast<std::size_t>(screen::kPixelCount); ++i)
    std::memcpy(&frame.rgba[i * kBytesPerPixel], &colours[picture[i] & 0x0F], kBytesPerPixel);

  int top = 0;
  int bottom = screen::kPictureHeight - 1;
  if (frame.drawnValid) {
    while (top <= bottom && !RowDiffers(top)) ++top;
    while (bottom >= top && !RowDiffers(bottom)) --bottom;
    if (top > bottom) return;
  }
  std::size_t from = static_cast<std::size_t>(top) * kRowBytes;
  std::size_t bytes = static_cast<std::size_t>(bottom - top + 1) * kRowBytes;
  std::memcpy(&frame.drawn[from], &frame.rgba[from], bytes);
  frame.drawnValid = true;
  tarvik_page_draw(frame.rgba.data(), top, bottom - top + 1);
}

void ForgetShownFrame() {
  frame.drawnValid = false;
  frame.border = -1;
}

void NoteStageScale(int scale) { stageScale = scale; }

std::string ShownSizeText() {
  return std::to_string(kShapeWidth * stageScale) + " by " + std::to_string(kShapeHeight * stageScale);
}

}  // namespace host::web
