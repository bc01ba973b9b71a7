// Any bytes as an item text: the conversion either returns a finite value
// below the largest double whose integer facts hold, or ends the program with
// "Overflow" or "Type mismatch". Stored as a single, the value's text keeps
// its shape.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numbers/number_text.h"
#include "runtime/errors.h"
#include "support/test_host.h"

namespace {

constexpr int kOverflow = static_cast<int>(runtime::ErrorCode::Overflow);
constexpr int kTypeMismatch = static_cast<int>(runtime::ErrorCode::TypeMismatch);
constexpr std::size_t kLongestSingleText = 13;

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckFacts(const numbers::ParsedNumber& number) {
  Check(std::isfinite(number.value));
  if (number.isInteger32) {
    Check(number.value == std::trunc(number.value));
    Check(number.value >= -2147483648.0 && number.value <= 2147483647.0);
  }
  if (number.isInteger16) Check(number.isInteger32 && number.value >= -32768 && number.value <= 32767);
}

void CheckText(float value) {
  const std::string text = numbers::NumberText(value);
  Check(!text.empty() && text.size() <= kLongestSingleText);
  Check(text[0] == (std::signbit(value) && value != 0 ? '-' : ' '));
  Check(numbers::DataText(value) == (text[0] == ' ' ? text.substr(1) : text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testing_host::TestHost& host = testing_host::InstallTestHost();
  host.console.clear();
  const std::string_view item(reinterpret_cast<const char*>(data), size);
  numbers::ParsedNumber number;
  try {
    number = numbers::ParseNumberText(item);
  } catch (const runtime::ProgramEnd& end) {
    Check(end.endState == kOverflow || end.endState == kTypeMismatch);
    return 0;
  }
  CheckFacts(number);
  try {
    CheckText(numbers::StoreAsSingle(number.value));
  } catch (const runtime::ProgramEnd& end) {
    Check(end.endState == kOverflow && std::fabs(number.value) > 3.4028234663852886e38);
  }
  return 0;
}
