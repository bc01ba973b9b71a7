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
      {1e12,
       1e12,
       ScaleMode::Sharp,
       host::web::kLargestSide,
       host::web::kLargestSide,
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
      {-5, -0.5, 1280, 960, 0, 0},        // left or above, with the button held
      {5000, 5000, 1280, 960, 639, 349},  // right or below
      {10, 10, 0, 0, 0, 0},               // a canvas not laid out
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

// The picture point shown at canvas point (x, y).
scaling::PicturePoint At(const host::web::Stage& stage, double x, double y) {
  return host::web::ToPicture(stage, x, y, stage.width, stage.height);
}

bool Covers(const host::web::Stage& stage) {
  const scaling::Area& a = stage.area;
  const bool across = a.w <= stage.width ? a.x == (stage.width - a.w) / 2 : a.x <= 0 && a.x + a.w >= stage.width;
  const bool down = a.h <= stage.height ? a.y == (stage.height - a.h) / 2 : a.y <= 0 && a.y + a.h >= stage.height;
  return across && down;
}

TEST(WebStage, AZoomedStageShowsThePictureAsAStageThatManyTimesLargerDoes) {
  struct Case {
    ScaleMode mode;
    double width, height, zoom;
    int areaWidth, areaHeight;
  };
  const Case cases[] = {
      {ScaleMode::Sharp, 738, 554, 2, 1476, 1107},  // a phone held upright, at 4:3
      {ScaleMode::Sharp, 738, 554, 5.5, 4059, 3044},       {ScaleMode::Nearest, 1000, 520, 3, 2080, 1560},
      {ScaleMode::PixelPerfect, 1000, 520, 3, 1920, 1400},  // whole factors 3 by 4, nearest 4:3 in 3000 by 1560
      {ScaleMode::PixelPerfect, 738, 554, 1.5, 640, 350},   // 1107 by 831 allows no more than once over
      {ScaleMode::Sharp, 738, 554, 100, 5904, 4428},        // at most kMostZoom
      {ScaleMode::Sharp, 738, 554, 0.25, 738, 553},         // at least 1
  };
  for (const Case& c : cases) {
    const host::web::Stage whole = host::web::StageFor(c.mode, c.width, c.height);
    const host::web::Stage zoomed = host::web::Moved(whole, c.zoom, 0, 0, 0, 0);
    EXPECT_EQ(zoomed.area.w, c.areaWidth) << c.width << " by " << c.height << " at " << c.zoom;
    EXPECT_EQ(zoomed.area.h, c.areaHeight) << c.width << " by " << c.height << " at " << c.zoom;
    EXPECT_EQ(zoomed.width, whole.width);
    EXPECT_EQ(zoomed.height, whole.height);
    EXPECT_TRUE(Covers(zoomed)) << c.width << " by " << c.height << " at " << c.zoom;
  }
  // Zoomed out again, the stage is the whole stage.
  const host::web::Stage whole = host::web::StageFor(ScaleMode::Sharp, 738, 554);
  const host::web::Stage back = host::web::Moved(host::web::Moved(whole, 3, 100, 100, 300, 50), 1.0 / 3, 0, 0, 0, 0);
  EXPECT_EQ(back.zoom, 1);
  EXPECT_EQ(back.area.x, whole.area.x);
  EXPECT_EQ(back.area.y, whole.area.y);
  EXPECT_EQ(back.area.w, whole.area.w);
  EXPECT_EQ(back.area.h, whole.area.h);
}

TEST(WebStage, AMoveKeepsThePicturePointUnderTheFingersAndThePictureOverTheCanvas) {
  struct Case {
    double factor, fromX, fromY, toX, toY;
  };
  // A phone's stage (738 by 554 device pixels) zoomed 4 times about its
  // middle, then moved: points well inside stay under the fingers.
  const host::web::Stage start =
      host::web::Moved(host::web::StageFor(ScaleMode::Sharp, 738, 554), 4, 369, 277, 369, 277);
  const Case cases[] = {
      {1, 300, 200, 340, 260},     // a pan
      {1.5, 369, 277, 369, 277},   // a pinch about the middle
      {1.25, 100, 400, 160, 380},  // a pinch that moves too
      {0.5, 600, 100, 600, 100},
  };
  for (const Case& c : cases) {
    const host::web::Stage moved = host::web::Moved(start, c.factor, c.fromX, c.fromY, c.toX, c.toY);
    EXPECT_DOUBLE_EQ(moved.zoom, 4 * c.factor);
    const scaling::PicturePoint before = At(start, c.fromX, c.fromY), after = At(moved, c.toX, c.toY);
    EXPECT_NEAR(after.x, before.x, 1) << c.factor << " " << c.toX << "," << c.toY;
    EXPECT_NEAR(after.y, before.y, 1) << c.factor << " " << c.toX << "," << c.toY;
    EXPECT_TRUE(Covers(moved));
  }
  // Pulled past the picture's edge, the view stops at it: the top left
  // corner of the picture at the canvas's.
  const host::web::Stage pulled = host::web::Moved(start, 1, 0, 0, 5000, 5000);
  EXPECT_EQ(pulled.area.x, 0);
  EXPECT_EQ(pulled.area.y, 0);
  const host::web::Stage pushed = host::web::Moved(start, 1, 0, 0, -50000, -50000);
  EXPECT_EQ(pushed.area.x + pushed.area.w, 738);
  EXPECT_EQ(pushed.area.y + pushed.area.h, 554);
  // A factor that is no number, or none at all, moves alone.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(host::web::Moved(start, nan, 0, 0, 0, 0).zoom, 4);
  EXPECT_EQ(host::web::Moved(start, 0, 0, 0, 0, 0).zoom, 4);
  EXPECT_TRUE(Covers(host::web::Moved(start, 1, nan, nan, nan, nan)));
}

TEST(WebStage, ARefittedStageKeepsItsZoomAndThePointAtItsCentre) {
  const host::web::Stage whole = host::web::StageFor(ScaleMode::Sharp, 738, 554);
  const host::web::Stage zoomed = host::web::Moved(whole, 3, 0, 0, -500, -400);
  const scaling::PicturePoint centre = At(zoomed, 369, 277);
  // The phone turned: a wider stage, and another mode.
  const host::web::Stage turned = host::web::Refitted(zoomed, ScaleMode::Nearest, 1100, 640);
  EXPECT_EQ(turned.zoom, 3);
  EXPECT_EQ(turned.mode, ScaleMode::Nearest);
  EXPECT_EQ(turned.width, 1100);
  EXPECT_NEAR(At(turned, 550, 320).x, centre.x, 1);
  EXPECT_NEAR(At(turned, 550, 320).y, centre.y, 1);
  // Unzoomed, a refit is the new stage.
  const host::web::Stage plain = host::web::Refitted(whole, ScaleMode::PixelPerfect, 1000, 520);
  EXPECT_EQ(plain.area.x, 180);
  EXPECT_EQ(plain.area.w, 640);
}

}  // namespace
