// The best time of one call over many repeats: the figure to set against a
// floor measured the same way in the same run, so that a ratio does not
// depend on the machine or on what else runs beside it.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

template <typename Call>
double BestNanoseconds(int repeats, Call call) {
  double best = 1e300;
  for (int i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    call(i);
    const auto stop = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count());
  }
  return best;
}

// The best time of one call, each sample the mean over a batch of calls, for
// calls too short for the clock to time one by one.
template <typename Call>
double BestBatchNanoseconds(int batches, int callsPerBatch, Call call) {
  int i = 0;
  return BestNanoseconds(batches,
                         [&](int) {
                           for (int k = 0; k < callsPerBatch; ++k) call(i++);
                         }) /
         callsPerBatch;
}

inline double SteadyNanoseconds() {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The median time of one call over many repeats, by the given clock: for
// calls long enough that the best one would flatter them.
template <typename Call, typename Clock = double (*)()>
double MedianNanoseconds(int repeats, Call call, Clock clock = SteadyNanoseconds) {
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    const double start = clock();
    call(i);
    times.push_back(clock() - start);
  }
  std::nth_element(times.begin(), times.begin() + repeats / 2, times.end());
  return times[static_cast<std::size_t>(repeats / 2)];
}

}  // namespace bench
