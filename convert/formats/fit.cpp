/*
 * Brings the picture to a requested side, either by repeating its pixels or by letting each output
 * pixel vote over a block of them. The side alone picks the way, and FittedPosition makes the same
 * choice, so positions agree with the pixels.
 */
#include "fit.h"

#include <array>

namespace convert {
namespace {

// The first of the picture's pixels that output pixel `at` of `side` covers.
int BlockStart(int at, int side) { return (at * kImageSide + side - 1) / side; }

// Side 48 gives factor 2 and offset 4, the picture filling 40 pixels; side 32 gives factor 1 and
// offset 6.
FittedPicture Enlarge(const Picture& picture, int side, screen::Attribute background) {
  FittedPicture fitted;
  fitted.side = side;
  fitted.factor = side / kImageSide;
  fitted.offset = (side - kImageSide * fitted.factor) / 2;
  fitted.pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), background);
  const int shown = kImageSide * fitted.factor;
  for (int y = 0; y < shown; ++y)
    for (int x = 0; x < shown; ++x)
      fitted.pixels[static_cast<std::size_t>(y + fitted.offset) * static_cast<std::size_t>(side) +
                    static_cast<std::size_t>(x + fitted.offset)] = picture[y / fitted.factor][x / fitted.factor];
  return fitted;
}

FittedPicture Reduce(const Picture& picture, int side) {
  std::array<int, screen::kAttributeCount> uses{};
  for (const auto& row : picture)
    for (screen::Attribute a : row) ++uses[a];
  FittedPicture fitted;
  fitted.side = side;
  fitted.pixels.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  for (int oy = 0; oy < side; ++oy)
    for (int ox = 0; ox < side; ++ox) {
      // At side 16 the blocks start at 0, 2, 3, 4, 5, 7 and so on; BlockStart(side) is 20, so the
      // last block ends at the edge.
      std::array<int, screen::kAttributeCount> cover{};
      for (int y = BlockStart(oy, side); y < BlockStart(oy + 1, side); ++y)
        for (int x = BlockStart(ox, side); x < BlockStart(ox + 1, side); ++x) ++cover[picture[y][x]];
      std::size_t best = 0;
      for (std::size_t a = 1; a < cover.size(); ++a)
        if (cover[a] > cover[best] || (cover[a] == cover[best] && uses[a] < uses[best])) best = a;
      fitted.pixels[static_cast<std::size_t>(oy) * static_cast<std::size_t>(side) + static_cast<std::size_t>(ox)] =
          static_cast<screen::Attribute>(best);
    }
  return fitted;
}

}  // namespace

FittedPicture FitPicture(const Picture& picture, int side, screen::Attribute background) {
  return side >= kImageSide ? Enlarge(picture, side, background) : Reduce(picture, side);
}

// At 48, position 10 lands on 24. At 16 it lands on 8, the block that begins at pixel 10.
int FittedPosition(const FittedPicture& fitted, int at) {
  if (fitted.side >= kImageSide) return at * fitted.factor + fitted.offset;
  return at * fitted.side / kImageSide;
}

}  // namespace convert
