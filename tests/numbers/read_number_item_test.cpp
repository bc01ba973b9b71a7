#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "numbers/number_text.h"
#include "runtime/errors.h"
#include "support/end_state.h"
#include "support/test_host.h"

namespace {

using runtime::ErrorCode;
using testing_end::EndStateOf;

constexpr int kInputPastEnd = static_cast<int>(ErrorCode::InputPastEndOfFile);
constexpr int kOverflow = static_cast<int>(ErrorCode::Overflow);
constexpr int kTypeMismatch = static_cast<int>(ErrorCode::TypeMismatch);

// A file's bytes as the file layer hands them out; giving back anything but
// the byte just read is a fault of the reader.
struct StringSource {
  std::string text;
  std::size_t position = 0;
  bool mayGiveBack = false;
};

int ReadByte(void* context) {
  auto& source = *static_cast<StringSource*>(context);
  source.mayGiveBack = source.position < source.text.size();
  if (!source.mayGiveBack) return numbers::kEndOfFile;
  return static_cast<unsigned char>(source.text[source.position++]);
}

void GiveBackByte(void* context) {
  auto& source = *static_cast<StringSource*>(context);
  EXPECT_TRUE(source.mayGiveBack) << "gave back what was not just read";
  if (source.mayGiveBack) --source.position;
  source.mayGiveBack = false;
}

struct Reading {
  std::vector<float> values;
  int endState = testing_end::kReturned;  // of the read that failed
};

Reading ReadUntilFailure(const std::string& text) {
  StringSource file{text};
  numbers::CharacterSource source{ReadByte, GiveBackByte, &file};
  Reading reading;
  for (int i = 0; i < 64; ++i) {
    float value = 0;
    reading.endState = EndStateOf([&] { value = numbers::ReadNumberItem(source); });
    if (reading.endState != testing_end::kReturned) return reading;
    reading.values.push_back(value);
  }
  ADD_FAILURE() << "no end of file";
  return reading;
}

class ReadNumberItemTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_host::InstallTestHost(); }
};

TEST_F(ReadNumberItemTest, ItemsInTurnUntilTheEndOfTheFile) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::vector<float> values;
  } cases[] = {
      {"0\r\n1\r\n", {0, 1}},
      {"1,2,3\r\n", {1, 2, 3}},
      {"1 2   3\r\n", {1, 2, 3}},
      {"1 , 2", {1, 2}},
      {"1,,2", {1, 0, 2}},
      {"  7  \r\n", {7}},
      {"\r\n5\r\n", {0, 5}},  // an empty line is an empty item
      {"7\r8\r\n", {7, 8}},
      {"5", {5}},
      {"1\n2\n", {12}},  // line feeds stay in the item
      {"", {}},
      {"   ", {}},
      {"1,", {1}},
      {",", {0}},
      {"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      // A blank's item takes further blanks and one comma or line end.
      {"1 \r\n2", {1, 2}},
      {"1 , ,2", {1, 0, 2}},
      {"1 ,\r\n2", {1, 0, 2}},  // the line end after the comma is an item of its own
      {"1 x 2", {1, 0, 2}},
      // A carriage return ends an item unless it follows line feeds.
      {"1\r\r\n2", {1, 0, 2}},
      {"1\n\r2\r\n", {12}},
      {"1\n\n\r2", {12}},
      {"1\n\r\r2", {1, 2}},
      {"1\n2\r3", {12, 3}},
      // NULs are dropped; tabs and quotes stay in the item.
      {"1\0"
       "2"s,
       {12}},
      {"\0"s, {0}},
      {"\0 5"s, {0, 5}},
      {"\t5\t,6", {5, 6}},
      {"\"5\"", {0}},
      {"&H1F,&O17 &18\r\n", {31, 15, 1}},
      {"5%,-1!,2#", {5, -1, 2}},
      // The editor's own file with its line ends cut to line feeds: one item.
      {"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n", {1.23456789101112131415e20f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const Reading reading = ReadUntilFailure(c.text);
    EXPECT_EQ(reading.values, c.values);
    EXPECT_EQ(reading.endState, kInputPastEnd);
  }
}

TEST_F(ReadNumberItemTest, ConversionFailuresStopTheReading) {
  const struct {
    const char* text;
    std::vector<float> values;
    int endState;
  } cases[] = {
      {"5.5%", {}, kTypeMismatch},      {"2,40000%,3", {2}, kTypeMismatch}, {"1E39", {}, kOverflow},
      {"2 1E400\r\n3", {2}, kOverflow}, {"-3.5E38", {}, kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Reading reading = ReadUntilFailure(c.text);
    EXPECT_EQ(reading.values, c.values);
    EXPECT_EQ(reading.endState, c.endState);
  }
}

// The next read starts right after what an item consumed.
TEST_F(ReadNumberItemTest, LeavesTheFileAfterWhatTheItemTook) {
  const struct {
    const char* text;
    std::size_t position;
  } cases[] = {
      {"1,2", 2}, {"1  ,2", 4}, {"1  2", 3}, {"1\r\n2", 3}, {"1\r2", 2}, {"1 \r\n2", 4}, {"1 \r2", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    StringSource file{c.text};
    numbers::CharacterSource source{ReadByte, GiveBackByte, &file};
    EXPECT_EQ(numbers::ReadNumberItem(source), 1.0f);
    EXPECT_EQ(file.position, c.position);
  }
}

}  // namespace
