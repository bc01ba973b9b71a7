// Times commands run many times over, their rounds taken in turn so that a
// busy machine weighs on each alike. For each command, one line: the median
// over the rounds of wall-clock seconds per run, then its user and system
// CPU seconds per run.
//   spawn_timer RUNS COMMAND [ARGUMENTS...] [-- COMMAND [ARGUMENTS...]]...
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

constexpr int kRounds = 7;

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

struct Measure {
  std::vector<char*> argv;
  std::vector<double> rounds;
  double user = 0, system = 0;
};

bool RunOnce(std::vector<char*>& argv, rusage& usage) {
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: spawn_timer RUNS COMMAND [ARGUMENTS...] [-- COMMAND ...]...\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<Measure> measures(1);
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      measures.emplace_back();
      continue;
    }
    measures.back().argv.push_back(argv[i]);
  }
  for (Measure& measure : measures) measure.argv.push_back(nullptr);
  for (int round = 0; round < kRounds; ++round)
    for (Measure& measure : measures) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < runs; ++i) {
        rusage usage{};
        if (!RunOnce(measure.argv, usage)) {
          std::fprintf(stderr, "spawn_timer: %s failed\n", measure.argv[0]);
          return 1;
        }
        measure.user += Seconds(usage.ru_utime);
        measure.system += Seconds(usage.ru_stime);
      }
      measure.rounds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs);
    }
  const double count = static_cast<double>(runs) * kRounds;
  for (Measure& measure : measures) {
    std::sort(measure.rounds.begin(), measure.rounds.end());
    std::printf("%.9f %.9f %.9f\n", measure.rounds[kRounds / 2], measure.user / count, measure.system / count);
  }
  return 0;
}
