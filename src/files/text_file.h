// The text-file layer of the palette commands: numbered files with a 512-byte
// buffer both ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace files {

// The rules of the palette's text, over bytes.
constexpr std::uint8_t kEndOfTextByte = 26;  // ends the text where it stands
constexpr std::string_view kLineEnd = "\r\n";

// The bytes of a line that holds the value: DataText of the value, then the
// line end.
std::string NumberLine(float value);

// A text held whole in memory, read as a file open for input is read.
struct TextInMemory {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  bool lastReadWasByte = false;  // a byte may be given back
};

// The next number of the text, as a single.
float ReadNumberItem(TextInMemory& text);

enum class FileMode { Input, Output };

void OpenFile(std::string_view name, int number, FileMode mode);
// OpenFile for a host path as another program names a file (the converter's
// command line): the path is taken as it stands, without the name rules.
void OpenFileAtPath(std::string_view hostPath, int number, FileMode mode);
void CloseFile(int number);
// The end of the program closes every file still open.
void CloseAllFiles();

// DataText of the value, then 13, 10.
void WriteNumberLine(int number, float value);
// The next number of the file, as a single.
float ReadNumberItem(int number);

}  // namespace files
