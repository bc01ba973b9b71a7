// The text form of numbers: on the screen, in palette files, and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace numbers {

// A sign position (blank or "-") and the body; at most 13 characters.
std::string NumberText(float value);
std::string NumberText(std::int16_t value);
// NumberText without the blank sign position.
std::string DataText(float value);
// NumberText and one trailing blank: what PrintNumber writes.
std::string PrintForm(float value);
std::string PrintForm(std::int16_t value);

struct ParsedNumber {
  double value = 0;
  bool isInteger16 = false;  // an integer (no point, no exponent) within 16 bits
  bool isInteger32 = false;  // an integer within 32 bits
};

// Converts an item text; applies the type suffixes ("%" and "&" raise
// "Type mismatch" when the number is no integer of that size) and raises
// "Overflow" at or above the largest double.
ParsedNumber ParseNumberText(std::string_view itemText);

// Rounds to single precision, nearest with ties to even; "Overflow" beyond
// the single range.
float StoreAsSingle(double value);

// Where ReadNumberItem takes its characters from: a file open for input.
constexpr int kEndOfFile = -1;
struct CharacterSource {
  int (*read)(void* context);     // the next byte, or kEndOfFile
  void (*unread)(void* context);  // the byte just read will be read again
  void* context;
  // Passes over the bytes equal to `byte` that come next, as reading them one
  // by one would, but a buffer at a time; nothing is given back after it. A
  // source without it is read one byte at a time.
  void (*skipRun)(void* context, std::uint8_t byte) = nullptr;
};

// Cuts the next item from the source and converts it; "Input past end of
// file" when the file ends before an item begins.
float ReadNumberItem(CharacterSource& source);

}  // namespace numbers
