// Whole files at host paths, read and written through the system's file
// services, so that their refusals read as the editor's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace convert {

// Reads a whole file of at most `limit` bytes; a longer one is a Failure with
// the message `tooLong`.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit, const std::string& tooLong);

// The first byte of a file, or -1 for an empty file.
int FirstByte(const std::string& path);

// Puts the bytes in place of the file once all of them are written; until
// then, and after a failure, the old file stays as it was.
void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace convert
