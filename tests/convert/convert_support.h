// Runs tarvik-convert as a user would, and models of what it reads and
// writes: the editor's colours, its two file formats, and PNG files read and
// written through libpng without the converter's code.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "screen/display/display.h"
#include "support/image_file_model.h"

namespace testing_convert {

struct RunResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs the converter in the directory with the arguments.
RunResult RunConvert(const std::vector<std::string>& arguments, const std::string& directory);

// Runs a shell command line in the directory; ConvertCommand() is the
// converter's path as a shell word, ShellWord quotes any word.
RunResult RunShell(const std::string& command, const std::string& directory);
std::string ConvertCommand();
std::string ShellWord(const std::string& word);

// RunShell, the test failing (with the command and its errors) unless the
// command succeeds: for the files a test has other programs make.
RunResult Shell(const std::string& command, const std::string& directory);
// A shell word that runs the program in Debian's own Python, which
// python3-pil serves.
std::string Python(const std::string& program);

// Whether the text is exactly one line ended by a line feed.
bool IsOneLine(const std::string& text);

// The entries of a directory, sorted.
std::vector<std::string> Entries(const std::string& directory);

// Attributes of a 20 by 20 image, [y][x].
using Picture = testing_files::ImagePixels;
using testing_files::ImageFileModel;

// The display's colour rule: bits 0, 1, 2 blue, green, red at two-thirds;
// bits 3, 4, 5 the same at one-third.
screen::Rgb ModelRgb(int colourValue);
constexpr std::array<int, 16> kModelDefaultPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
// The colour value nearest to a colour, by distance in the three guns.
int ModelNearest(screen::Rgb colour, double* error = nullptr);

// A palette file of whole values as SAVE PALETTE writes it.
std::string PaletteFileModel(const std::array<int, 16>& values);

// A PNG as the file holds it: one sample per channel, unpacked.
struct PngData {
  int width = 0, height = 0;
  int bitDepth = 8;
  int colourType = 2;  // libpng's PNG_COLOR_TYPE_*
  bool interlaced = false;
  std::vector<screen::Rgb> palette;    // PLTE, for colour type 3
  std::vector<std::vector<int>> rows;  // width * channels samples a row
};

int Channels(int colourType);
// Fails the test when the file is no PNG.
PngData ReadPngFile(const std::string& path);
void WritePngFile(const std::string& path, const PngData& png);

// An indexed 20 by 20 PNG of bit depth 4 with the indices of the picture.
PngData IndexedPng(const Picture& picture, const std::vector<screen::Rgb>& palette, int bitDepth = 4);

// The RGB colour of pixel (x, y) of an 8-bit RGB PNG (a screenshot).
screen::Rgb PixelColour(const PngData& png, int x, int y);

}  // namespace testing_convert
