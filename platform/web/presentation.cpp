#include "presentation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "browser.h"
#include "scaling/changed_region.h"
#include "scaling/scaler.h"
#include "screen/display/display.h"

namespace host::web {
namespace {

constexpr std::uint8_t kOpaque = 255;
using Colours = std::array<std::uint32_t, screen::kAttributeCount>;

struct Frame {
  Stage stage;
  // Built for the stage as the canvas is first sized for it: the page fits
  // the stage before the editor first draws, so none is built for the
  // stage the frame starts with.
  scaling::Scaler scaler;
  // RGBA, as the canvas holds it; every pixel is drawn before it is shown,
  // so a new canvas is left as it comes (a fill of a few MB costs a frame).
  std::unique_ptr<std::uint32_t[]> canvas;
  std::size_t canvasPixels = 0;
  // What the canvas shows: the attributes, their colours and the border.
  std::array<screen::Attribute, screen::kPixelCount> shown{};
  Colours shownColours{};
  std::uint32_t shownBorder = 0;
  std::array<screen::Attribute, screen::kPixelCount> composed{};  // the text screen, drawn out
  bool drawnValid = false;
};

Frame frame;

// The bytes R, G, B, A in memory, as ImageData takes them.
std::uint32_t CanvasPixel(screen::ColourValue value) {
  const screen::Rgb rgb = screen::ColourValueToRgb(value);
  const std::uint8_t bytes[4] = {rgb.r, rgb.g, rgb.b, kOpaque};
  std::uint32_t pixel = 0;
  // Copying the bytes keeps R first in memory whatever the byte order; on a little-endian machine
  // 11, 22, 33 (hex) becomes 0xFF332211.
  std::memcpy(&pixel, bytes, sizeof bytes);
  return pixel;
}

Colours AttributeColours(const screen::DisplayState& display) {
  Colours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = CanvasPixel(display.palette[i]);
  return colours;
}

void Show(const scaling::SpaceRect& rect) {
  if (rect.w <= 0 || rect.h <= 0) return;
  tarvik_page_draw(reinterpret_cast<const std::uint8_t*>(frame.canvas.get()), frame.stage.width, frame.stage.height,
                   rect.x, rect.y, rect.w, rect.h);
}

void SizeCanvas() {
  const std::size_t pixels = static_cast<std::size_t>(frame.stage.width) * static_cast<std::size_t>(frame.stage.height);
  if (frame.canvas && pixels == frame.canvasPixels) return;
  frame.canvas.reset(new std::uint32_t[pixels]);  // left as it comes
  frame.canvasPixels = pixels;
}

// The part of a rectangle on the canvas (a zoomed picture reaches past it).
scaling::SpaceRect OnCanvas(const scaling::SpaceRect& rect) {
  const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.w, frame.stage.width),
            bottom = std::min(rect.y + rect.h, frame.stage.height);
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// The whole canvas from what is shown: the border around, the picture in it.
void DrawWhole() {
  const scaling::Canvas canvas{frame.canvas.get(), frame.stage.width, frame.stage.width, frame.stage.height};
  for (const scaling::SpaceRect& whole : scaling::BorderBars(frame.stage.width, frame.stage.height, frame.stage.area)) {
    const scaling::SpaceRect bar = OnCanvas(whole);
    for (int y = bar.y; y < bar.y + bar.h; ++y)
      std::fill_n(frame.canvas.get() + static_cast<std::ptrdiff_t>(y) * frame.stage.width + bar.x, bar.w,
                  frame.shownBorder);
  }
  scaling::DrawRegionInView(canvas, frame.scaler, frame.shown, frame.shownColours, scaling::Region{});
  Show({0, 0, frame.stage.width, frame.stage.height});
}

}  // namespace

void PresentDisplay() {
  screen::DisplayState& display = screen::Display();
  if (!display.changed && frame.drawnValid) return;
  display.changed = false;

  const std::uint32_t border = CanvasPixel(display.border);
  const screen::Rgb rgb = screen::ColourValueToRgb(display.border);
  if (!frame.drawnValid || border != frame.shownBorder) tarvik_page_set_border(rgb.r, rgb.g, rgb.b);

  const screen::Attribute* picture = display.picture.data();
  if (display.kind != screen::ScreenKind::Graphics) {
    screen::ComposeShownPicture(frame.composed);
    picture = frame.composed.data();
  }
  const Colours colours = AttributeColours(display);
  const std::span<const screen::Attribute, screen::kPixelCount> now(picture, screen::kPixelCount);
  if (frame.drawnValid && border == frame.shownBorder) {
    const std::optional<scaling::Region> region =
        scaling::ChangedRegion({frame.shown, frame.shownColours}, {now, colours});
    if (!region) return;
    std::memcpy(frame.shown.data(), picture, frame.shown.size());
    frame.shownColours = colours;
    const scaling::Canvas canvas{frame.canvas.get(), frame.stage.width, frame.stage.width, frame.stage.height};
    Show(scaling::DrawRegionInView(canvas, frame.scaler, frame.shown, frame.shownColours, *region));
    return;
  }
  std::memcpy(frame.shown.data(), picture, frame.shown.size());
  frame.shownColours = colours;
  frame.shownBorder = border;
  if (!frame.canvas) frame.scaler = scaling::ScalerFor(frame.stage.mode, frame.stage.area);
  SizeCanvas();
  frame.drawnValid = true;
  DrawWhole();
}

// Pixels and copy stay in place, but until the next present a FitStage leaves the canvas blank
// instead of redrawing them.
void ForgetShownFrame() { frame.drawnValid = false; }

void FitStage(const Stage& stage) {
  const Stage& shown = frame.stage;
  const bool same = stage.width == shown.width && stage.height == shown.height && stage.mode == shown.mode &&
                    stage.area.x == shown.area.x && stage.area.y == shown.area.y && stage.area.w == shown.area.w &&
                    stage.area.h == shown.area.h;
  if (same && frame.canvas) {
    frame.stage.zoom = stage.zoom;
    return;  // the canvas shows it already
  }
  frame.stage = stage;
  frame.scaler = scaling::ScalerFor(stage.mode, stage.area);
  SizeCanvas();
  if (frame.drawnValid) DrawWhole();  // a resized canvas is blank until drawn
}

const Stage& CurrentStage() { return frame.stage; }

std::string ShownSizeText() { return std::to_string(frame.stage.width) + " by " + std::to_string(frame.stage.height); }

}  // namespace host::web
