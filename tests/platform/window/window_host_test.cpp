// The window host on SDL's offscreen video driver: events are pushed into
// SDL's queue as the desktop would send them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <thread>

#include "runtime/errors.h"
#include "screen/display/character_set.h"
#include "screen/display/display.h"
#include "window/events.h"
#include "window/window.h"
#include "window/window_host.h"

namespace {

using host::MouseReading;

// One window serves the whole suite, so whatever a test changes on it would reach the next one.
// SetUp puts size, mode, queue and display back before each test.
class WindowHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // SDL reads this variable when its video part starts, so it is set before the window is
    // opened. The 1 lets it replace a value already in the environment.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(host::window::OpenWindow({.allowHeadless = true})) << SDL_GetError();
  }
  static void TearDownTestSuite() {
    host::window::CloseWindow();
    SDL_Quit();
  }
  void SetUp() override {
    // Each window pixel the picture pixel under it, so that the tests can
    // read the picture back; the modes' own drawing is tested natively.
    host::window::SetScaleMode(scaling::ScaleMode::Nearest);
    SDL_SetWindowSize(host::window::ShownWindow(), 640, 480);
    // Comes after the resize, which can queue window events of its own. Those and leftovers of the
    // test before would otherwise mix with the events a test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    host::window::ResetWindowHost();
    screen::ResetDisplayForNewRun();
    host::Install(host::window::WindowHost());
  }
  // Goes through the installed host, the same way the program reaches it, and not straight to the
  // window's functions.
  const host::Host& platform() { return host::Current(); }
};

// The middle window row of picture row y in a 640 by 480 window.
int WindowRow(int y) { return (2 * y + 1) * 240 / 350; }

void PushButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  SDL_PushEvent(&event);
}

void PushMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
}

// Sends what a real keystroke does: the key going down, the text it types, the key going up. Keys
// that type nothing, such as Enter, pass no text.
void PushKey(SDL_Keycode symbol, SDL_Scancode scancode, Uint16 modifiers, const char* text = nullptr) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = symbol;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
  if (text != nullptr) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
    SDL_PushEvent(&typed);
  }
  // The same event can be changed and pushed again because SDL_PushEvent copies it into the queue.
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

void ExpectReading(const MouseReading& reading, bool left, int x, int y) {
  EXPECT_EQ(reading.left, left);
  EXPECT_EQ(reading.x, x);
  EXPECT_EQ(reading.y, y);
}

// Gives the end state carried by the ProgramEnd the action throws, or -1 if it returns normally.
// The parameter is a plain function pointer, so the lambdas passed cannot capture and call
// host::Current() themselves.
int EndStateOf(void (*action)()) {
  try {
    action();
  } catch (const runtime::ProgramEnd& end) {
    return end.endState;
  }
  return -1;
}

// Both events are queued before the first reading. A reading that took in the whole queue would
// show the button already up, and the click would be lost.
TEST_F(WindowHost, AQuickClickIsSeenPressedAndThenReleased) {
  PushButton(SDL_MOUSEBUTTONDOWN, 420, WindowRow(244));
  PushButton(SDL_MOUSEBUTTONUP, 420, WindowRow(244));
  ExpectReading(platform().ReadMouse(), true, 420, 244);
  ExpectReading(platform().ReadMouse(), false, 420, 244);
}

// Five events give five readings. Merging the motions would leave gaps in a line drawn quickly.
TEST_F(WindowHost, EveryPointOfADragGetsAReadingOfItsOwn) {
  PushButton(SDL_MOUSEBUTTONDOWN, 35, WindowRow(50));
  for (int x : {45, 55, 65}) PushMotion(x, WindowRow(50));
  PushButton(SDL_MOUSEBUTTONUP, 65, WindowRow(50));
  ExpectReading(platform().ReadMouse(), true, 35, 50);
  ExpectReading(platform().ReadMouse(), true, 45, 50);
  ExpectReading(platform().ReadMouse(), true, 55, 50);
  ExpectReading(platform().ReadMouse(), true, 65, 50);
  ExpectReading(platform().ReadMouse(), false, 65, 50);
}

