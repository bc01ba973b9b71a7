/*
 * Saves and loads image files on disk in a scratch directory and compares the file's bytes, the
 * directory's entries and the loaded buffer with what is expected. Save and Load wrap the calls in
 * EndStateOf, so a refusal comes back as a value instead of ending the test. Header, Pattern and
 * Concatenated build file contents apart from the code under test, and a buffer filled with one
 * value beforehand shows how far a load has written.
 */
#include "files/image_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "files/scratch_directory.h"
#include "support/end_state.h"

namespace {

using files_testing::Bytes;
using runtime::ErrorCode;
using testing_end::Code;
using testing_end::EndStateOf;
using testing_end::kReturned;

// Larger than the saved data, so a load of 400 bytes leaves 1204 to check for stray writes. It is
// also the largest length a load accepts here: 1604 fits and 1605 is refused.
constexpr std::size_t kBufferBytes = 1604;
constexpr std::size_t kDataBytes = 400;
constexpr std::uint16_t kBufferOffset = 122;
constexpr std::uint8_t kUntouched = 0xEE;

using Buffer = std::array<std::uint8_t, kBufferBytes>;

Bytes Header(std::uint8_t marker, std::uint16_t segment, std::uint16_t offset, std::uint16_t length) {
  return {marker,
          static_cast<std::uint8_t>(segment & 0xFF),
          static_cast<std::uint8_t>(segment >> 8),
          static_cast<std::uint8_t>(offset & 0xFF),
          static_cast<std::uint8_t>(offset >> 8),
          static_cast<std::uint8_t>(length & 0xFF),
          static_cast<std::uint8_t>(length >> 8)};
}

// The cast keeps the value modulo 256, giving 3, 10, 17 and so on. As 7 is odd, a value comes back
// only after 256 bytes, so data copied a few bytes out of place does not match.
Bytes Pattern(std::size_t count, std::uint8_t seed = 3) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return bytes;
}

Bytes Concatenated(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Buffer UntouchedBuffer() {
  Buffer buffer;
  buffer.fill(kUntouched);
  return buffer;
}

class ImageFile : public files_testing::ScratchDirectory {
 protected:
  int Save(std::string_view name, const Bytes& data) {
    return EndStateOf([&] { files::SaveMemoryImage(name, data, kBufferOffset); });
  }
  int Load(std::string_view name, Buffer& buffer) {
    return EndStateOf([&] { files::LoadMemoryImage(name, buffer); });
  }
};

TEST_F(ImageFile, SavingWritesTheHeaderAndTheDataBytesAndNothingMore) {
  Bytes data = Pattern(kDataBytes);
  ASSERT_EQ(Save("FACE", data), kReturned);
  EXPECT_EQ(Entries(), std::vector<std::string>{"FACE.TVK"});
  Bytes expected = Concatenated({0xFD, 0x00, 0x00, 0x7A, 0x00, 0x90, 0x01}, data);
  EXPECT_EQ(ReadHostFile("FACE.TVK"), expected);
  EXPECT_EQ(expected.size(), 407u);

  Buffer buffer = UntouchedBuffer();
  ASSERT_EQ(Load("face", buffer), kReturned);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
  EXPECT_TRUE(std::all_of(buffer.begin() + kDataBytes, buffer.end(), [](auto b) { return b == kUntouched; }));
}

TEST_F(ImageFile, ANameWithItsOwnExtensionGetsNoneAdded) {
  ASSERT_EQ(Save("FACE.PIC", Pattern(kDataBytes)), kReturned);
  ASSERT_EQ(Save("MYIMAGEFILE", Pattern(kDataBytes)), kReturned);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"FACE.PIC", "MYIMAGEF.ILE"}));
}

TEST_F(ImageFile, SavingOverALongerFileLeavesExactly407Bytes) {
  // If the save only wrote over the start of this file, 593 of its 1000 bytes would remain after
  // the new 407.
  WriteHostFile("FACE.TVK", Pattern(1000, 99));
  Bytes data = Pattern(kDataBytes);
  ASSERT_EQ(Save("face", data), kReturned);
  EXPECT_EQ(ReadHostFile("FACE.TVK"), Concatenated(Header(0xFD, 0, kBufferOffset, kDataBytes), data));
  EXPECT_EQ(Entries(), std::vector<std::string>{"FACE.TVK"});
}

struct LoadCase {
  std::string what;
  Bytes file;
  std::size_t bytesLoaded;  // from the file's 8th byte into the buffer's first
  int endState;
};

