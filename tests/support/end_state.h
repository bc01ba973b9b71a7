// Runs a piece of the system and reports the end state it raised, or -1 when
// it returned normally.
#pragma once

#include <functional>

#include "runtime/errors.h"

namespace testing_end {

inline int EndStateOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const runtime::ProgramEnd& end) {
    return end.endState;
  }
  return -1;
}

constexpr int kReturned = -1;

// The end state an error raises.
constexpr int Code(runtime::ErrorCode code) { return static_cast<int>(code); }

}  // namespace testing_end
