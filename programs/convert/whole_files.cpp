/*
 * Reads and writes files as byte vectors through the host's file services. Each function works
 * inside RunSystem, so a refusal by those services becomes a Failure naming the path. A
 * ReadingFile holds the handle while reading and closes it on the way out, even when a read
 * throws.
 */
#include "whole_files.h"

#include <array>
#include <span>

#include "convert_host.h"
#include "host/file_services.h"
#include "runtime/errors.h"

namespace convert {
namespace {

constexpr std::size_t kChunkBytes = 4096;
// A read refused for another reason than a disk fault.
constexpr runtime::ErrorCode kReadRefused = runtime::ErrorCode::PathFileAccessError;

// Closes the file however the read ends.
struct ReadingFile {
  host::ReadHandle handle;
  explicit ReadingFile(const std::string& path) : handle(host::OpenPathForReading(path)) {}
  ReadingFile(const ReadingFile&) = delete;
  ReadingFile& operator=(const ReadingFile&) = delete;
  ~ReadingFile() { host::CloseForReading(handle); }
};

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit, const std::string& tooLong) {
  std::vector<std::uint8_t> bytes;
  bool longer = false;
  RunSystem(path, [&] {
    ReadingFile file(path);
    std::array<std::uint8_t, kChunkBytes> chunk{};
    for (;;) {
      const std::size_t count = host::ReadFileBytes(file.handle, chunk, kReadRefused);
      if (count == 0) break;
      // Tested before appending, so bytes never grows past the limit. With a limit of 4096, a file
      // of 4096 bytes passes and one more byte is refused.
      if (bytes.size() + count > limit) {
        longer = true;
        break;
      }
      bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
  });
  if (longer) throw Failure{path, tooLong};
  return bytes;
}

int FirstByte(const std::string& path) {
  int first = -1;
  RunSystem(path, [&] {
    ReadingFile file(path);
    std::array<std::uint8_t, 1> byte{};
    // An empty file leaves first at -1, which no byte value can equal.
    if (host::ReadFileBytes(file.handle, byte, kReadRefused) == 1) first = byte[0];
  });
  return first;
}

void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  RunSystem(path, [&] {
    host::OutputFile file = host::BeginWritingPath(path);
    host::WriteFileBytes(file, bytes);
    // Not reached when a write throws, so the old file is not replaced by a partial one.
    host::FinishWriting(file);
  });
}

}  // namespace convert
