// LOAD PALETTE of a huge file of zeros: the whole file is one empty item, so
// the reading passes over every byte before "Input past end of file". The
// counter load_per_read is the load's time over a plain read of the same
// bytes, both measured in this run. The zeros are written, not a hole: the
// holes of a sparse file are passed over unread.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "files/text_file.h"
#include "runtime/errors.h"
#include "support/test_host.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileBytes = std::size_t{64} << 20;
constexpr std::size_t kPlainReadBytes = 64 * 1024;

// A scratch directory, made current, holding PAL: zeros only.
struct HugeFile {
  std::filesystem::path original = std::filesystem::current_path();
  std::filesystem::path directory;
  HugeFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory = pattern;
    std::filesystem::current_path(directory);
    int fd = open("PAL", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    const std::vector<char> zeros(std::size_t{1} << 20, 0);
    for (std::size_t written = 0; written < kFileBytes; written += zeros.size())
      if (write(fd, zeros.data(), zeros.size()) != static_cast<ssize_t>(zeros.size())) std::abort();
    close(fd);
  }
  ~HugeFile() {
    std::filesystem::current_path(original);
    std::filesystem::remove_all(directory);
  }
};

// The editor's load loop until its first failure.
void LoadPalette() {
  try {
    files::OpenFile("PAL", 1, files::FileMode::Input);
    for (int i = 0; i < 16; ++i) benchmark::DoNotOptimize(files::ReadNumberItem(1));
  } catch (const runtime::ProgramEnd&) {
  }
  files::CloseAllFiles();
}

void PlainRead() {
  std::vector<char> buffer(kPlainReadBytes);
  int fd = open("PAL", O_RDONLY);
  while (read(fd, buffer.data(), buffer.size()) > 0) benchmark::DoNotOptimize(buffer.data());
  close(fd);
}

double SecondsOf(void (*action)()) {
  const Clock::time_point start = Clock::now();
  action();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LoadPaletteOfAHugeFileOfZeros(benchmark::State& state) {
  testing_host::InstallTestHost();
  HugeFile file;
  // The first pass over a new file is slower for both; it is not measured.
  LoadPalette();
  PlainRead();
  double load = 0, plain = 0;
  for ([[maybe_unused]] auto _ : state) {
    load += SecondsOf(LoadPalette);
    plain += SecondsOf(PlainRead);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
  state.counters["load_per_read"] = load / plain;
  state.counters["load_GB_per_s"] = static_cast<double>(state.iterations() * kFileBytes) / load / 1e9;
}
BENCHMARK(BM_LoadPaletteOfAHugeFileOfZeros)->Unit(benchmark::kMillisecond);

}  // namespace
