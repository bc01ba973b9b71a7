#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>

#include "best_time.h"

#include "numbers/number_text.h"

namespace {

// The palette values the editor shows and saves are whole numbers 0..63.
void BM_NumberTextOfPaletteValue(benchmark::State& state) {
  float value = 63.0f;
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(value);
    std::string text = numbers::NumberText(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_NumberTextOfPaletteValue);

// A value with a fraction goes through the whole exact expansion.
void BM_NumberTextOfFraction(benchmark::State& state) {
  float value = 1.0f / 3.0f;
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(value);
    std::string text = numbers::NumberText(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_NumberTextOfFraction);

// The longest expansion: the smallest denormal has 105 significant digits.
void BM_NumberTextOfSmallestDenormal(benchmark::State& state) {
  float value = 0x1p-149f;
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(value);
    std::string text = numbers::NumberText(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_NumberTextOfSmallestDenormal);

// The text against the standard library's shortest general form with 7
// digits, a reference for the cost only (its digits are not the system's):
// goal at most 2 times it.
void BM_NumberTextRatios(benchmark::State& state) {
  volatile float values[] = {1.0f / 3.0f, 0x1p-149f};
  const char* names[] = {"third", "smallest_denormal"};
  for ([[maybe_unused]] auto _ : state) {
    for (int v = 0; v < 2; ++v) {
      const double text = bench::BestBatchNanoseconds(200, 2000, [&](int) {
        std::string t = numbers::NumberText(values[v]);
        benchmark::DoNotOptimize(t);
      });
      const double reference = bench::BestBatchNanoseconds(200, 2000, [&](int) {
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, values[v], std::chars_format::general, 7);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(buffer);
      });
      state.counters[std::string(names[v]) + "_per_to_chars"] = text / reference;
      state.counters[std::string(names[v]) + "_ns"] = text;
    }
  }
}
BENCHMARK(BM_NumberTextRatios)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ParseNumberTextOfPaletteItem(benchmark::State& state) {
  const std::string item = "63";
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(item.data());
    numbers::ParsedNumber number = numbers::ParseNumberText(item);
    benchmark::DoNotOptimize(number);
  }
}
BENCHMARK(BM_ParseNumberTextOfPaletteItem);

void BM_ParseNumberTextWithExponent(benchmark::State& state) {
  const std::string item = "-1.234567E+38";
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(item.data());
    numbers::ParsedNumber number = numbers::ParseNumberText(item);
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
    return l.bytes[l.position] != 0 ? static_cast<int>(l.bytes[l.position++]) : numbers::kEndOfFile;
  };
  auto unread = [](void* context) { --static_cast<Line*>(context)->position; };
  numbers::CharacterSource source{read, unread, &line};
  for ([[maybe_unused]] auto _ : state) {
    line.position = 0;
    benchmark::DoNotOptimize(numbers::ReadNumberItem(source));
  }
}
BENCHMARK(BM_ReadNumberItemOfPaletteLine);

}  // namespace
