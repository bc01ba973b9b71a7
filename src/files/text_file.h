// The text-file layer of the palette commands: numbered files with a 512-byte
// buffer both ways.
#pragma once

#include <string_view>

namespace files {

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
