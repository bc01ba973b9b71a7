// The converter's commands on a fuzzed file: the bytes are the input of
// each command, and of --palette. Refusals are Failures and are expected;
// nothing may crash, and a refused command may leave no output behind.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert/commands.h"
#include "convert/convert_host.h"
#include "convert/editor_files.h"
#include "convert/whole_files.h"
#include "support/test_host.h"

namespace {

constexpr const char* kInput = "in.bin";
constexpr const char* kGoodImage = "good.tvk";

std::string scratchDirectory = "/tmp/tarvik-convert-fuzz-XXXXXX";

void WriteInput(const std::uint8_t* data, std::size_t size) {
  int fd = open(kInput, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  while (size > 0) {
    ssize_t count = write(fd, data, size);
    if (count <= 0) std::abort();
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  close(fd);
}

template <typename Command>
void Run(Command command, const std::string& out, const convert::Options& options) {
  unlink(out.c_str());
  try {
    command(kInput, out, options);
  } catch (const convert::Failure&) {
    if (access(out.c_str(), F_OK) == 0) std::abort();
  } catch (const convert::UsageFault&) {
  }
}

void RemoveScratchDirectory() {
  for (const char* name : {kInput, kGoodImage, "out.png", "out.tvk", "out.ico", "out.gpl", "OUT.PAL", "pal.png"})
    unlink((scratchDirectory + "/" + name).c_str());
  rmdir(scratchDirectory.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(scratchDirectory.data()) == nullptr || chdir(scratchDirectory.c_str()) != 0) std::abort();
  std::atexit(RemoveScratchDirectory);
  // info's description goes nowhere.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  convert::SetQuiet(true);
  testing_host::InstallTestHost();
  convert::WriteWholeFile(kGoodImage, convert::ImageFileBytes({}));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing_host::InstallTestHost();
  WriteInput(data, size);
  convert::Options options;
  options.transparent = 5;
  options.icon.sizes = {16, 20, 30, 40};
  options.icon.fit = true;
  options.choice.reduce = true;
  try {
    convert::Info(kInput, "", options);
  } catch (const convert::Failure&) {
  }
  Run(convert::ToPng, "out.png", options);
  Run(convert::FromPng, "out.tvk", options);
  Run(convert::FromIcon, "out.tvk", options);
  Run(convert::ToIcon, "out.ico", options);
  Run(convert::ExportPalette, "out.gpl", options);
  Run(convert::ImportPalette, "OUT.PAL", options);
  convert::Options withPalette;
  withPalette.palette = kInput;
  // The input as the palette of an image that is surely good.
  Run([](const std::string&, const std::string& out,
         const convert::Options& o) { convert::Sheet({kGoodImage}, out, o); },
      "pal.png", withPalette);
  return 0;
}
