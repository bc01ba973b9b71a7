#include <gtest/gtest.h>

#include <limits>

#include "web/stage.h"

namespace {

using scaling::ScaleMode;

TEST(WebStage, TheCanvasTakesTheStageSizeAndThePictureTheModesArea) {
  struct Case {
    double width, height;
    ScaleMode mode;
    int canvasWidth, canvasHeight;
    scaling::Area area;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {1000, 520, ScaleMode::Sharp, 1000, 520, {153, 0, 693, 520}},
      {1000, 520, ScaleMode::PixelPerfect, 1000, 520, {180, 85, 640, 350}},
      {1279.6, 959.4, ScaleMode::Nearest, 1280, 959, {1, 0, 1278, 959}},
      {300, 200, ScaleMode::Sharp, 300, 200, {17, 0, 266, 200}},  // smaller than the picture: reduced
      {nan, 480, ScaleMode::Sharp, 640, 480, {0, 0, 640, 480}},   // no layout yet
      {0, 0, ScaleMode::Sharp, 1, 1, {0, 0, 1, 1}},
      {1e12, 1e12, ScaleMode::Sharp, host::web::kLargestSide, host::web::kLargestSide,
       {0, 1024, host::web::kLargestSide, 6144}},
  };
  for (const Case& c : cases) {
    const host::web::Stage stage = host::web::StageFor(c.mode, c.width, c.height);
    EXPECT_EQ(stage.width, c.canvasWidth) << c.width << " by " << c.height;
    EXPECT_EQ(stage.height, c.canvasHeight) << c.width << " by " << c.height;
    EXPECT_EQ(stage.area.x, c.area.x) << c.width << " by " << c.height;
    EXPECT_EQ(stage.area.y, c.area.y) << c.width << " by " << c.height;
    EXPECT_EQ(stage.area.w, c.area.w) << c.width << " by " << c.height;
    EXPECT_EQ(stage.area.h, c.area.h) << c.width << " by " << c.height;
  }
}

TEST(WebStage, PointsMapIntoThePictureAndAreClamped) {
  struct Case {
    double x, y, shownWidth, shownHeight;
    int pictureX, pictureY;
  };
  // A 1280 by 960 canvas in sharp mode: a picture column is 2 canvas pixels
  // wide and a row 960/350 high; shown at half size, a CSS pixel is 2 canvas pixels.
  const host::web::Stage stage = host::web::StageFor(ScaleMode::Sharp, 1280, 960);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0, 0, 1280, 960, 0, 0},
      {1279.9, 959.9, 1280, 960, 639, 349},
      {21, 40, 1280, 960, 10, 14},
      {10.5, 20.4, 640, 480, 10, 14},
      {21, 41.2, 1280, 960, 10, 15},
      {-5, -0.5, 1280, 960, 0, 0},          // left or above, with the button held
      {5000, 5000, 1280, 960, 639, 349},    // right or below
      {10, 10, 0, 0, 0, 0},                 // a canvas not laid out
      {nan, nan, 1280, 960, 0, 0},
  };
  for (const Case& c : cases) {
    const scaling::PicturePoint point = host::web::ToPicture(stage, c.x, c.y, c.shownWidth, c.shownHeight);
    EXPECT_EQ(point.x, c.pictureX) << c.x << "," << c.y;
    EXPECT_EQ(point.y, c.pictureY) << c.x << "," << c.y;
  }
  // The same points through a pixel-perfect stage: the border maps to the edges.
  const host::web::Stage perfect = host::web::StageFor(ScaleMode::PixelPerfect, 1000, 520);
  EXPECT_EQ(host::web::ToPicture(perfect, 180 + 10.5, 85 + 20.5, 1000, 520).x, 10);
  EXPECT_EQ(host::web::ToPicture(perfect, 180 + 10.5, 85 + 20.5, 1000, 520).y, 20);
  EXPECT_EQ(host::web::ToPicture(perfect, 5, 5, 1000, 520).x, 0);
}

}  // namespace
