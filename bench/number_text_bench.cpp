#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "screen/numbers/number_text.h"

namespace {

// The palette values the editor shows and saves are whole numbers 0..63.
void BM_NumberTextOfPaletteValue(benchmark::State& state) {
  float value = 63.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    std::string text = screen::NumberText(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_NumberTextOfPaletteValue);

// A value with a fraction goes through the whole exact expansion.
void BM_NumberTextOfFraction(benchmark::State& state) {
  float value = 1.0f / 3.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    std::string text = screen::NumberText(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_NumberTextOfFraction);

// The longest expansion: the smallest denormal has 105 significant digits.
void BM_NumberTextOfSmallestDenormal(benchmark::State& state) {
  float value = 0x1p-149f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    std::string text = screen::NumberText(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_NumberTextOfSmallestDenormal);

void BM_ParseNumberTextOfPaletteItem(benchmark::State& state) {
  const std::string item = "63";
  for (auto _ : state) {
    benchmark::DoNotOptimize(item.data());
    screen::ParsedNumber number = screen::ParseNumberText(item);
    benchmark::DoNotOptimize(number);
  }
}
BENCHMARK(BM_ParseNumberTextOfPaletteItem);

void BM_ParseNumberTextWithExponent(benchmark::State& state) {
  const std::string item = "-1.234567E+38";
  for (auto _ : state) {
    benchmark::DoNotOptimize(item.data());
    screen::ParsedNumber number = screen::ParseNumberText(item);
    benchmark::DoNotOptimize(number);
  }
}
BENCHMARK(BM_ParseNumberTextWithExponent);

// One palette file line, "63" CR LF, cut and read from memory.
void BM_ReadNumberItemOfPaletteLine(benchmark::State& state) {
  struct Line {
    const char* bytes = "63\r\n";
    int position = 0;
  } line;
  auto read = [](void* context) {
    auto& l = *static_cast<Line*>(context);
    return l.bytes[l.position] != 0 ? static_cast<int>(l.bytes[l.position++]) : screen::kEndOfFile;
  };
  auto unread = [](void* context) { --static_cast<Line*>(context)->position; };
  screen::CharacterSource source{read, unread, &line};
  for (auto _ : state) {
    line.position = 0;
    benchmark::DoNotOptimize(screen::ReadNumberItem(source));
  }
}
BENCHMARK(BM_ReadNumberItemOfPaletteLine);

}  // namespace
