#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "web/stage.h"

namespace {

TEST(WebStage, TheScaleIsTheLargestWholeMultipleOf640By480ThatFits) {
  struct Case {
    double width, height;
    int scale;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {640, 480, 1}, {1279, 959, 1}, {1280, 960, 2}, {1920, 959, 1}, {3000, 1440, 3},
      {300, 200, 1},    // too small: shown at 1 all the same
      {nan, 480, 1},    // no layout yet
      {1e12, 1e12, 64},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::web::StageScale(c.width, c.height), c.scale) << c.width << " by " << c.height;
}

TEST(WebStage, PointsMapIntoThePictureAndAreClamped) {
  struct Case {
    double x, y, shownWidth, shownHeight;
    int pictureX, pictureY;
  };
  const Case cases[] = {
      {0, 0, 640, 480, 0, 0},
      {639.9, 479.9, 640, 480, 639, 349},
      // At scale 2 a picture column is 2 points wide and a row 960/350 high.
      {21, 41, 1280, 960, 10, 14},
      {21, 40.9, 1280, 960, 10, 14},
      {21, 41.2, 1280, 960, 10, 15},
      {-5, -0.5, 640, 480, 0, 0},        // left or above, with the button held
      {2000, 2000, 640, 480, 639, 349},  // right or below
      {10, 10, 0, 0, 0, 0},              // a canvas not laid out
  };
  for (const Case& c : cases) {
    host::web::PicturePoint point = host::web::ToPicture(c.x, c.y, c.shownWidth, c.shownHeight);
    EXPECT_EQ(point.x, c.pictureX) << c.x << "," << c.y;
    EXPECT_EQ(point.y, c.pictureY) << c.x << "," << c.y;
  }
}

}  // namespace
