// Any bytes as a replay script: the check either refuses it (exit code 2)
// or accepts it, and then every line reads again at run time without a
// refusal, each command within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "replay/script.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    host::replay::CheckScript(text);
  } catch (const host::replay::ScriptFault& fault) {
    Check(fault.exitCode == host::replay::kRefused);
    return 0;
  }
  host::replay::ScriptReader reader{text};
  host::replay::LineCommands line;
  try {
    while (host::replay::ReadLine(reader, line))
      for (int i = 0; i < line.count; ++i) {
        const host::replay::Command& command = line.commands[static_cast<std::size_t>(i)];
        Check(command.x >= 0 && command.x <= 639 && command.y >= 0 && command.y <= 349);
        Check(command.passes >= 0);
      }
  } catch (const host::replay::ScriptFault&) {
    Check(false);  // accepted by the check, refused as it runs
  }
  return 0;
}
