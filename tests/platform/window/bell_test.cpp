// The bell's sound device on SDL's dummy audio driver: opened by the first
// ring, closed by the bell's own event once the bell has been quiet. The
// quiet while is measured on the test's own clock, so a test paused by a
// loaded machine sees the same moments.
#include <gtest/gtest.h>

#include <SDL.h>

#include "window/bell.h"

namespace {

constexpr unsigned kQuietMilliseconds = 40;
// Real time to wait for an event that must come; the bell's timer fires
// within the quiet while.
constexpr std::uint32_t kPatience = 5000;

std::uint32_t now = 0;
std::uint32_t TestClock() { return now; }

// Waits for the bell's next own event and hands it back, as the window's
// event loop does; false when none came.
bool TakeNextBellEvent() {
  const std::uint32_t end = SDL_GetTicks() + kPatience;
  SDL_Event event;
  while (SDL_GetTicks() < end) {
    if (SDL_WaitEventTimeout(&event, 10) == 1 && host::window::TakeBellEvent(event)) return true;
  }
  return false;
}

// Takes the bell's events until its device closes (the tone still queued
// plays out in real time first); false when it stays open.
bool TakeEventsUntilClosed() {
  for (int i = 0; i < 100 && host::window::BellDeviceOpen(); ++i)
    if (!TakeNextBellEvent()) return false;
  return !host::window::BellDeviceOpen();
}

class Bell : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    now = 1000;
    host::window::OpenBell(kQuietMilliseconds, TestClock);
  }
  void TearDown() override {
    host::window::CloseBell();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
};

TEST_F(Bell, OpensTheDeviceOnlyWhenItRingsAndClosesItWhenQuiet) {
  EXPECT_FALSE(host::window::BellDeviceOpen());
  for (int round = 0; round < 2; ++round) {
    host::window::RingBell();
    ASSERT_TRUE(host::window::BellDeviceOpen()) << round;
    // Not yet quiet for the whole while: the first event keeps it open.
    now += kQuietMilliseconds - 1;
    ASSERT_TRUE(TakeNextBellEvent()) << round;
    EXPECT_TRUE(host::window::BellDeviceOpen()) << round;
    now += 1;
    EXPECT_TRUE(TakeEventsUntilClosed()) << round;
  }
}

TEST_F(Bell, StaysOpenWhileItKeepsRinging) {
  host::window::RingBell();
  // Rings every 10 ms for three quiet whiles, and each time the timer's
  // event is taken: the device never closes.
  for (unsigned t = 10; t <= 3 * kQuietMilliseconds; t += 10) {
    now += 10;
    host::window::RingBell();
    ASSERT_TRUE(TakeNextBellEvent()) << t;
    ASSERT_TRUE(host::window::BellDeviceOpen()) << t;
  }
  now += kQuietMilliseconds;
  EXPECT_TRUE(TakeEventsUntilClosed());
}

TEST_F(Bell, OtherEventsAreNotTheBells) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  EXPECT_FALSE(host::window::TakeBellEvent(event));
  event.type = SDL_RegisterEvents(1);  // another part's own event
  EXPECT_FALSE(host::window::TakeBellEvent(event));
}

}  // namespace
