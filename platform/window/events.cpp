/*
 * Turns SDL events into one shared input record: pointer and buttons, type-ahead, undo and redo
 * requests, and the wish to quit. A single switch hands each event to its helper, and an event of
 * no known type is offered to the bell. The result speaks of the pointer alone; keys and requests
 * are found in the record.
 */
#include "events.h"

#include <optional>

#include "bell.h"
#include "window.h"

namespace host::window {
namespace {

InputState input;

// Compared as picture points, so a move that stays on the same picture point is no change.
bool MovePointer(int windowX, int windowY) {
  scaling::PicturePoint point = WindowPointToPicture(windowX, windowY);
  if (point.x == input.pointer.x && point.y == input.pointer.y) return false;
  input.pointer.x = point.x;
  input.pointer.y = point.y;
  return true;
}

// Buttons other than left and right have no state here and change nothing, nor does a report of
// the state already held.
bool SetButton(Uint8 button, bool down) {
  bool* state = button == SDL_BUTTON_LEFT    ? &input.pointer.left
                : button == SDL_BUTTON_RIGHT ? &input.pointer.right
                                             : nullptr;
  if (state == nullptr || *state == down) return false;
  *state = down;
  return true;
}

void TakeWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: input.quitRequested = true; break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: RequestRedraw(); break;
    default: break;
  }
}

bool IsAltEnter(const SDL_KeyboardEvent& event) {
  return (event.keysym.sym == SDLK_RETURN || event.keysym.sym == SDLK_KP_ENTER) && (event.keysym.mod & KMOD_ALT) != 0;
}

// Ctrl-Z undoes; Ctrl-Y and Ctrl-Shift-Z redo. Alt and the GUI key make
// other keys of them.
std::optional<bool> HistoryRequest(const SDL_KeyboardEvent& event) {
  const std::uint16_t mod = event.keysym.mod;
  if ((mod & KMOD_CTRL) == 0 || (mod & (KMOD_ALT | KMOD_GUI)) != 0) return std::nullopt;
  if (event.keysym.sym == SDLK_z) return (mod & KMOD_SHIFT) != 0;
  if (event.keysym.sym == SDLK_y && (mod & KMOD_SHIFT) == 0) return true;
  return std::nullopt;
}

// The order matters: history keys in the main loop come first, then Alt-Enter, and only what is
// left reaches the type-ahead. Outside the main loop Ctrl-Z is an ordinary key.
void TakeKeyPress(const SDL_KeyboardEvent& event) {
  if (input.historyKeys && input.inMainLoop) {
    // Asks whether there is a request, not its value: Ctrl-Z gives a present false, which must be
    // queued as an undo.
    if (const std::optional<bool> redo = HistoryRequest(event)) {
      input.historyRequests.push_back(*redo);
      input.keyboard.swallowText = true;
      return;
    }
  }
  if (IsAltEnter(event)) {
    // A held key repeats its press; without this test the window would flip back and forth.
    if (event.repeat == 0) ToggleFullScreen();
    input.keyboard.swallowText = true;
    return;
  }
  KeyPressed(input.keyboard, event.keysym.sym, event.keysym.scancode, event.keysym.mod);
}

}  // namespace

InputState& Input() { return input; }

bool TakeEvent(const SDL_Event& event) {
  bool changed = false;
  switch (event.type) {
    case SDL_QUIT: input.quitRequested = true; break;
    case SDL_WINDOWEVENT: TakeWindowEvent(event.window); break;
    case SDL_MOUSEMOTION: changed = MovePointer(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      changed = MovePointer(event.button.x, event.button.y);
      // SetButton stands before the ||, or a click that also moved the pointer would skip it and
      // lose the press.
      changed = SetButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN) || changed;
      break;
    case SDL_KEYDOWN: TakeKeyPress(event.key); break;
    case SDL_KEYUP: KeyReleased(input.keyboard, event.key.keysym.scancode); break;
    case SDL_TEXTINPUT: TextTyped(input.keyboard, event.text.text); break;
    default: TakeBellEvent(event); break;
  }
  for (; input.keyboard.bellsDue > 0; --input.keyboard.bellsDue) RingBell();
  return changed;
}

bool NextQueuedEvent(SDL_Event& event) {
  return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

void TakeWaitingEvents() {
  // NextQueuedEvent only empties SDL's queue, so the system's events must be brought into it
  // first.
  SDL_PumpEvents();
  SDL_Event event;
  while (NextQueuedEvent(event)) TakeEvent(event);
}

}  // namespace host::window
