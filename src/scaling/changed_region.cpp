#include "changed_region.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace scaling {

namespace {

// Which pixels of a row look different in the two pictures, by one rule or
// the other: the first for two pictures with the same attributes.
struct RowDiffers {
  const Shown& before;
  const Shown& after;
  std::array<bool, screen::kAttributeCount> recoloured{};  // by attribute
  bool samePicture = false;

  bool At(const screen::Attribute* a, const screen::Attribute* b, int x) const {
    if (samePicture) return recoloured[a[x] & 0x0F];
    return before.colours[a[x] & 0x0F] != after.colours[b[x] & 0x0F];
  }
};

}  // namespace

// The bounding box needs each row's pixels only where they could widen it:
// the top and bottom rows are found from either end, and the rows between
// are searched only outside the columns already in the box. A recoloured
// attribute that reaches both sides of the picture (the outline) leaves
// almost nothing to search.
std::optional<Region> ChangedRegion(const Shown& before, const Shown& after) {
  constexpr std::size_t kRow = screen::kPictureWidth;
  constexpr int kLastX = screen::kPictureWidth - 1;
  RowDiffers differs{before, after};
  const bool sameColours = std::equal(before.colours.begin(), before.colours.end(), after.colours.begin());
  differs.samePicture = std::equal(before.picture.begin(), before.picture.end(), after.picture.begin());
  if (differs.samePicture && sameColours) return std::nullopt;
  for (std::size_t a = 0; a < differs.recoloured.size(); ++a)
    differs.recoloured[a] = before.colours[a] != after.colours[a];

  auto rowOf = [](const Shown& shown, int y) { return shown.picture.data() + static_cast<std::size_t>(y) * kRow; };
  // Widens the box by the differing pixels of row y outside its columns;
  // false when the row has none there.
  auto widen = [&](Region& box, int y) {
    const screen::Attribute* a = rowOf(before, y);
    const screen::Attribute* b = rowOf(after, y);
    if (sameColours && std::memcmp(a, b, kRow) == 0) return false;
    bool found = false;
    for (int x = 0; x < box.left; ++x) {
      if (differs.At(a, b, x)) {
        box.left = x;
        found = true;
        break;
      }
    }
    for (int x = kLastX; x > box.right; --x) {
      if (differs.At(a, b, x)) {
        box.right = x;
        found = true;
        break;
      }
    }
    return found;
  };

  // An empty box: left past the right end, so the first row searches all.
  Region box{screen::kPictureWidth, 0, -1, 0};
  int top = 0;
  while (top < screen::kPictureHeight && !widen(box, top)) ++top;
  if (top == screen::kPictureHeight) return std::nullopt;
  auto anyDiffers = [&](int y) {
    const screen::Attribute* a = rowOf(before, y);
    const screen::Attribute* b = rowOf(after, y);
    if (sameColours && std::memcmp(a, b, kRow) == 0) return false;
    for (int x = 0; x <= kLastX; ++x) {
      if (differs.At(a, b, x)) return true;
    }
    return false;
  };
  int bottom = screen::kPictureHeight - 1;
  while (bottom > top && !anyDiffers(bottom)) --bottom;
  for (int y = top + 1; y <= bottom; ++y) widen(box, y);
  box.top = top;
  box.bottom = bottom;
  return box;
}

}  // namespace scaling
