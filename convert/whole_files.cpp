/*
 * Moves whole files between memory and either a path or a standard stream. Reads collect chunks
 * until the end or the limit, and both sources go through Append, so the limit means the same for
 * each. Path writes finish according to a flag that BeginWritingTogether sets and
 * FinishWritingTogether clears, so the two calls must come as a pair around the batch.
 */
#include "whole_files.h"

#include <array>
#include <cstdio>
#include <span>

#include "convert_host.h"
#include "host/file_services.h"
#include "paths.h"
#include "posix/new_files.h"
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

// Appends what fits under the limit; true when the file holds more.
bool Append(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> chunk, std::size_t limit) {
  // `bytes` must not already exceed `limit`, or the subtraction would wrap. With a limit of 5000,
  // a first full chunk adds 4096 bytes and the next at most 904. A file of exactly 5000 bytes is
  // not reported as longer.
  const std::size_t room = limit - bytes.size();
  const std::size_t taken = std::min(room, chunk.size());
  bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(taken));
  return taken < chunk.size();
}

bool ReadStandardInput(std::vector<std::uint8_t>& bytes, std::size_t limit) {
  std::array<std::uint8_t, kChunkBytes> chunk{};
  for (;;) {
    const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), stdin);
    if (count == 0) {
      // A count of zero means either the end or an error, and only ferror tells them apart.
      if (std::ferror(stdin)) throw Failure{"-", "the standard input could not be read"};
      return false;
    }
    if (Append(bytes, std::span(chunk).first(count), limit)) return true;
  }
}

bool together = false;

}  // namespace

void BeginWritingTogether() { together = true; }

void FinishWritingTogether(const std::string& where) {
  // Cleared before the host call, so that later writes finish singly even if this one throws.
  together = false;
  RunSystem(where, [] { host::FinishSetAside(); });
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit, PastLimit past,
                                        const std::string& tooLong) {
  std::vector<std::uint8_t> bytes;
  bool longer = false;
  if (IsStandardStream(path)) {
    longer = ReadStandardInput(bytes, limit);
  } else {
    const auto read = [&] {
      ReadingFile file(path);
      std::array<std::uint8_t, kChunkBytes> chunk{};
      for (;;) {
        const std::size_t count = host::ReadFileBytes(file.handle, chunk, kReadRefused);
        if (count == 0) break;
        longer = Append(bytes, std::span(chunk).first(count), limit);
        if (longer) break;
      }
    };
    RunSystem(path, read);
  }
  if (longer && past == PastLimit::Refuse) throw Failure{path, tooLong};
  return bytes;
}

void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, Durability durability) {
  if (IsStandardStream(path)) {
    // fwrite may only fill a buffer, so some failures show first at the flush.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
      throw Failure{path, "the standard output could not be written"};
    return;
  }
  RunSystem(path, [&] {
    host::OutputFile file = host::BeginWritingPath(path);
    host::WriteFileBytes(file, bytes);
    // A batch takes precedence over `durability`: a Cache file written during one is set aside as
    // well.
    if (together)
      host::SetAside(file);
    else if (durability == Durability::Cache)
      host::posix::FinishWritingUnsynced(file);
    else
      host::FinishWriting(file);
  });
}

}  // namespace convert
