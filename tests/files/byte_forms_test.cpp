// The image file's header and the palette text's rules over bytes in memory,
// which the converter shares with the editor's file commands.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "files/text_file.h"
#include "support/end_state.h"
#include "support/test_host.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using runtime::ErrorCode;
using testing_end::EndStateOf;
using testing_end::kReturned;

// EndStateOf gives an int, so error codes become ints too and can share a table column with
// kReturned.
constexpr int Code(ErrorCode code) { return static_cast<int>(code); }
constexpr std::uint8_t kUntouched = 0xEE;

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A refusal ends the program through the run-time, on the test host.
class ImageBytes : public ::testing::Test {
 protected:
  void SetUp() override { testing_host::InstallTestHost(); }
};
using TextBytes = ImageBytes;

TEST_F(ImageBytes, HeaderFieldsAreLittleEndianWordsAfterTheMarker) {
  // Each byte of the four fields is different, so a swapped byte order or two exchanged fields
  // would show. The segment 0x3456, for example, must appear as 0x56 then 0x34.
  const files::ImageHeader header{0x12, 0x3456, 0x789A, 0xBCDE};
  const std::array<std::uint8_t, 7> bytes{0x12, 0x56, 0x34, 0x9A, 0x78, 0xDE, 0xBC};
  EXPECT_EQ(files::ImageHeaderBytes(header), bytes);
  const files::ImageHeader read = files::ImageHeaderOf(bytes);
  EXPECT_EQ(read.marker, 0x12);
  EXPECT_EQ(read.segment, 0x3456);
  EXPECT_EQ(read.offset, 0x789A);
  EXPECT_EQ(read.length, 0xBCDE);
}

TEST_F(ImageBytes, ASavedFileIsTheMarkerASegmentOfZeroTheOffsetAndTheLengthThenTheBytes) {
  const Bytes data{1, 2, 3};
  EXPECT_EQ(files::ImageFileBytes(data, 122), (Bytes{0xFD, 0, 0, 122, 0, 3, 0, 1, 2, 3}));
  // Without data the seven header bytes are still written, with a length of 0. The offset 0x0102
  // has two different bytes, so its low byte 2 must come before 1.
  EXPECT_EQ(files::ImageFileBytes({}, 0x0102), (Bytes{0xFD, 0, 0, 2, 1, 0, 0}));
}

TEST_F(ImageBytes, ALoadTakesTheLengthFieldsBytesAndRefusesWhatTheFileLoadRefuses) {
  struct Case {
    const char* what;
    Bytes file;
    std::size_t room;
    int end;
  };
  // In the first row the segment and offset bytes are all 9, yet the load succeeds, and its length
  // of 3 takes 5, 6 and 7 but not the 8 after them.
  const Case cases[] = {
      {"the data and more", {0xFD, 9, 9, 9, 9, 3, 0, 5, 6, 7, 8}, 8, kReturned},
      {"a length that fills the room", {0xFD, 0, 0, 0, 0, 2, 0, 5, 6}, 2, kReturned},
      {"no header", {}, 8, Code(ErrorCode::BadFileMode)},
      {"a header one byte short", {0xFD, 0, 0, 122, 0, 0}, 8, Code(ErrorCode::BadFileMode)},
      {"fewer bytes than the length", {0xFD, 0, 0, 122, 0, 3, 0, 5, 6}, 8, Code(ErrorCode::BadFileMode)},
      {"a length beyond the room", {0xFD, 0, 0, 122, 0, 3, 0, 5, 6, 7}, 2, Code(ErrorCode::BadFileMode)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes destination(c.room, kUntouched);
    files::ImageHeader header;
    EXPECT_EQ(EndStateOf([&] { header = files::LoadImageBytes(c.file, destination); }), c.end);
    if (c.end != kReturned) continue;
    // The low length byte is enough, because the rows that return have a high byte of 0.
    const std::size_t length = c.file[5];
    EXPECT_EQ(header.length, length);
    // Data starts after the seven header bytes, hence 7 + i. With a length of 3 and room for 8,
    // destination bytes 0 to 2 are loaded and 3 to 7 keep the fill.
    for (std::size_t i = 0; i < destination.size(); ++i)
      EXPECT_EQ(destination[i], i < length ? c.file[7 + i] : kUntouched) << "byte " << i;
  }
}

TEST_F(TextBytes, ANumberLineIsItsDataTextThenCarriageReturnAndLineFeed) {
  EXPECT_EQ(files::NumberLine(-1), "-1\r\n");
  EXPECT_EQ(files::NumberLine(0.5f), ".5\r\n");
  EXPECT_EQ(files::NumberLine(63), "63\r\n");
}

TEST_F(TextBytes, NumbersInMemoryAreReadAsAFilesAreAndByte26EndsTheText) {
  struct Case {
    std::string text;
    std::vector<float> numbers;  // read before the text ends
  };
  // Two literals are joined after \x1A because a hex escape takes in every hex digit that follows,
  // so a 9 or 1 written straight after it would become part of the escape.
  const Case cases[] = {
      // clang-format off
      {"3 4", {3, 4}},
      {"  12\r\n-5,6\r\n", {12, -5, 6}},
      {"7,8\x1A" "9\r\n", {7, 8}},
      {"\x1A" "1", {}},
      // clang-format on
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Bytes bytes = BytesOf(c.text);
    files::TextInMemory text{bytes};
    for (float number : c.numbers) {
      float read = 0;
      ASSERT_EQ(EndStateOf([&] { read = files::ReadNumberItem(text); }), kReturned);
      EXPECT_EQ(read, number);
    }
    // Every read past the end meets the end again.
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(EndStateOf([&] { files::ReadNumberItem(text); }), Code(ErrorCode::InputPastEndOfFile));
  }
}

}  // namespace