TEST_F(ImageFile, LoadingUsesTheLengthFieldOnly) {
  const int kBadFileMode = Code(ErrorCode::BadFileMode);
  // A file that ends early is refused only after its data has been stored: 300 bytes less the
  // header give 293 in the buffer. A length beyond the buffer is refused before anything is
  // stored, even at 1605, one byte too many.
  const std::vector<LoadCase> cases = {
      {"complete", Concatenated(Header(0xFD, 0, 122, 400), Pattern(400)), 400, kReturned},
      {"other marker, segment and offset", Concatenated(Header(0x00, 0x1234, 0x5678, 400), Pattern(400)), 400,
       kReturned},
      {"length 244 with bytes after it", Concatenated(Header(0xFD, 0, 122, 244), Pattern(400)), 244, kReturned},
      {"length 0", Concatenated(Header(0xFD, 0, 122, 0), Pattern(400)), 0, kReturned},
      {"the whole buffer", Concatenated(Header(0xFD, 0, 122, 1604), Pattern(1604)), 1604, kReturned},
      {"300 bytes, length 400", Concatenated(Header(0xFD, 0, 122, 400), Pattern(293)), 293, kBadFileMode},
      {"header only", Header(0xFD, 0, 122, 400), 0, kBadFileMode},
      {"5 bytes", Bytes{0xFD, 0, 0, 0x7A, 0}, 0, kBadFileMode},
      {"empty", Bytes{}, 0, kBadFileMode},
      {"length beyond the buffer", Concatenated(Header(0xFD, 0, 122, 1605), Pattern(1605)), 0, kBadFileMode},
      {"largest length", Concatenated(Header(0xFD, 0, 122, 0xFFFF), Pattern(3000)), 0, kBadFileMode},
  };
  for (const LoadCase& c : cases) {
    WriteHostFile("FACE.TVK", c.file);
    Buffer buffer = UntouchedBuffer();
    EXPECT_EQ(Load("FACE", buffer), c.endState) << c.what;
    Buffer expected = UntouchedBuffer();
    // A file shorter than the header has no 8th byte, so the start is held at the file's end; for
    // the 5-byte file nothing is copied from position 5.
    std::copy_n(c.file.begin() + std::min<std::size_t>(7, c.file.size()), c.bytesLoaded, expected.begin());
    EXPECT_EQ(buffer, expected) << c.what;
  }
}

TEST_F(ImageFile, RefusalsOfNamesAndPaths) {
  // Image names get .TVK added, so "pics" leads to this directory, which can be neither loaded nor
  // replaced as a file.
  std::filesystem::create_directory("PICS.TVK");
  Buffer buffer = UntouchedBuffer();
  struct Refusal {
    std::string name;
    int load;
    int save;
  };
  const std::vector<Refusal> refusals = {
      {"", Code(ErrorCode::BadFileNameOrNumber), Code(ErrorCode::BadFileNameOrNumber)},
      {"missing", Code(ErrorCode::FileNotFound), kReturned},
      {"SCRN:", Code(ErrorCode::IllegalFunctionCall), Code(ErrorCode::IllegalFunctionCall)},
      {"..\\FACE", Code(ErrorCode::BadFileName), Code(ErrorCode::BadFileName)},
      {"D:FACE", Code(ErrorCode::DeviceUnavailable), Code(ErrorCode::DeviceUnavailable)},
      {"NODIR\\FACE", Code(ErrorCode::PathNotFound), Code(ErrorCode::PathNotFound)},
      // By now a file, saved just above, stands where a directory is named.
      {"MISSING.TVK\\FACE", Code(ErrorCode::PathNotFound), Code(ErrorCode::PathNotFound)},
      {"pics", Code(ErrorCode::PathFileAccessError), Code(ErrorCode::PathFileAccessError)},
      {"\\", Code(ErrorCode::PathFileAccessError), Code(ErrorCode::PathFileAccessError)},
  };
  for (const Refusal& r : refusals) {
    // The load has to come first: saving "missing" creates MISSING.TVK, after which a load would
    // no longer fail with FileNotFound. The order of the rows matters as well, as a later one uses
    // that file.
    EXPECT_EQ(Load(r.name, buffer), r.load) << r.name;
    EXPECT_EQ(buffer, UntouchedBuffer()) << r.name;
    EXPECT_EQ(Save(r.name, Pattern(kDataBytes)), r.save) << r.name;
  }
  // Refused saves leave no file behind, under a temporary name or otherwise.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"MISSING.TVK", "PICS.TVK"}));
}

}  // namespace
