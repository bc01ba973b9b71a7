#include "editor_files.h"

#include "convert_host.h"
#include "runtime/errors.h"
#include "screen/numbers/number_text.h"
#include "screen/numbers/single_to_integer.h"
#include "whole_files.h"

namespace convert {
namespace {

using runtime::ErrorCode;

// The header, little-endian: marker, segment, offset, length. Memory here is
// not segmented: the segment field is written as 0, and loading never looks
// at it.
constexpr std::size_t kSegmentAt = 1;
constexpr std::size_t kOffsetAt = 3;
constexpr std::size_t kLengthAt = 5;
constexpr std::uint16_t kImageSegment = 0;

constexpr std::uint8_t kEndOfFileByte = 26;  // ends a text file where it stands
constexpr std::string_view kLineEnd = "\r\n";

bool Is(int errorNumber, ErrorCode code) { return errorNumber == static_cast<int>(code); }

std::string PaletteGloss(int errorNumber) {
  if (Is(errorNumber, ErrorCode::InputPastEndOfFile)) return "fewer than 16 values";
  if (Is(errorNumber, ErrorCode::Overflow)) return "a value beyond the range of single-precision numbers";
  if (Is(errorNumber, ErrorCode::TypeMismatch)) return "a value with a % or & suffix that is no integer of that size";
  return {};
}

[[noreturn]] void RefuseImage(const std::string& path) {
  throw Failure{path, std::string(runtime::ErrorMessage(static_cast<int>(ErrorCode::BadFileMode))) +
                          " (shorter than its header says, or a length field above 1604)"};
}

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t word) {
  bytes[at] = static_cast<std::uint8_t>(word & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
}

// The text-file layer's reading over bytes in memory: byte 26 ends the text
// where it stands.
struct MemoryText {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  bool lastReadWasByte = false;

  static int Read(void* context) {
    MemoryText& text = *static_cast<MemoryText*>(context);
    text.lastReadWasByte = false;
    if (text.position >= text.bytes.size() || text.bytes[text.position] == kEndOfFileByte) return screen::kEndOfFile;
    text.lastReadWasByte = true;
    return text.bytes[text.position++];
  }
  static void Unread(void* context) {
    MemoryText& text = *static_cast<MemoryText*>(context);
    if (!text.lastReadWasByte) return;
    text.position--;
    text.lastReadWasByte = false;
  }
};

}  // namespace

ImageFileContents DecodeImageFile(std::span<const std::uint8_t> bytes, const std::string& path) {
  if (bytes.size() < files::kImageHeaderBytes) RefuseImage(path);
  ImageFileContents contents;
  contents.header = {bytes[0], Word(bytes, kSegmentAt), Word(bytes, kOffsetAt), Word(bytes, kLengthAt)};
  const std::size_t length = contents.header.length;
  if (length > files::kBlockBufferBytes || bytes.size() - files::kImageHeaderBytes < length) RefuseImage(path);

  std::array<std::uint8_t, files::kBlockBufferBytes> buffer{};
  std::copy_n(bytes.begin() + files::kImageHeaderBytes, length, buffer.begin());
  contents.block = screen::ReadBlockHeader(buffer);
  contents.isImageBlock = contents.block.width == kImageSide && contents.block.height == kImageSide;
  contents.wholeBlock = length >= screen::BlockSize(contents.block.width, contents.block.height);
  if (!contents.isImageBlock) return contents;

  // A 20 by 20 block always fits the buffer, so the unpacking never refuses.
  const screen::UnpackedBlock block = screen::UnpackBlock(buffer);
  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x)
      contents.picture[y][x] = block.pixels[static_cast<std::size_t>(y * kImageSide + x)];
  return contents;
}

ImageFileContents LoadImageFile(const std::string& path) {
  // LOAD IMAGE reads no further than the header and the buffer.
  return DecodeImageFile(
      ReadWholeFile(path, files::kImageHeaderBytes + files::kBlockBufferBytes, PastLimit::Ignore), path);
}

std::vector<std::uint8_t> ImageFileBytes(const Picture& picture) {
  std::array<screen::Attribute, kImageSide * kImageSide> pixels{};
  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x) pixels[static_cast<std::size_t>(y * kImageSide + x)] = picture[y][x];
  // The rest of the 400 bytes SAVE IMAGE writes is the buffer's zeros at start.
  std::array<std::uint8_t, files::kBlockBufferBytes> buffer{};
  screen::PackBlock(kImageSide, kImageSide, pixels, buffer);

  std::vector<std::uint8_t> bytes(files::kImageHeaderBytes + files::kImageDataBytes);
  bytes[0] = files::kImageMarker;
  PutWord(bytes, kSegmentAt, kImageSegment);
  PutWord(bytes, kOffsetAt, files::kBlockBufferOffset);
  PutWord(bytes, kLengthAt, static_cast<std::uint16_t>(files::kImageDataBytes));
  std::copy_n(buffer.begin(), files::kImageDataBytes, bytes.begin() + files::kImageHeaderBytes);
  return bytes;
}

PaletteValues DecodePaletteValues(std::span<const std::uint8_t> bytes, const std::string& path) {
  PaletteValues values{};
  MemoryText text{bytes};
  screen::CharacterSource source{MemoryText::Read, MemoryText::Unread, &text};
  RunSystem(path, [&] {
    for (float& value : values) value = screen::ReadNumberItem(source);
  }, PaletteGloss);
  return values;
}

ShownPalette ShowPaletteValues(const std::string& path, const PaletteValues& values) {
  screen::SetGraphicsMode(screen::kGraphicsMode);
  screen::ResetPalette();
  for (int i = 0; i < screen::kAttributeCount; ++i) {
    const float value = values[static_cast<std::size_t>(i)];
    RunSystem(path, [&] { screen::SetPaletteEntry(static_cast<std::int16_t>(i), screen::ToInteger32(value)); },
              [&](int) {
                return "attribute " + std::to_string(i) + ": " + screen::DataText(value) + " is no colour value 0..63";
              });
  }
  return screen::Display().palette;
}

std::vector<std::uint8_t> PaletteFileBytes(const ShownPalette& palette) {
  std::string text;
  for (screen::ColourValue value : palette) text += screen::DataText(static_cast<float>(value)) + std::string(kLineEnd);
  return {text.begin(), text.end()};
}

}  // namespace convert
