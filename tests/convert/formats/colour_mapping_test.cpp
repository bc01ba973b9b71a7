// The mapping's pieces: the colour spaces, the resampling, the dithers.
#include "convert/formats/colour_mapping.h"

#include <gtest/gtest.h>

#include "convert/formats/resample.h"

namespace {

using convert::LinearColour;
using convert::Rgba;

TEST(ColourMapping, SrgbAndOkLabHaveTheirPublishedValues) {
  EXPECT_EQ(convert::LinearOfSrgb(0), 0.0f);
  EXPECT_EQ(convert::LinearOfSrgb(255), 1.0f);
  EXPECT_NEAR(convert::LinearOfSrgb(10), 10.0 / 255 / 12.92, 1e-7);  // the straight part
  EXPECT_NEAR(convert::LinearOfSrgb(128), 0.2158605, 1e-6);
  EXPECT_NEAR(convert::SrgbOfLinear(0.2158605f), 128.0 / 255, 1e-5);
  // White and the three primaries of linear sRGB in OKLab.
  struct Case {
    LinearColour colour;
    float l, a, b;
  } cases[] = {{{1, 1, 1}, 1.0f, 0.0f, 0.0f},
               {{1, 0, 0}, 0.627955f, 0.224863f, 0.125846f},
               {{0, 1, 0}, 0.866440f, -0.233888f, 0.179498f},
               {{0, 0, 1}, 0.452014f, -0.032457f, -0.311528f}};
  for (const Case& c : cases) {
    const convert::OkLab lab = convert::OkLabOf(c.colour);
    EXPECT_NEAR(lab.l, c.l, 2e-4);
    EXPECT_NEAR(lab.a, c.a, 2e-4);
    EXPECT_NEAR(lab.b, c.b, 2e-4);
  }
}

convert::PngImage Picture(int width, int height, const std::function<Rgba(int, int)>& pixel) {
  convert::PngImage picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.pixels.push_back(pixel(x, y));
  return picture;
}

TEST(ColourMapping, AreasAreAveragedInLinearLightAndByHowMuchOfThemIsOpaque) {
  // A checker of black and white averages to half the light, which is
  // #BCBCBC, not the #808080 of averaging the stored values.
  const convert::WantedPicture grey = convert::AreaAverage(Picture(40, 60, [](int x, int y) {
    return (x + y) % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
  }));
  for (std::size_t i : {0u, 17u, 399u}) {
    ASSERT_FALSE(grey[i].transparent);
    EXPECT_NEAR(grey[i].colour.r, 0.5, 1e-6) << i;  // areas of 2 by 3 pixels
  }
  // Left half transparent; each area 2.5 pixels wide: those wholly left of
  // x = 25 are transparent, the rest opaque red; a half-transparent red keeps
  // its colour, not darkened by its opacity.
  const convert::WantedPicture half = convert::AreaAverage(Picture(50, 20, [](int x, int) {
    return x < 25 ? Rgba{0, 0, 0, 0} : Rgba{255, 0, 0, static_cast<std::uint8_t>(x < 40 ? 128 : 255)};
  }));
  for (int x = 0; x < 20; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(half[static_cast<std::size_t>(x)].transparent, x < 10);
    if (x >= 10 && x != 15) {
      EXPECT_NEAR(half[static_cast<std::size_t>(x)].colour.r, 1.0, 1e-5);
    }
  }
  // Smaller pictures are enlarged: each of a 4 by 4 picture's pixels covers 5 by 5.
  const convert::WantedPicture big = convert::AreaAverage(Picture(4, 4, [](int x, int y) {
    return x == 1 && y == 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
  }));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(big[static_cast<std::size_t>(y * 20 + x)].colour.g, x / 5 == 1 && y / 5 == 2 ? 1.0f : 0.0f)
          << x << "," << y;
}

TEST(ColourMapping, ABlockTakesItsMostCommonColourAndATieTheFirst) {
  const Rgba a{10, 20, 30, 255}, b{200, 0, 0, 255}, c{0, 200, 0, 255}, d{0, 0, 200, 255}, clear{}, clear2{9, 9, 9, 0};
  struct Case {
    std::array<Rgba, 4> block;  // reading order
    Rgba becomes;
  } cases[] = {
      {{a, a, a, a}, a}, {{b, c, a, a}, a}, {{a, b, c, d}, a},
      {{d, c, b, a}, d}, {{b, c, c, b}, b}, {{clear, a, clear2, b}, clear},  // all transparent pixels count as one
  };
  for (const Case& k : cases) {
    const convert::PngImage big = Picture(40, 40, [&](int x, int y) {
      return x < 2 && y < 2 ? k.block[static_cast<std::size_t>(y * 2 + x)] : Rgba{1, 2, 3, 255};
    });
    int mixed = -1;
    const convert::PngImage small = convert::BlockMajority(big, 2, mixed);
    const Rgba got = small.pixels[0];
    EXPECT_TRUE(got.r == k.becomes.r && got.g == k.becomes.g && got.b == k.becomes.b && got.a == k.becomes.a)
        << int{got.r} << " " << int{got.g} << " " << int{got.b};
    EXPECT_EQ(mixed, k.block[0].r == k.block[3].r && k.block[1].r == k.block[0].r ? 0 : 1);
  }
}

convert::WantedPicture Flat(LinearColour colour) {
  convert::WantedPicture wanted{};
  for (convert::WantedPixel& pixel : wanted) pixel.colour = colour;
  return wanted;
}

// Black for every attribute but 15, which is white.
convert::ShownPalette BlackAndWhite() {
  convert::ShownPalette palette{};
  palette[15] = 63;
  return palette;
}

int Whites(const convert::Picture& picture) {
  int whites = 0;
  for (const auto& row : picture)
    for (screen::Attribute a : row) whites += a == 15 ? 1 : 0;
  return whites;
}

TEST(ColourMapping, TheDithersMixTheTwoNearestColoursInProportion) {
  for (float light : {0.1f, 0.25f, 0.6f}) {
    SCOPED_TRACE(light);
    const convert::WantedPicture wanted = Flat({light, light, light});
    // Without a dither every pixel takes the nearer colour.
    const int plain = Whites(convert::MapColours(wanted, BlackAndWhite(), convert::Dither::None, 0).picture);
    EXPECT_TRUE(plain == 0 || plain == 400);
    // Diffusion keeps the light: the share of white pixels is the light's,
    // but for the error that runs off the right and bottom edges (39 pixels'
    // worth of at most half a step, most of it far less).
    const convert::Mapping diffused = convert::MapColours(wanted, BlackAndWhite(), convert::Dither::Diffusion, 0);
    EXPECT_NEAR(Whites(diffused.picture), 400 * light, 14);
    EXPECT_EQ(diffused.changed, 400);
    // The ordered dither repeats every 4 pixels each way and mixes both.
    const convert::Picture ordered = convert::MapColours(wanted, BlackAndWhite(), convert::Dither::Ordered, 0).picture;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(ordered[y][x], ordered[y % 4][x % 4]) << x << "," << y;
  }
  // A picture the palette shows exactly is left alone by every dither.
  convert::WantedPicture exact{};
  for (std::size_t i = 0; i < exact.size(); ++i)
    exact[i] = convert::WantedOf(i % 3 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255});
  exact[5].transparent = true;
  for (convert::Dither dither : {convert::Dither::None, convert::Dither::Ordered, convert::Dither::Diffusion}) {
    const convert::Mapping mapping = convert::MapColours(exact, BlackAndWhite(), dither, 9);
    EXPECT_EQ(mapping.changed, 0);
    EXPECT_EQ(mapping.opaque, 399);
    for (std::size_t i = 0; i < exact.size(); ++i)
      ASSERT_EQ(mapping.picture[i / 20][i % 20], i == 5 ? 9 : i % 3 ? 15 : 0) << i;
  }
}

}  // namespace
