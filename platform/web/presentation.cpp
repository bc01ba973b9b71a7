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

using Colours = std::array<std::uint32_t, screen::kAttributeCount>;

struct Frame {
  std::array<screen::Attribute, screen::kPixelCount> shown{};
  // The attributes and colours that rgba was made from, row for row.
  std::array<screen::Attribute, screen::kPixelCount> made{};
  Colours madeColours{};
  std::array<std::uint8_t, screen::kPixelCount * kBytesPerPixel> rgba{};
  std::array<std::uint8_t, screen::kPixelCount * kBytesPerPixel> drawn{};  // what the canvas holds
  bool drawnValid = false;
  int border = -1;
};

Frame frame;
int stageScale = 1;

Colours AttributeColours(const screen::DisplayState& display) {
  Colours colours{};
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

// Eight bytes at a time: the library's memcmp goes byte by byte here, and
// the rows below a press are compared on every frame.
bool AttributesRowDiffers(const screen::Attribute* picture, int row) {
  const std::size_t at = static_cast<std::size_t>(row) * screen::kPictureWidth;
  std::uint64_t differs = 0;
  for (std::size_t x = 0; x < static_cast<std::size_t>(screen::kPictureWidth); x += sizeof(std::uint64_t)) {
    std::uint64_t now, made;
    std::memcpy(&now, &picture[at + x], sizeof now);
    std::memcpy(&made, &frame.made[at + x], sizeof made);
    differs |= now ^ made;
  }
  return differs != 0;
}

void MakeRows(const screen::Attribute* picture, const Colours& colours, int top, int bottom) {
  const std::size_t from = static_cast<std::size_t>(top) * screen::kPictureWidth;
  const std::size_t to = static_cast<std::size_t>(bottom + 1) * screen::kPictureWidth;
  for (std::size_t i = from; i < to; ++i)
    std::memcpy(&frame.rgba[i * kBytesPerPixel], &colours[picture[i] & 0x0F], kBytesPerPixel);
  std::memcpy(&frame.made[from], &picture[from], to - from);
  frame.madeColours = colours;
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
  // Rows whose attributes and colours are those rgba was made from look as
  // they did: only the rows between the first and the last other one are
  // made again, and of those only the ones that look different are drawn.
  const Colours colours = AttributeColours(display);
  int top = 0;
  int bottom = screen::kPictureHeight - 1;
  if (frame.drawnValid && colours == frame.madeColours) {
    while (top <= bottom && !AttributesRowDiffers(picture, top)) ++top;
    while (bottom >= top && !AttributesRowDiffers(picture, bottom)) --bottom;
    if (top > bottom) return;
  }
  MakeRows(picture, colours, top, bottom);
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
