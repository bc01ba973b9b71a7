#include "window.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "scaling/changed_region.h"
#include "scaling/scaler.h"

namespace host::window {
namespace {

using Picture = std::array<screen::Attribute, screen::kPixelCount>;

struct Window {
  SDL_Window* window = nullptr;
  // A canvas of 0x00RRGGBB pixels for a window whose surface has another
  // format; its changed part is converted into the surface.
  SDL_Surface* shadow = nullptr;
  scaling::ScaleMode mode = scaling::kDefaultScaleMode;
  scaling::Scaler scaler;
  int width = 0, height = 0;  // of the surface the scaler was made for
  // What the window shows: the attributes and their colours.
  std::unique_ptr<Picture> shownPicture = std::make_unique<Picture>();
  std::array<screen::ColourValue, screen::kAttributeCount> shownPalette{};
  screen::ColourValue shownBorder = 0;
  std::unique_ptr<Picture> composed = std::make_unique<Picture>();  // the text screen, drawn out
  bool redraw = true;
};

Window current;

bool IsHeadlessDriver(const char* name) {
  return std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 || std::strcmp(name, "evdev") == 0;
}

// Whether the SDL_VIDEODRIVER variable names this driver.
bool DriverAskedFor(const char* name) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked == nullptr) return false;
  std::string list = asked;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (SDL_strcasecmp(list.substr(start, end - start).c_str(), name) == 0) return true;
    start = end + 1;
  }
  return false;
}

void SetHints(bool acceleratedSurface) {
  // Without acceleration the window surface stays in memory (on X11, shared
  // memory with the server); with it SDL would put the surface behind a GL
  // texture, which without a GPU loads a software GL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, acceleratedSurface ? "1" : "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The click that brings the window to the front also counts as a press.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

int InitialScale() {
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
  return WindowScale(bounds.w, bounds.h);
}

void Release() {
  if (current.shadow != nullptr) SDL_FreeSurface(current.shadow);
  if (current.window != nullptr) SDL_DestroyWindow(current.window);
  current.shadow = nullptr;
  current.window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Opens the video system and the window; false when there is no display.
bool OpenWith(const WindowOptions& options, bool acceleratedSurface) {
  SetHints(acceleratedSurface);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || (IsHeadlessDriver(driver) && !options.allowHeadless && !DriverAskedFor(driver))) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  int scale = InitialScale();
  current.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kShapeWidth * scale,
                                    kShapeHeight * scale, SDL_WINDOW_RESIZABLE);
  if (current.window == nullptr || SDL_GetWindowSurface(current.window) == nullptr) {
    Release();
    return false;
  }
  SDL_SetWindowMinimumSize(current.window, kSmallestWidth, kSmallestHeight);
  return true;
}

bool IsPackedRgb(const SDL_Surface* surface) {
  return surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000 &&
         surface->format->Gmask == 0x0000FF00 && surface->format->Bmask == 0x000000FF;
}

// Fits the scaler and the canvas to the surface; true when they changed.
bool FitTo(SDL_Surface* surface) {
  if (surface->w == current.width && surface->h == current.height) return false;
  current.width = surface->w;
  current.height = surface->h;
  current.scaler = scaling::ScalerFor(current.mode, scaling::ShownArea(current.mode, surface->w, surface->h));
  if (current.shadow != nullptr) SDL_FreeSurface(current.shadow);
  current.shadow = IsPackedRgb(surface)
                       ? nullptr
                       : SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
  return true;
}

using Colours = std::array<std::uint32_t, screen::kAttributeCount>;

Colours ColoursOf(const std::array<screen::ColourValue, screen::kAttributeCount>& palette) {
  Colours colours{};
  for (std::size_t a = 0; a < colours.size(); ++a) colours[a] = PackedRgb(palette[a]);
  return colours;
}