TEST_F(WindowHost, TheRightButtonAndTheClampedPosition) {
  // The point lies outside the window on both axes and is brought to the nearest picture edge:
  // column 0 and row 349, the last of 350.
  PushButton(SDL_MOUSEBUTTONDOWN, -20, 900, SDL_BUTTON_RIGHT);
  MouseReading reading = platform().ReadMouse();
  EXPECT_TRUE(reading.right);
  ExpectReading(reading, false, 0, 349);
  PushMotion(5000, -3);
  ExpectReading(platform().ReadMouse(), false, 639, 0);
}

TEST_F(WindowHost, OnceTwoReadingsAgreeTheNextWaitsForAnEvent) {
  platform().ReadMouse();
  platform().ReadMouse();  // the same reading twice: nothing more can happen without an event
  // The pause lets the third reading begin before the motion arrives. A reading that did not wait
  // would return the old position and fail the check below.
  std::thread later([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PushMotion(100, WindowRow(100));
  });
  MouseReading reading = platform().ReadMouse();
  later.join();
  ExpectReading(reading, false, 100, 100);
}

// Each keystroke must yield one code, although it arrives as up to three events. The accented
// capital comes out as 144, its place in code page 437, and Enter as 13 although it brings no
// text.
TEST_F(WindowHost, KeysWaitAsTypeAheadUntilAPromptReadsThem) {
  PushKey(SDLK_h, SDL_SCANCODE_H, 0, "h");
  PushKey(SDLK_e, SDL_SCANCODE_E, KMOD_LSHIFT, "\u00c9");
  PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, 0);
  PushMotion(10, 10);
  platform().ReadMouse();  // the main loop runs meanwhile
  ASSERT_TRUE(platform().KeyWaiting());
  EXPECT_EQ(platform().WaitKey().code, 'h');
  EXPECT_EQ(platform().WaitKey().code, 144);
  EXPECT_EQ(platform().WaitKey().code, 13);
  EXPECT_FALSE(platform().KeyWaiting());
}

TEST_F(WindowHost, DiscardingTheTypeAheadTakesTheWaitingKeysFirst) {
  PushKey(SDLK_x, SDL_SCANCODE_X, 0, "x");
  // The key is still in SDL's queue when the discard is called. Dropping just the keys already
  // fetched would let it turn up at the next prompt.
  platform().DiscardTypeAhead();
  EXPECT_FALSE(platform().KeyWaiting());
}

TEST_F(WindowHost, AltEnterSwitchesFullScreenAndGivesNoKey) {
  SDL_Window* window = host::window::ShownWindow();
  PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  platform().ReadMouse();
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  // The second switch checks the way back and also leaves the shared window out of full screen for
  // the tests that follow.
  PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  platform().ReadMouse();
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_FALSE(platform().KeyWaiting());
}

TEST_F(WindowHost, ClosingTheWindowEndsTheProgramAsExitDoes) {
  PushQuit();
  // The end arrives as an exception out of ReadMouse, so the test can catch it and read its state
  // 0.
  EXPECT_EQ(EndStateOf([] { host::Current().ReadMouse(); }), 0);
}

TEST_F(WindowHost, ClosingTheWindowAtAPromptEndsTheProgramToo) {
  PushKey(SDLK_a, SDL_SCANCODE_A, 0, "a");
  PushQuit();
  // The end sequence's discard never ends the program itself; the wait does.
  platform().DiscardTypeAhead();
  // The quit was queued before the discard and must outlast it, so that the wait for a key ends
  // the program where it would otherwise block.
  EXPECT_EQ(EndStateOf([] { host::Current().WaitKey(); }), 0);
}

