// The converter's commands. Each either does all its work or raises a
// Failure before any output file is touched.
#pragma once

#include <string>

namespace convert {

struct ToPngRequest {
  std::string image;
  std::string palette;  // empty: the mode's default palette
  int scale = 1;
  std::string out;
};

void ToPng(const ToPngRequest& request);
void FromPng(const std::string& in, const std::string& palette, const std::string& out);
// A name whose extension is none of .gpl, .pal, .hex is a UsageFault.
void ExportPalette(const std::string& palette, const std::string& out);
void ImportPalette(const std::string& in, const std::string& out);
// Writes the description to the standard output.
void Info(const std::string& file);

}  // namespace convert
