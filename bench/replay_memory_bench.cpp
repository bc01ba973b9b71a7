// The replay host's peak memory for scripts of 10^3 to 10^6 clicks, measured
// in one run: each script is replayed by tarvik-replay in a child process,
// whose peak resident size the system reports when it ends. The memory must
// grow no faster than the script: the marginal figure is the added memory per
// added byte of script, and the goal is at most 3 times the script in all.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Clicks on the grid's cells in turn, as a long painting session would.
std::uintmax_t WriteClicks(const std::filesystem::path& path, long clicks) {
  std::ofstream out(path, std::ios::binary);
  for (long i = 0; i < clicks; ++i) out << "click " << 15 + 10 * (i % 20) << ' ' << 20 + 10 * ((i / 20) % 20) << '\n';
  out.close();
  return std::filesystem::file_size(path);
}

// The child's peak resident size in bytes, or 0 when it failed.
long PeakResidentBytes(const std::string& program, const std::filesystem::path& script) {
  std::fflush(stdout);  // the child must not write the parent's buffered lines again
  pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    execl(program.c_str(), program.c_str(), script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return 0;
  return usage.ru_maxrss * 1024L;  // Linux reports kilobytes
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : TARVIK_REPLAY_PROGRAM;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarvik-memory-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  std::printf("%9s %12s %12s %16s %22s\n", "clicks", "script", "peak RSS", "RSS / script", "added RSS / added byte");
  std::uintmax_t firstBytes = 0;
  long firstPeak = 0;
  bool met = true;
  for (long clicks = 1000; clicks <= 1000000; clicks *= 10) {
    const std::filesystem::path script = folder / "clicks.replay";
    std::uintmax_t bytes = WriteClicks(script, clicks);
    long peak = PeakResidentBytes(program, script);
    if (peak == 0) {
      std::fprintf(stderr, "%s failed on %ld clicks\n", program.c_str(), clicks);
      return 1;
    }
    const double ratio = static_cast<double>(peak) / static_cast<double>(bytes);
    if (clicks == 1000) {
      firstBytes = bytes;
      firstPeak = peak;
      std::printf("%9ld %12ju %12ld %16.2f %22s\n", clicks, bytes, peak, ratio, "");
    } else {
      const double marginal = static_cast<double>(peak - firstPeak) / static_cast<double>(bytes - firstBytes);
      std::printf("%9ld %12ju %12ld %16.2f %22.2f\n", clicks, bytes, peak, ratio, marginal);
      if (clicks == 1000000) met = ratio <= 3 && marginal <= 3;
    }
  }
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  std::printf("goal (at 10^6 clicks, 3 times the script or less): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
