/*
 * Writes a byte range to a file behind a 7-byte header and reads such a file back into a caller's
 * buffer. Saves by typed name and by host path meet in WriteImage, which sends out the block
 * ImageFileBytes builds. Loads meet in ReadImage, which takes the header first and the data only
 * once its length is known to fit. LoadImageBytes applies the same tests to a file already in
 * memory. A failed test raises BadFileMode, and the code after it relies on RaiseError not
 * returning.
 */
#include "files/image_file.h"

#include <algorithm>

#include "files/file_names.h"
#include "host/file_services.h"
#include "runtime/errors.h"

namespace files {
namespace {

using runtime::ErrorCode;
using runtime::RaiseError;

// The header, little-endian: marker, segment, offset, length.
constexpr std::size_t kMarkerAt = 0;
constexpr std::size_t kSegmentAt = 1;
constexpr std::size_t kOffsetAt = 3;
constexpr std::size_t kLengthAt = 5;

// Memory here is not segmented; the field keeps its place and width, and
// loading never looks at it.
constexpr std::uint16_t kImageSegment = 0x0000;

// Low byte first whatever the host's byte order: 400 is 0x0190 and is stored as 90 01. The caller
// keeps at + 1 inside the span.
void PutWord(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t word) {
  bytes[at] = static_cast<std::uint8_t>(word & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
}

std::uint16_t GetWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Reads until `into` is full or the file ends; returns the count read.
std::size_t ReadUpTo(const host::ReadHandle& file, std::span<std::uint8_t> into) {
  std::size_t total = 0;
  while (total < into.size()) {
    // A count below what was asked does not end the loop; the next pass asks for the rest, and
    // only a count of 0 stops it early.
    std::size_t count = host::ReadFileBytes(file, into.subspan(total), ErrorCode::BadFileMode);
    if (count == 0) break;
    total += count;
  }
  return total;
}

// The marker, segment and offset are not checked: the data goes where the
// caller says. A length beyond the destination is refused before any byte
// goes into it.
void RequireRoom(const ImageHeader& header, std::span<std::uint8_t> destination) {
  // An exact fit passes: with 1604 bytes of room, a length of 1604 is accepted and 1605 is
  // refused.
  if (header.length > destination.size()) RaiseError(ErrorCode::BadFileMode);
}

void WriteImage(host::OutputFile file, std::span<const std::uint8_t> bytes, std::uint16_t offset) {
  host::WriteFileBytes(file, ImageFileBytes(bytes, offset));
  host::FinishWriting(file);
}

// The data is read straight into the destination, so a file that ends early raises only after the
// bytes it did have were stored there.
ImageHeader ReadImage(const host::ReadHandle& file, std::span<std::uint8_t> destination) {
  std::array<std::uint8_t, kImageHeaderBytes> bytes{};
  if (ReadUpTo(file, bytes) < bytes.size()) RaiseError(ErrorCode::BadFileMode);
  const ImageHeader header = ImageHeaderOf(bytes);
  RequireRoom(header, destination);
  // RequireRoom must come first, since first() needs a count no larger than the span. Bytes after
  // the stated length are left unread.
  if (ReadUpTo(file, destination.first(header.length)) < header.length) RaiseError(ErrorCode::BadFileMode);
  return header;
}

}  // namespace

ImageHeader ImageHeaderOf(std::span<const std::uint8_t, kImageHeaderBytes> bytes) {
  return {bytes[kMarkerAt], GetWord(bytes, kSegmentAt), GetWord(bytes, kOffsetAt), GetWord(bytes, kLengthAt)};
}

std::array<std::uint8_t, kImageHeaderBytes> ImageHeaderBytes(const ImageHeader& header) {
  std::array<std::uint8_t, kImageHeaderBytes> bytes{};
  bytes[kMarkerAt] = header.marker;
  PutWord(bytes, kSegmentAt, header.segment);
  PutWord(bytes, kOffsetAt, header.offset);
  PutWord(bytes, kLengthAt, header.length);
  return bytes;
}

std::vector<std::uint8_t> ImageFileBytes(std::span<const std::uint8_t> bytes, std::uint16_t offset) {
  const auto header = ImageHeaderBytes({kImageMarker, kImageSegment, offset, static_cast<std::uint16_t>(bytes.size())});
  std::vector<std::uint8_t> contents(header.size() + bytes.size());
  std::copy(header.begin(), header.end(), contents.begin());
  std::copy(bytes.begin(), bytes.end(), contents.begin() + static_cast<std::ptrdiff_t>(header.size()));
  return contents;
}

// Both length tests come before the copy, so a refused file leaves the destination unchanged,
// unlike in ReadImage. A length field of 400 needs at least 407 bytes in file; further ones are
// ignored.
ImageHeader LoadImageBytes(std::span<const std::uint8_t> file, std::span<std::uint8_t> destination) {
  if (file.size() < kImageHeaderBytes) RaiseError(ErrorCode::BadFileMode);
  const ImageHeader header = ImageHeaderOf(file.first<kImageHeaderBytes>());
  RequireRoom(header, destination);
  const std::span<const std::uint8_t> data = file.subspan(kImageHeaderBytes);
  if (data.size() < header.length) RaiseError(ErrorCode::BadFileMode);
  std::copy_n(data.begin(), header.length, destination.begin());
  return header;
}

void SaveMemoryImage(std::string_view name, std::span<const std::uint8_t> bytes, std::uint16_t offset) {
  // The name is resolved before the file is opened, so a bad name raises without reaching the
  // host. FACE becomes C:\FACE.TVK.
  std::string fullName = ResolveFileName(name, NameUse::ImageFile);
  WriteImage(host::BeginWriting(fullName), bytes, offset);
}

void LoadMemoryImage(std::string_view name, std::span<std::uint8_t> destination) {
  std::string fullName = ResolveFileName(name, NameUse::ImageFile);
  ReadImage(host::OpenForReading(fullName), destination);
}

void SaveMemoryImageAtPath(std::string_view hostPath, std::span<const std::uint8_t> bytes, std::uint16_t offset) {
  WriteImage(host::BeginWritingPath(hostPath), bytes, offset);
}

ImageHeader LoadMemoryImageAtPath(std::string_view hostPath, std::span<std::uint8_t> destination) {
  return ReadImage(host::OpenPathForReading(hostPath), destination);
}

}  // namespace files
