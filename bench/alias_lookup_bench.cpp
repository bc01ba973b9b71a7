// LOAD IMAGE through a long name's alias against LOAD IMAGE of a plain 8.3
// name in the same folder, at 100, 10 000 and 100 000 files (goal at
// 100 000: at most 1.5 times), measured in one run: through the alias the
// rule numbers first and through the one it numbers last (the longest
// number). The long names are one series, icon-000000.tvk on, so that all
// of them share the alias's first characters, as a folder of many versions
// of one icon does.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "best_time.h"
#include "files/image_file.h"
#include "host/file_services.h"
#include "support/test_host.h"

namespace {

// A scratch folder, made current, of `count` long names and PLAIN.TVK.
struct IconSeries {
  std::filesystem::path original = std::filesystem::current_path();
  std::filesystem::path directory;
  std::string first, last;  // the aliases numbered first and last

  explicit IconSeries(int count) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory = pattern;
    std::filesystem::current_path(directory);
    std::array<std::uint8_t, 407> image{0xFD, 0x00, 0x00, 0x7A, 0x00, 0x90, 0x01};
    for (int k = 0; k <= count; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, k == count ? "PLAIN.TVK" : "icon-%06d.tvk", k);
      const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || write(fd, image.data(), image.size()) != static_cast<ssize_t>(image.size())) std::abort();
      close(fd);
    }
    for (const host::ShownEntry& entry : host::ShownEntriesOf(".")) {
      if (entry.hostName == "icon-000000.tvk") first = entry.driveName;
      if (entry.hostName ==
          "icon-" + std::string(6 - std::to_string(count - 1).size(), '0') + std::to_string(count - 1) + ".tvk")
        last = entry.driveName;
    }
    host::ForgetHeldAliases();  // each load finds the alias as a run's first would
  }
  ~IconSeries() {
    std::filesystem::current_path(original);
    std::filesystem::remove_all(directory);
  }
};

void Load(const std::string& name) {
  std::array<std::uint8_t, files::kBlockBufferBytes> buffer{};
  files::LoadMemoryImage(name, buffer);
  benchmark::DoNotOptimize(buffer[0]);
  host::ForgetHeldAliases();
}

void BM_AliasLoadRatio(benchmark::State& state) {
  testing_host::InstallTestHost();
  for ([[maybe_unused]] auto _ : state) {
    for (int count : {100, 10000, 100000}) {
      IconSeries folder(count);
      const int repeats = count >= 100000 ? 5 : 20;
      double plain = 1e300, first = 1e300, last = 1e300;
      for (int round = 0; round < 3; ++round) {
        plain = std::min(plain, bench::BestNanoseconds(repeats, [](int) { Load("PLAIN.TVK"); }));
        first = std::min(first, bench::BestNanoseconds(repeats, [&](int) { Load(folder.first); }));
        last = std::min(last, bench::BestNanoseconds(repeats, [&](int) { Load(folder.last); }));
      }
      const std::string at = std::to_string(count);
      state.counters["plain_ms_" + at] = plain / 1e6;
      state.counters["first_alias_per_plain_" + at] = first / plain;
      state.counters["last_alias_per_plain_" + at] = last / plain;
    }
  }
}
BENCHMARK(BM_AliasLoadRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