// Draws the region, or the whole window with its letterbox; returns the
// window rectangle to show.
SDL_Rect Draw(SDL_Surface* canvasSurface, const Picture& picture, const Colours& colours, const scaling::Region& region,
              bool whole) {
  const screen::DisplayState& display = screen::Display();
  if (SDL_MUSTLOCK(canvasSurface)) SDL_LockSurface(canvasSurface);
  scaling::Canvas canvas{static_cast<std::uint32_t*>(canvasSurface->pixels), canvasSurface->pitch / 4, canvasSurface->w,
                         canvasSurface->h};
  scaling::SpaceRect drawn = scaling::DrawRegion(canvas, current.scaler, picture, colours, region);
  if (SDL_MUSTLOCK(canvasSurface)) SDL_UnlockSurface(canvasSurface);
  if (!whole) return SDL_Rect{drawn.x, drawn.y, drawn.w, drawn.h};
  for (const scaling::SpaceRect& bar : scaling::BorderBars(canvasSurface->w, canvasSurface->h, current.scaler.area)) {
    SDL_Rect rect{bar.x, bar.y, bar.w, bar.h};
    SDL_FillRect(canvasSurface, &rect, PackedRgb(display.border));
  }
  return SDL_Rect{0, 0, canvasSurface->w, canvasSurface->h};
}

}  // namespace

bool OpenWindow(const WindowOptions& options) {
  // A video system without a surface in memory (Wayland without X) gets one
  // through SDL's accelerated path.
  if (!OpenWith(options, false) && !OpenWith(options, true)) return false;
  // The driver's pointer is hidden until the driver shows it.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  current.width = current.height = 0;
  current.redraw = true;
  PresentDisplay();
  return true;
}

void CloseWindow() {
  if (current.window == nullptr) return;
  SDL_StopTextInput();
  Release();
}

void RequestRedraw() { current.redraw = true; }

void SetScaleMode(scaling::ScaleMode mode) {
  if (mode == current.mode) return;
  current.mode = mode;
  current.width = current.height = 0;  // the scaler is made again for the next frame
  current.redraw = true;
}

void PresentDisplay() {
  screen::DisplayState& display = screen::Display();
  if (current.window == nullptr || (!display.changed && !current.redraw)) return;
  SDL_Surface* surface = SDL_GetWindowSurface(current.window);
  if (surface == nullptr) return;
  if (FitTo(surface)) current.redraw = true;
  const Picture* picture = &display.picture;
  if (display.kind == screen::ScreenKind::Text) {
    screen::ComposeShownPicture(*current.composed);
    picture = current.composed.get();
  }
  Colours colours = ColoursOf(display.palette), shownColours = ColoursOf(current.shownPalette);
  bool whole = current.redraw || display.border != current.shownBorder;
  std::optional<scaling::Region> region =
      whole ? scaling::Region{} : scaling::ChangedRegion({*current.shownPicture, shownColours}, {*picture, colours});
  if (region) {
    SDL_Surface* canvas = current.shadow != nullptr ? current.shadow : surface;
    SDL_Rect rect = Draw(canvas, *picture, colours, *region, whole);
    if (current.shadow != nullptr) SDL_BlitSurface(current.shadow, &rect, surface, &rect);
    SDL_UpdateWindowSurfaceRects(current.window, &rect, 1);
    *current.shownPicture = *picture;
  }
  current.shownPalette = display.palette;
  current.shownBorder = display.border;
  display.changed = false;
  current.redraw = false;
}

void ToggleFullScreen() {
  bool full = (SDL_GetWindowFlags(current.window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(current.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  current.redraw = true;
}

void SetWindowTitle(const char* title) {
  if (current.window != nullptr) SDL_SetWindowTitle(current.window, title);
}

void SetPointerVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

// Mouse events count window points, as the window's surface does.
scaling::PicturePoint WindowPointToPicture(int windowX, int windowY) {
  int width = 1, height = 1;
  SDL_GetWindowSize(current.window, &width, &height);
  return scaling::SpaceToPicture(scaling::ShownArea(current.mode, width, height), windowX, windowY);
}

SDL_Window* ShownWindow() { return current.window; }

}  // namespace host::window
