// The best time of one call over many repeats: the figure to set against a
// floor measured the same way in the same run, so that a ratio does not
// depend on the machine or on what else runs beside it.
#pragma once

#include <algorithm>
#include <chrono>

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
  return BestNanoseconds(batches, [&](int) {
           for (int k = 0; k < callsPerBatch; ++k) call(i++);
         }) /
         callsPerBatch;
}

}  // namespace bench
