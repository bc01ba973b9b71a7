/*
 * Runs the planned jobs in order, reports each failure and sums them up in the exit code. In a
 * batch the loop stands between BeginWritingTogether and FinishWritingTogether, which must stay
 * paired around it.
 */
#include "jobs.h"

#include <unistd.h>

#include <cstdio>

#include "formats/messages.h"
#include "whole_files.h"

namespace convert {

int RunJobs(const Plan& plan, const Options& options) {
  const bool progress = plan.batch && !options.quiet && isatty(STDERR_FILENO);
  const CommandEntry& command = *plan.command;
  // Named before the batch is put in place, should that fail.
  const std::string where = Printable(options.outDir);
  int failed = 0;
  if (plan.batch) BeginWritingTogether();
  for (std::size_t i = 0; i < plan.jobs.size(); ++i) {
    const Job& job = plan.jobs[i];
    if (progress)
      std::fprintf(stderr, "[%zu/%zu] %s -> %s\n", i + 1, plan.jobs.size(), Printable(job.inputs[0]).c_str(),
                   Printable(job.out).c_str());
    if (!job.remark.empty()) Note(job.inputs[0], job.remark);
    // A refusal from the plan already has a message, so the command is skipped and the refusal
    // reported as a thrown Failure would be.
    Failure failure = job.refusal;
    try {
      if (failure.message.empty()) RunCommand(command, job.inputs, job.out, options);
    } catch (const Failure& thrown) {
      failure = thrown;
    }
    if (failure.message.empty()) continue;
    // Earlier output goes out first, so that it stays ahead of this message where both streams
    // share a terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", Printable(failure.file).c_str(), failure.message.c_str());
    ++failed;
  }
  if (!plan.batch) return failed > 0 ? 1 : 0;
  // A failure to put the batch in place fails the run whatever came before.
  try {
    // Reached even when jobs failed, so the outputs of the others are still put in place.
    FinishWritingTogether(options.outDir);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "%s: %s; the files not yet in place were not written\n", where.c_str(),
                 failure.message.c_str());
    return 1;
  }
  return failed > 0 ? 1 : 0;
}

}  // namespace convert
