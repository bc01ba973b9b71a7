#include <gtest/gtest.h>

#include <utility>

#include "window/presentation.h"

namespace {

TEST(WindowScale, IsTheLargestWholeMultipleOf640By480ThatFits) {
  EXPECT_EQ(host::window::WindowScale(1024, 768), 1);
  EXPECT_EQ(host::window::WindowScale(1280, 960), 2);
  EXPECT_EQ(host::window::WindowScale(1920, 1080), 2);
  EXPECT_EQ(host::window::WindowScale(2560, 1440), 3);
  EXPECT_EQ(host::window::WindowScale(3840, 2160), 4);
  EXPECT_EQ(host::window::WindowScale(600, 400), 1);  // smaller than one: still one
}

TEST(PackedRgb, FollowsTheBitsOfTheColourValue) {
  // Bits 0..2 blue, green, red at two thirds; bits 3..5 the same at one third.
  const std::pair<int, std::uint32_t> cases[] = {
      {0, 0x000000},  {1, 0x0000AA},  {2, 0x00AA00},  {4, 0xAA0000},  {7, 0xAAAAAA},  {8, 0x000055},
      {20, 0xAA5500}, {56, 0x555555}, {57, 0x5555FF}, {62, 0xFFFF55}, {63, 0xFFFFFF}, {36, 0xFF0000},
  };
  for (auto [value, rgb] : cases)
    EXPECT_EQ(host::window::PackedRgb(static_cast<screen::ColourValue>(value)), rgb) << value;
}

}  // namespace
