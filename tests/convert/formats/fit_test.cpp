// Pictures at other sizes: every one-pixel line at every place is kept as a
// line, a dot as a square of the enlargement, a checker as it is, at 16, 24,
// 32, 48 and 256.
#include "convert/formats/fit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr screen::Attribute kBack = 1, kInk = 12, kMargin = 9;

convert::Picture Filled(screen::Attribute a) {
  convert::Picture picture{};
  for (auto& row : picture) row.fill(a);
  return picture;
}

// What a pattern must become at a side: the attribute expected at output
// (x, y), from where the pattern's pixels land.
struct Expected {
  int side;
  // The output rows (or columns) a picture row (or column) lands on: a run
  // of the factor's length, or one row at a reduction.
  std::vector<int> Landing(int at) const {
    if (side < 20) return {at * side / 20};
    const int factor = side / 20, offset = (side - 20 * factor) / 2;
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(factor));
    for (int k = 0; k < factor; ++k) rows.push_back(offset + at * factor + k);
    return rows;
  }
  bool InMargin(int x, int y) const {
    if (side < 20) return false;
    const int factor = side / 20, offset = (side - 20 * factor) / 2;
    return x < offset || y < offset || x >= offset + 20 * factor || y >= offset + 20 * factor;
  }
};

screen::Attribute At(const convert::FittedPicture& f, int x, int y) {
  return f.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(f.side) + static_cast<std::size_t>(x)];
}

const int kSides[] = {16, 24, 32, 48, 256};

convert::Picture Checker() {
  convert::Picture checker{};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) checker[y][x] = (x + y) % 2 == 0 ? kInk : kBack;
  return checker;
}

// The picture's row (across) or column `at` drawn in ink, fitted to `side`:
// every output pixel is ink on the line's landing, the margin's colour
// outside the enlarged picture, the background elsewhere.
void ExpectLineKept(int side, bool across, int at) {
  convert::Picture picture = Filled(kBack);
  for (int i = 0; i < 20; ++i) (across ? picture[at][i] : picture[i][at]) = kInk;
  const convert::FittedPicture fitted = convert::FitPicture(picture, side, kMargin);
  ASSERT_EQ(fitted.pixels.size(), static_cast<std::size_t>(side * side));
  const Expected expected{side};
  const std::vector<int> lines = expected.Landing(at);
  int wrong = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int along = across ? y : x;
      const bool onLine = std::find(lines.begin(), lines.end(), along) != lines.end();
      screen::Attribute want = onLine ? kInk : kBack;
      if (expected.InMargin(x, y)) want = kMargin;
      if (At(fitted, x, y) != want && ++wrong <= 2)
        ADD_FAILURE() << "side " << side << (across ? " row " : " column ") << at << ": (" << x << ", " << y << ") is "
                      << +At(fitted, x, y) << ", not " << +want;
    }
}

TEST(Fit, EveryOnePixelLineIsKeptWhole) {
  for (int side : kSides)
    for (bool across : {true, false})
      for (int at = 0; at < 20; ++at) ExpectLineKept(side, across, at);
}

// Every pixel of the picture fills the whole square it lands on, and the
// margin around them is the margin's colour.
void ExpectEnlargedWhole(const convert::Picture& picture, int side) {
  const Expected expected{side};
  const convert::FittedPicture fitted = convert::FitPicture(picture, side, kMargin);
  int wrong = 0;
  for (int py = 0; py < 20; ++py)
    for (int px = 0; px < 20; ++px)
      for (int y : expected.Landing(py))
        for (int x : expected.Landing(px))
          if (At(fitted, x, y) != picture[py][px] && ++wrong <= 2)
            ADD_FAILURE() << "side " << side << ": (" << x << ", " << y << ") is not pixel (" << px << ", " << py
                          << ")";
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (expected.InMargin(x, y) && At(fitted, x, y) != kMargin && ++wrong <= 2)
        ADD_FAILURE() << "side " << side << ": the margin's (" << x << ", " << y << ") is not the background";
}

TEST(Fit, DotsAndCheckersAreEnlargedWholeAndCentred) {
  convert::Picture dots = Filled(kBack);
  for (int k = 0; k < 20; k += 7) dots[k][19 - k] = kInk;
  for (int side : {24, 32, 48, 256}) {
    ExpectEnlargedWhole(Checker(), side);
    ExpectEnlargedWhole(dots, side);
  }
}

TEST(Fit, AtSixteenADotIsKeptUnlessItsBlockIsTwoByTwoAndTiesGoToTheRarerColour) {
  // At 16 the picture's rows 1, 6, 11 and 16 join the row before them.
  const auto joined = [](int at) { return at % 5 == 0 || at % 5 == 1; };
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      convert::Picture picture = Filled(kBack);
      picture[y][x] = kInk;
      const convert::FittedPicture fitted = convert::FitPicture(picture, 16, kMargin);
      int inked = 0;
      for (screen::Attribute a : fitted.pixels) inked += a == kInk ? 1 : 0;
      const bool kept = !(joined(x) && joined(y));
      EXPECT_EQ(inked, kept ? 1 : 0) << "dot (" << x << ", " << y << ")";
      if (kept) {
        EXPECT_EQ(At(fitted, x * 16 / 20, y * 16 / 20), kInk) << "dot (" << x << ", " << y << ")";
      }
    }
  // A tie between two colours as common as each other goes to the lower.
  const convert::Picture checker = Checker();
  EXPECT_EQ(At(convert::FitPicture(checker, 16, kMargin), 0, 0), kBack);  // a 2 by 2 block, two of each
  EXPECT_EQ(At(convert::FitPicture(checker, 16, kMargin), 1, 1), kInk);   // pixel (2, 2) alone
}

TEST(Fit, HotSpotsLandWhereTheirPixelDoes) {
  struct Case {
    int side, at, landing;
  };
  for (const Case& c :
       std::vector<Case>{{16, 19, 15}, {16, 2, 1}, {20, 7, 7}, {32, 3, 9}, {48, 3, 10}, {256, 19, 236}}) {
    const convert::FittedPicture fitted = convert::FitPicture(Filled(kBack), c.side, kMargin);
    EXPECT_EQ(convert::FittedPosition(fitted, c.at), c.landing) << c.side << " " << c.at;
  }
}

}  // namespace
