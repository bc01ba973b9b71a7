// The least page the browser edition's first frame is measured against
// (bench/first_frame.js): a program that draws one 640 by 350 picture into
// a canvas, once, compiled by the same emscripten.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

// Draws the RGBA picture and notes when, as the page notes its first frame.
EM_JS(void, least_page_draw, (const std::uint8_t* rgba, int width, int height), {
  const picture = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  document.getElementById('screen').getContext('2d').putImageData(new ImageData(picture, width, height), 0, 0);
  window.firstFrameAt = performance.now();
});

int main() {
  constexpr int kWidth = 640, kHeight = 350;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (std::size_t at = 0; at < rgba.size(); at += 4) {
    const auto pixel = static_cast<std::uint8_t>((at / 4) % kWidth < kWidth / 2 ? 0 : 170);
    rgba[at] = rgba[at + 1] = rgba[at + 2] = pixel;
    rgba[at + 3] = 255;
  }
  least_page_draw(rgba.data(), kWidth, kHeight);
}
