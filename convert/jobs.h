// The files of a command line, planned before any is touched: each job's
// inputs and output, or why it is refused, run one after the other.
#pragma once

#include <string>
#include <vector>

#include "command_table.h"
#include "convert_host.h"

namespace convert {

struct Job {
  std::vector<std::string> inputs;  // one but for a gathering
  std::string out;                  // empty for a description
  Failure refusal;                  // reported in place of running the job, when it has a message
  std::string remark;               // said of the input before the job runs
};

struct Plan {
  const CommandEntry* command = nullptr;
  std::vector<Job> jobs;
  bool batch = false;  // the outputs are put in place together at the end, with a progress line each
};

// Runs each job in turn, a failure reported and the rest still run. The exit
// code: 0 when every job did its work, 1 otherwise.
int RunJobs(const Plan& plan, const Options& options);

}  // namespace convert
