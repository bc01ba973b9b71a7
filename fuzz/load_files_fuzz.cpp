// Loads any bytes as an image file and as a palette file, as LOAD IMAGE and
// LOAD PALETTE do. Failures end the program (ProgramEnd) and are expected;
// nothing may crash, reach outside the buffer, or keep a descriptor open.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "files/text_file.h"
#include "runtime/errors.h"
#include "screen/drawing/block.h"
#include "screen/display/display.h"
#include "screen/numbers/single_to_integer.h"
#include "support/test_host.h"

namespace {

constexpr std::size_t kBlockBufferBytes = 1604;
constexpr std::int16_t kPreviewLeft = 226;
constexpr std::int16_t kPreviewTop = 16;
constexpr int kPaletteEntries = 16;
constexpr const char* kHostFileName = "FUZZ.TVK";

int LowestFreeDescriptor() {
  int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) close(fd);
  return fd;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
  int fd = open(kHostFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  while (size > 0) {
    ssize_t count = write(fd, data, size);
    if (count <= 0) std::abort();
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  close(fd);
}

void LoadAsImage() {
  // A buffer of exactly the editor's size, on the heap, so that any byte
  // beyond it is caught.
  std::vector<std::uint8_t> buffer(kBlockBufferBytes);
  try {
    files::LoadMemoryImage("fuzz", buffer);
    screen::PlaceBlock(kPreviewLeft, kPreviewTop, buffer, screen::BlockAction::Replace);
  } catch (const runtime::ProgramEnd&) {
  }
}

void LoadAsPalette() {
  try {
    files::OpenFile("fuzz.tvk", 1, files::FileMode::Input);
    for (int i = 0; i < kPaletteEntries; ++i) {
      float value = files::ReadNumberItem(1);
      screen::SetPaletteEntry(static_cast<std::int16_t>(i), screen::ToInteger32(value));
    }
    files::CloseFile(1);
  } catch (const runtime::ProgramEnd&) {
  }
}

std::string scratchDirectory = "/tmp/tarvik-fuzz-XXXXXX";

void RemoveScratchDirectory() {
  unlink((scratchDirectory + "/" + kHostFileName).c_str());
  rmdir(scratchDirectory.c_str());
}

}  // namespace

// The loads name files in the current directory: make it a fresh one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(scratchDirectory.data()) == nullptr || chdir(scratchDirectory.c_str()) != 0) std::abort();
  std::atexit(RemoveScratchDirectory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int freeAtStart = LowestFreeDescriptor();
  WriteInput(data, size);
  testing_host::InstallTestHost();
  testing_host::EnterGraphicsMode();
  LoadAsImage();
  files::CloseAllFiles();  // as the end of the program does
  LoadAsPalette();
  files::CloseAllFiles();
  if (LowestFreeDescriptor() != freeAtStart) std::abort();
  return 0;
}
