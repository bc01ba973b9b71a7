#include "icon.h"

#include "fit.h"

namespace convert {
namespace {

// The file: a 6-byte directory header, a 16-byte entry per picture, then
// each picture as a bitmap: a 40-byte info header, the colour table of 16
// B, G, R, 0 quads, the 4-bit pixels and the 1-bit AND mask, both bottom row
// first and each row padded to 4 bytes.
constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kCursorType = 2;
constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr int kColours = 16;
constexpr int kBitsPerPixel = 4;

struct Sized {
  int side = 0;
  std::vector<screen::Attribute> pixels;  // side * side, top row first
  std::vector<bool> transparent;          // where the mask is set
  int hotspotX = 0, hotspotY = 0;
};

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::size_t RowBytes(int side, int bits) { return static_cast<std::size_t>((side * bits + 31) / 32 * 4); }

Sized Resize(const Picture& picture, int side, const IconRequest& request) {
  const FittedPicture fitted =
      FitPicture(picture, side, static_cast<screen::Attribute>(request.transparent.value_or(0)));
  Sized sized;
  sized.side = side;
  sized.pixels = fitted.pixels;
  sized.transparent.resize(sized.pixels.size());
  for (std::size_t i = 0; i < sized.pixels.size(); ++i)
    sized.transparent[i] = request.transparent && sized.pixels[i] == *request.transparent;
  sized.hotspotX = FittedPosition(fitted, request.hotspotX);
  sized.hotspotY = FittedPosition(fitted, request.hotspotY);
  return sized;
}

std::vector<std::uint8_t> Bitmap(const Sized& sized, const std::array<screen::Rgb, 16>& colours,
                                 const IconRequest& request) {
  const int side = sized.side;
  const std::size_t pixelRow = RowBytes(side, kBitsPerPixel), maskRow = RowBytes(side, 1);
  std::vector<std::uint8_t> out;
  Put32(out, kInfoHeaderBytes);
  Put32(out, static_cast<std::uint32_t>(side));
  Put32(out, static_cast<std::uint32_t>(side * 2));  // the pixels and the mask
  Put16(out, 1);                                     // planes
  Put16(out, kBitsPerPixel);
  Put32(out, 0);  // no compression
  Put32(out, static_cast<std::uint32_t>((pixelRow + maskRow) * side));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, kColours);
  Put32(out, 0);
  for (int a = 0; a < kColours; ++a) {
    // A masked pixel shows the screen XOR its colour: black leaves the screen
    // as it is.
    const bool masked = request.transparent && a == *request.transparent;
    const screen::Rgb c = masked ? screen::Rgb{0, 0, 0} : colours[static_cast<std::size_t>(a)];
    out.insert(out.end(), {c.b, c.g, c.r, 0});
  }
  for (int y = side - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(pixelRow, 0);
    for (int x = 0; x < side; ++x)
      row[static_cast<std::size_t>(x / 2)] |=
          static_cast<std::uint8_t>(sized.pixels[static_cast<std::size_t>(y) * side + x] << (x % 2 == 0 ? 4 : 0));
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = side - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskRow, 0);
    for (int x = 0; x < side; ++x)
      if (sized.transparent[static_cast<std::size_t>(y) * side + x])
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

Decoded<std::vector<std::uint8_t>> EncodeIcon(const Picture& picture, const std::array<screen::Rgb, 16>& colours,
                                              const IconRequest& request) {
  std::vector<std::vector<std::uint8_t>> bitmaps;
  std::vector<Sized> sizes;
  for (int side : request.sizes) {
    if (side < kImageSide && !request.fit)
      return Refusal{"the size " + std::to_string(side) + " is smaller than the picture's 20; --fit reduces it"};
    sizes.push_back(Resize(picture, side, request));
    bitmaps.push_back(Bitmap(sizes.back(), colours, request));
  }
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, request.cursor ? kCursorType : kIconType);
  Put16(out, static_cast<std::uint32_t>(bitmaps.size()));
  std::size_t offset = kDirectoryBytes + kEntryBytes * bitmaps.size();
  for (std::size_t i = 0; i < bitmaps.size(); ++i) {
    const int side = sizes[i].side;
    out.push_back(static_cast<std::uint8_t>(side == kLargestIconSide ? 0 : side));  // 0 stands for 256
    out.push_back(static_cast<std::uint8_t>(side == kLargestIconSide ? 0 : side));
    out.push_back(kColours);
    out.push_back(0);
    // An icon gives planes and bits per pixel here, a cursor its hot spot.
    Put16(out, request.cursor ? static_cast<std::uint32_t>(sizes[i].hotspotX) : 1);
    Put16(out, request.cursor ? static_cast<std::uint32_t>(sizes[i].hotspotY) : kBitsPerPixel);
    Put32(out, static_cast<std::uint32_t>(bitmaps[i].size()));
    Put32(out, static_cast<std::uint32_t>(offset));
    offset += bitmaps[i].size();
  }
  for (const auto& bitmap : bitmaps) out.insert(out.end(), bitmap.begin(), bitmap.end());
  return out;
}

}  // namespace convert