TEST_F(WindowHost, TheSystemPointerFollowsTheDriversPointer) {
  platform().ShowPointer(true);
  // SDL_QUERY asks for the pointer's state without changing it.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  platform().ShowPointer(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

// The colour of a window pixel, 0xRRGGBB.
std::uint32_t WindowPixel(int x, int y) {
  // Fetched anew on each call, because a resize makes an earlier surface of the window invalid.
  SDL_Surface* surface = SDL_GetWindowSurface(host::window::ShownWindow());
  SDL_LockSurface(surface);
  // Rows are found by the pitch, in bytes, since a row may be longer than its pixels.
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
  Uint32 pixel = 0;
  // Copies just the bytes one pixel has in this format, so a pixel narrower than 32 bits does not
  // pull in its neighbour.
  SDL_memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  SDL_UnlockSurface(surface);
  Uint8 r, g, b;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}

TEST_F(WindowHost, ShowsThePictureStretchedToFourByThreeInTheBorderColour) {
  // At 480 rows a four by three picture is 640 wide, which leaves (800 - 640) / 2 = 80 columns of
  // border on each side: 0 to 79 and 720 to 799.
  SDL_SetWindowSize(host::window::ShownWindow(), 800, 480);
  screen::DisplayState& display = screen::Display();
  display.kind = screen::ScreenKind::Graphics;
  for (int y = 0; y < screen::kPictureHeight; ++y)
    for (int x = 0; x < screen::kPictureWidth; ++x)
      screen::PixelAt(display, x, y) = static_cast<screen::Attribute>((x / 8 + y) % 16);
  display.border = 1;
  display.changed = true;
  // Lets the host take in the events of the resize before it draws.
  host::window::TakeWaitingEvents();
  host::window::PresentDisplay();
  EXPECT_FALSE(display.changed);
  for (int wy = 0; wy < 480; ++wy) {
    // Window row 1 gives 3 * 350 / 960 = 1, and the last, 479, gives 959 * 350 / 960 = 349, so the
    // picture's rows are reached to the end.
    int y = (2 * wy + 1) * 350 / 960;  // the picture row under the window row's centre
    ASSERT_EQ(WindowPixel(0, wy), 0x0000AAu) << wy;
    ASSERT_EQ(WindowPixel(79, wy), 0x0000AAu) << wy;
    ASSERT_EQ(WindowPixel(720, wy), 0x0000AAu) << wy;
    for (int x = 0; x < 640; x += 7) {
      int attribute = (x / 8 + y) % 16;
      ASSERT_EQ(WindowPixel(80 + x, wy),
                host::window::PackedRgb(screen::kDefaultPalette[static_cast<std::size_t>(attribute)]))
          << x << "," << wy;
    }
  }
}

// Sharp: a window row inside one picture row shows it; one across two
// picture rows of different colours mixes them. Pixel-perfect: the picture
// once over, the border around it.
TEST_F(WindowHost, ShowsThePictureInTheModeChosen) {
  screen::DisplayState& display = screen::Display();
  display.kind = screen::ScreenKind::Graphics;
  for (int y = 0; y < screen::kPictureHeight; ++y)
    for (int x = 0; x < screen::kPictureWidth; ++x)
      screen::PixelAt(display, x, y) = static_cast<screen::Attribute>(y % 2 == 0 ? 15 : 0);
  display.border = 1;
  display.changed = true;
  host::window::SetScaleMode(scaling::ScaleMode::Sharp);
  SDL_SetWindowSize(host::window::ShownWindow(), 800, 480);
  host::window::TakeWaitingEvents();
  host::window::PresentDisplay();
  EXPECT_EQ(WindowPixel(0, 0), 0x0000AAu);
  EXPECT_EQ(WindowPixel(80, 0), 0xFFFFFFu);  // window row 0 lies in picture row 0
  // Window row 1 covers picture rows 0 and 1 (from 350 / 480 to 700 / 480):
  // grey, as much white as it covers of row 0.
  const std::uint32_t mixed = WindowPixel(80, 1);
  EXPECT_EQ(mixed & 0xFF, (mixed >> 8) & 0xFF);
  // Row 1 spans 0.729 picture rows, of which 0.271 lie in the white row 0, a share of 0.371. That
  // makes about 94.7 of 255, and the tolerance of 2 allows for rounding.
  EXPECT_NEAR(static_cast<double>(mixed & 0xFF), 255.0 * (1 - 350.0 / 480) / (350.0 / 480), 2.0);

  // The test does not set changed again: choosing another mode has to be enough for the next
  // drawing to use it.
  host::window::SetScaleMode(scaling::ScaleMode::PixelPerfect);
  host::window::PresentDisplay();
  // The margins are (800 - 640) / 2 = 80 and (480 - 350) / 2 = 65, so row 64 is the last of the
  // border. The picture's rows alternate from white at 65, and its last, 349, is odd and so black.
  EXPECT_EQ(WindowPixel(80, 64), 0x0000AAu);  // 640 by 350 from (80, 65)
  EXPECT_EQ(WindowPixel(80, 65), 0xFFFFFFu);
  EXPECT_EQ(WindowPixel(80, 66), 0u);
  EXPECT_EQ(WindowPixel(79, 100), 0x0000AAu);
  EXPECT_EQ(WindowPixel(80 + 639, 65 + 349), 0u);
  EXPECT_EQ(WindowPixel(80 + 639, 65 + 350), 0x0000AAu);
  // The mouse maps through the same area.
  EXPECT_EQ(host::window::WindowPointToPicture(80 + 10, 65 + 20).x, 10);
  EXPECT_EQ(host::window::WindowPointToPicture(80 + 10, 65 + 20).y, 20);
}

TEST_F(WindowHost, UploadsThePictureOnlyWhenTheDisplayHasChanged) {
  screen::DisplayState& display = screen::Display();
  display.kind = screen::ScreenKind::Graphics;
  display.changed = true;
  host::window::PresentDisplay();
  ASSERT_EQ(WindowPixel(0, 0), 0u);
  // Written without setting changed, so the window must go on showing the old black pixel. Code
  // that draws into the picture has to set the flag, or its work stays unseen.
  display.picture[0] = 15;
  host::window::PresentDisplay();
  EXPECT_EQ(WindowPixel(0, 0), 0u);
  display.changed = true;
  host::window::PresentDisplay();
  EXPECT_EQ(WindowPixel(0, 0), 0xFFFFFFu);
}

TEST_F(WindowHost, ANewColourReachesTheWindowAtOnce) {
  screen::DisplayState& display = screen::Display();
  display.kind = screen::ScreenKind::Graphics;
  // A block of colour 3 around the point read below, well clear of column 100, which stays black
  // and shows that the palette change touches no other colour.
  for (int y = 300; y < 336; ++y)
    for (int x = 174; x < 210; ++x) screen::PixelAt(display, x, y) = 3;
  display.changed = true;
  host::window::PresentDisplay();
  EXPECT_EQ(WindowPixel(190, WindowRow(318)), 0x00AAAAu);
  // No pixel is written and the test leaves changed alone: the new colour of entry 3 must reach
  // the pixels that already use it.
  screen::SetPaletteEntry(3, 63);
  host::window::PresentDisplay();
  EXPECT_EQ(WindowPixel(190, WindowRow(318)), 0xFFFFFFu);
  EXPECT_EQ(WindowPixel(100, WindowRow(318)), 0u);
}

TEST_F(WindowHost, ShowsTheTextScreenThroughTheCharacterSet) {
  screen::DisplayState& display = screen::Display();
  display.textCells[0] = screen::TextCell{'M', 0x07};                         // light grey on black
  // The high half of the attribute is the background and the low half the letter: 0x1E is 1, blue,
  // behind 14, yellow. One full row of cells plus one puts it in the second row and column.
  display.textCells[screen::kTextColumns + 1] = screen::TextCell{'A', 0x1E};  // yellow on blue, row 2 column 2
  display.changed = true;
  host::window::PresentDisplay();
  for (int line = 0; line < screen::kCellHeight; ++line)
    for (int bit = 0; bit < screen::kCellWidth; ++bit) {
      // The highest bit of a pattern byte is the leftmost pixel, hence the shift by 7 - bit.
      bool m = (screen::kCharacterSet['M'][static_cast<std::size_t>(line)] >> (7 - bit)) & 1;
      bool a = (screen::kCharacterSet['A'][static_cast<std::size_t>(line)] >> (7 - bit)) & 1;
      EXPECT_EQ(WindowPixel(bit, WindowRow(line)), m ? 0xAAAAAAu : 0u) << bit << "," << line;
      // The second cell starts 8 columns across and 14 picture rows down.
      EXPECT_EQ(WindowPixel(8 + bit, WindowRow(14 + line)), a ? 0xFFFF55u : 0x0000AAu) << bit << "," << line;
    }
  EXPECT_EQ(WindowPixel(639, 479), 0u);
}

}  // namespace
