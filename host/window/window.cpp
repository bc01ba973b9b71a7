/*
 * Keeps one SDL window and shows the display in it through a streaming texture. OpenWindow creates
 * the objects and presents at once; after that, PresentDisplay does work only when the display has
 * changed or a redraw was requested. A changed picture is first rebuilt into the texture, then the
 * texture is stretched over the border colour. All functions share the single record `shown`,
 * whose null window pointer means that nothing is open.
 */
#include "host/window/window.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

namespace host::window {
namespace {

// The bytes of one picture row with no padding after it, 4 for each pixel.
constexpr std::size_t kFramePitch = screen::kPictureWidth * sizeof(std::uint32_t);

// The texture depends on the renderer and the renderer on the window, so they are created in the
// opposite order to their release.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<std::uint32_t> frame;  // for a texture whose rows are not packed
  // Asks for the existing texture to be composed again, as after a change of window size, without
  // rebuilding the picture.
  bool redraw = true;
};

Window shown;

// These drivers can start successfully although nobody would see a window, so success of the video
// subsystem alone does not prove there is a screen.
bool IsHeadlessDriver(const char* name) {
  return std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
         std::strcmp(name, "evdev") == 0;
}

// Whether the SDL_VIDEODRIVER variable names this driver.
bool DriverAskedFor(const char* name) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked == nullptr) return false;
  std::string list = asked;
  std::size_t start = 0;
  // The variable may hold a comma-separated list. For "x11,dummy" the pieces start at 0 and 4;
  // after the last one start becomes 10, past the size of 9, which ends the loop.
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (SDL_strcasecmp(list.substr(start, end - start).c_str(), name) == 0) return true;
    start = end + 1;
  }
  return false;
}

void SetHints() {
  // The window surface itself must stay in memory: with acceleration SDL would
  // put it behind a GL texture, and without a GPU that loads a software GL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Nearest sampling leaves picture pixels unblended and agrees with the single pixel
  // WindowToPicture picks. SDL reads this hint when a texture is created, so it must be set before
  // that.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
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

// Also cleans up a partly finished OpenWindow, hence the null checks. Destroying the renderer
// would free its textures too, so the texture has to go first. Resetting the record leaves no
// dangling pointers, and the last call balances the SDL_InitSubSystem in OpenWindow.
void Release() {
  if (shown.texture != nullptr) SDL_DestroyTexture(shown.texture);
  if (shown.renderer != nullptr) SDL_DestroyRenderer(shown.renderer);
  if (shown.window != nullptr) SDL_DestroyWindow(shown.window);
  shown = Window{};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void UploadPicture() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(shown.texture, nullptr, &pixels, &pitch) != 0) return;
  // SDL chooses the row pitch of the locked memory. If it equals the packed row, the frame is
  // built in place; otherwise it is built aside and copied row by row, since row 1 then starts at
  // byte `pitch`, not right after row 0.
  if (static_cast<std::size_t>(pitch) == kFramePitch) {
    BuildFrame(std::span<std::uint32_t, screen::kPixelCount>(static_cast<std::uint32_t*>(pixels), screen::kPixelCount));
  } else {
    shown.frame.resize(screen::kPixelCount);
    BuildFrame(std::span<std::uint32_t, screen::kPixelCount>(shown.frame.data(), screen::kPixelCount));
    for (int y = 0; y < screen::kPictureHeight; ++y)
      std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch),
                  shown.frame.data() + static_cast<std::size_t>(y) * screen::kPictureWidth, kFramePitch);
  }
  SDL_UnlockTexture(shown.texture);
}

}  // namespace

bool OpenWindow(const WindowOptions& options) {
  SetHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  // A headless driver counts as no window unless the caller allows it or the user named it, so the
  // caller gets false instead of an invisible window.
  if (driver == nullptr || (IsHeadlessDriver(driver) && !options.allowHeadless && !DriverAskedFor(driver))) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  int scale = InitialScale();
  shown.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kShapeWidth * scale, kShapeHeight * scale, SDL_WINDOW_RESIZABLE);
  if (shown.window != nullptr)
    shown.renderer = SDL_CreateRenderer(shown.window, -1, SDL_RENDERER_SOFTWARE);
  if (shown.renderer != nullptr)
    shown.texture = SDL_CreateTexture(shown.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      screen::kPictureWidth, screen::kPictureHeight);
  // Each creation is skipped when the one before failed, so a null texture stands for a failure of
  // any of the three.
  if (shown.texture == nullptr) {
    Release();
    return false;
  }
  // The driver's pointer is hidden until the driver shows it.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  shown.redraw = true;
  PresentDisplay();
  return true;
}

void CloseWindow() {
  // Makes a second close, or one after a failed open, harmless: the video subsystem is not
  // released twice.
  if (shown.window == nullptr) return;
  SDL_StopTextInput();
  Release();
}

void RequestRedraw() { shown.redraw = true; }

void PresentDisplay() {
  screen::DisplayState& display = screen::Display();
  // The two flags are separate because a redraw alone can reuse the texture, while a changed
  // display needs BuildFrame again.
  if (shown.window == nullptr || (!display.changed && !shown.redraw)) return;
  if (display.changed) {
    UploadPicture();
    display.changed = false;
  }
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(shown.renderer, &width, &height);
  Area area = PictureArea(width, height);
  screen::Rgb border = screen::ColourValueToRgb(display.border);
  SDL_SetRenderDrawColor(shown.renderer, border.r, border.g, border.b, SDL_ALPHA_OPAQUE);
  // Clearing fills the whole output, so the parts outside the picture area show the border colour
  // and nothing remains of an earlier layout.
  SDL_RenderClear(shown.renderer);
  SDL_Rect target{area.x, area.y, area.w, area.h};
  SDL_RenderCopy(shown.renderer, shown.texture, nullptr, &target);
  SDL_RenderPresent(shown.renderer);
  shown.redraw = false;
}

void ToggleFullScreen() {
  // The desktop full-screen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test also
  // recognises the mode set below.
  bool full = (SDL_GetWindowFlags(shown.window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(shown.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  shown.redraw = true;
}

// The window stays owned here; the pointer is null while closed and must not be kept past
// CloseWindow.
SDL_Window* ShownWindow() { return shown.window; }

void SetPointerVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

// Uses the same layout as PresentDisplay, so a point lands on the pixel drawn there. With a window
// 640 points wide and an output of 1280 pixels, point 100 becomes pixel 200 before the area is
// applied.
PicturePoint WindowPointToPicture(int windowX, int windowY) {
  int windowWidth = 1, windowHeight = 1, width = 1, height = 1;
  SDL_GetWindowSize(shown.window, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(shown.renderer, &width, &height);
  // Mouse events count window points; the area is laid out in output pixels.
  int x = windowWidth > 0 ? static_cast<int>(static_cast<std::int64_t>(windowX) * width / windowWidth) : windowX;
  int y = windowHeight > 0 ? static_cast<int>(static_cast<std::int64_t>(windowY) * height / windowHeight) : windowY;
  return WindowToPicture(PictureArea(width, height), x, y);
}

}  // namespace host::window
