/*
 * Checks the mouse layer against a test host: the bytes of its machine routine, the reset result,
 * the button and position report, and the nesting of hides and shows. Each test that needs a host
 * installs one first, then steers it through its fields or reads the pointer's visibility back
 * from it.
 */
#include <gtest/gtest.h>

#include "mouse/mouse.h"
#include "support/test_host.h"

TEST(MouseRoutine, IsTheFiftySevenBytesOfItsText) {
  const unsigned char expected[57] = {
      0x55, 0x89, 0xE5, 0x8B, 0x5E, 0x0C, 0x8B, 0x07, 0x50, 0x8B, 0x5E, 0x0A, 0x8B, 0x07, 0x50, 0x8B, 0x5E, 0x08, 0x8B,
      0x0F, 0x8B, 0x5E, 0x06, 0x8B, 0x17, 0x5B, 0x58, 0x1E, 0x07, 0xCD, 0x33, 0x53, 0x8B, 0x5E, 0x0C, 0x89, 0x07, 0x58,
      0x8B, 0x5E, 0x0A, 0x89, 0x07, 0x8B, 0x5E, 0x08, 0x89, 0x0F, 0x8B, 0x5E, 0x06, 0x89, 0x17, 0x5D, 0xCA, 0x08, 0x00};
  std::string routine = mouse::BuildMouseRoutine();
  // A wrong size must end the test here, since the loop below indexes 57 bytes.
  ASSERT_EQ(routine.size(), 57u);
  for (std::size_t i = 0; i < 57; ++i) EXPECT_EQ(static_cast<unsigned char>(routine[i]), expected[i]) << i;
}

TEST(MouseReset, SaysMinusOneOnlyWhenAMouseIsInstalled) {
  auto& host = testing_host::InstallTestHost();
  EXPECT_EQ(mouse::MouseReset(), -1);
  host.mouseInstalled = false;
  EXPECT_EQ(mouse::MouseReset(), 0);
}

TEST(MouseStatus, ReportsButtonsAsMinusOneAndThePosition) {
  auto& host = testing_host::InstallTestHost();
  // Each MouseStatus call takes the next reading in turn.
  host.readings = {{true, true, 639, 349}, {false, true, 10, 20}, {false, false, 0, 0}};
  std::int16_t left, right, x, y;
  mouse::MouseStatus(left, right, x, y);
  EXPECT_EQ(left, -1);
  EXPECT_EQ(right, -1);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 349);
  mouse::MouseStatus(left, right, x, y);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, -1);
  mouse::MouseStatus(left, right, x, y);
  // The OR is 0 only when all four values are 0.
  EXPECT_EQ(left | right | x | y, 0);
}

TEST(MousePointer, HidesAndShowsNestAsTheDriverCountsThem) {
  auto& host = testing_host::InstallTestHost();
  mouse::MouseReset();
  EXPECT_FALSE(host.pointerVisible);
  mouse::MouseShow();
  EXPECT_TRUE(host.pointerVisible);
  mouse::MouseShow();  // already shown: the count stays at 0
  EXPECT_EQ(mouse::PointerCount(), 0);
  // Two hides take the count from 0 to -2, so the first show reaches only -1 and the pointer stays
  // hidden until the second.
  mouse::MouseHide();
  mouse::MouseHide();
  EXPECT_FALSE(host.pointerVisible);
  mouse::MouseShow();
  EXPECT_FALSE(host.pointerVisible);
  mouse::MouseShow();
  EXPECT_TRUE(host.pointerVisible);
}

TEST(MousePointer, RestartAfterNewShowsItAgain) {
  // NEW hides once and the restart shows twice: the pointer ends up shown.
  auto& host = testing_host::InstallTestHost();
  mouse::MouseReset();
  mouse::MouseShow();
  mouse::MouseShow();
  mouse::MouseHide();
  // The count stands at -1 after the hide; this show brings it to 0 and the next leaves it there.
  mouse::MouseShow();
  mouse::MouseShow();
  EXPECT_TRUE(host.pointerVisible);
  EXPECT_EQ(mouse::PointerCount(), 0);
}
