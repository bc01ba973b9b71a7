/*
 * Throws different kinds of exception and checks that each is reported as one line on standard
 * error with the exit code for unexpected failures.
 */
#include "last_resort.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

std::string ReportOf(void (*fail)()) {
  ::testing::internal::CaptureStderr();
  int code = 0;
  try {
    fail();
  } catch (...) {
    // The reporter gets only the program's name, so it must be called inside the handler, while
    // the exception is still current.
    code = ReportUnexpectedFailure("prog");
  }
  EXPECT_EQ(code, kUnexpectedFailureExit);
  return ::testing::internal::GetCapturedStderr();
}

TEST(LastResort, OneLineNamesWhatEndedTheProgram) {
  EXPECT_EQ(ReportOf([] { throw std::bad_alloc(); }), "prog: out of memory\n");
  EXPECT_EQ(ReportOf([] { throw std::runtime_error("the display went away"); }),
            "prog: unexpected failure: the display went away\n");
  EXPECT_EQ(ReportOf([] { throw 42; }), "prog: unexpected failure\n");
  EXPECT_NE(kUnexpectedFailureExit, 0);
}

}  // namespace
