// Any bytes as a file open for input, read the way the file layer hands them
// out (a byte 26 ends the file): items are read until the program ends, which
// must be one of the reading errors. Every item read takes at least one byte,
// and only the byte just read is ever given back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "numbers/number_text.h"
#include "runtime/errors.h"
#include "support/test_host.h"

namespace {

constexpr std::uint8_t kEndOfFileByte = 26;

struct FuzzFile {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t position = 0;
  bool mayGiveBack = false;
};

int ReadByte(void* context) {
  auto& file = *static_cast<FuzzFile*>(context);
  file.mayGiveBack = file.position < file.size && file.bytes[file.position] != kEndOfFileByte;
  if (!file.mayGiveBack) return numbers::kEndOfFile;
  return file.bytes[file.position++];
}

void GiveBackByte(void* context) {
  auto& file = *static_cast<FuzzFile*>(context);
  if (!file.mayGiveBack) std::abort();
  --file.position;
  file.mayGiveBack = false;
}

bool IsReadingError(int endState) {
  using runtime::ErrorCode;
  return endState == static_cast<int>(ErrorCode::InputPastEndOfFile) ||
         endState == static_cast<int>(ErrorCode::Overflow) || endState == static_cast<int>(ErrorCode::TypeMismatch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testing_host::TestHost& host = testing_host::InstallTestHost();
  host.console.clear();
  FuzzFile file{data, size};
  numbers::CharacterSource source{ReadByte, GiveBackByte, &file};
  try {
    for (;;) {
      const std::size_t before = file.position;
      numbers::ReadNumberItem(source);
      if (file.position <= before) std::abort();
    }
  } catch (const runtime::ProgramEnd& end) {
    if (!IsReadingError(end.endState)) std::abort();
  }
  return 0;
}
