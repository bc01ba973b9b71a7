// The bell's sound device on SDL's dummy audio driver: opened by the first
// ring, closed by the bell's own event once the bell has been quiet.
#include <gtest/gtest.h>

#include <SDL.h>

#include "window/bell.h"

namespace {

constexpr unsigned kQuietMilliseconds = 40;

// Takes events as the window's event loop does, until the bell's device
// closes or the time runs out; the bell's events are counted.
int TakeEventsUntilClosed(std::uint32_t milliseconds) {
  int bellEvents = 0;
  const std::uint32_t end = SDL_GetTicks() + milliseconds;
  SDL_Event event;
  while (host::window::BellDeviceOpen() && SDL_GetTicks() < end) {
    if (SDL_WaitEventTimeout(&event, 10) == 1 && host::window::TakeBellEvent(event)) ++bellEvents;
  }
  return bellEvents;
}

class Bell : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    host::window::OpenBell(kQuietMilliseconds);
  }
  void TearDown() override {
    host::window::CloseBell();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
};

TEST_F(Bell, OpensTheDeviceOnlyWhenItRingsAndClosesItWhenQuiet) {
  EXPECT_FALSE(host::window::BellDeviceOpen());
  host::window::RingBell();
  ASSERT_TRUE(host::window::BellDeviceOpen());
  EXPECT_GE(TakeEventsUntilClosed(5000), 1);
  EXPECT_FALSE(host::window::BellDeviceOpen());
  // And again after that.
  host::window::RingBell();
  EXPECT_TRUE(host::window::BellDeviceOpen());
  TakeEventsUntilClosed(5000);
  EXPECT_FALSE(host::window::BellDeviceOpen());
}

TEST_F(Bell, StaysOpenWhileItKeepsRinging) {
  host::window::RingBell();
  const std::uint32_t start = SDL_GetTicks();
  SDL_Event event;
  // Rings every 10 ms for three quiet whiles: the device never closes.
  while (SDL_GetTicks() - start < 3 * kQuietMilliseconds) {
    if (SDL_WaitEventTimeout(&event, 10) == 1) host::window::TakeBellEvent(event);
    ASSERT_TRUE(host::window::BellDeviceOpen());
    host::window::RingBell();
  }
  EXPECT_GE(TakeEventsUntilClosed(5000), 1);
  EXPECT_FALSE(host::window::BellDeviceOpen());
}

TEST_F(Bell, OtherEventsAreNotTheBells) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  EXPECT_FALSE(host::window::TakeBellEvent(event));
  event.type = SDL_RegisterEvents(1);  // another part's own event
  EXPECT_FALSE(host::window::TakeBellEvent(event));
}

}  // namespace
