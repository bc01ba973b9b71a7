/*
 * Gives the converter tests their tools: running programs through the shell, reading and writing
 * PNG files with libpng, and small models of the colours and palette files to compare results
 * with. Runs go through one routine that collects exit code, output and errors. PNG data is held
 * as one integer for each sample, and packing to and from the file's bytes happens only at the two
 * file functions, which mirror each other. Problems in the tools themselves are reported as test
 * failures.
 */
#include "convert/convert_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/replay_run.h"

namespace testing_convert {
namespace {

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  // Inside single quotes the shell leaves every character alone except the quote itself, which is
  // written by closing, adding an escaped quote and opening again: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};

// libpng's own error handling jumps back here; nothing with a destructor
// lives in these two functions after setjmp.
bool ReadWithLibpng(std::FILE* file, PngData& png, std::vector<png_byte>& bytes) {
  png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(reader);
  // Must be set before the first call that can fail; a failing libpng call then returns here with
  // a value other than 0.
  if (setjmp(png_jmpbuf(reader))) {
    png_destroy_read_struct(&reader, &info, nullptr);
    return false;
  }
  png_init_io(reader, file);
  png_read_info(reader, info);
  png.width = static_cast<int>(png_get_image_width(reader, info));
  png.height = static_cast<int>(png_get_image_height(reader, info));
  png.bitDepth = png_get_bit_depth(reader, info);
  png.colourType = png_get_color_type(reader, info);
  png.interlaced = png_get_interlace_type(reader, info) != PNG_INTERLACE_NONE;
  png_colorp entries = nullptr;
  int count = 0;
  if (png_get_PLTE(reader, info, &entries, &count) != 0)
    for (int i = 0; i < count; ++i) png.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
  // Has to be asked for before png_read_update_info. No conversion of samples is requested, so the
  // rows come out packed as in the file.
  if (png.interlaced) png_set_interlace_handling(reader);
  png_read_update_info(reader, info);
  const std::size_t rowBytes = png_get_rowbytes(reader, info);
  bytes.assign(rowBytes * static_cast<std::size_t>(png.height), 0);
  std::vector<png_bytep> rows(static_cast<std::size_t>(png.height));
  for (int y = 0; y < png.height; ++y)
    rows[static_cast<std::size_t>(y)] = bytes.data() + rowBytes * static_cast<std::size_t>(y);
  png_read_image(reader, rows.data());
  // Reads on to the end of the file, so damage after the picture data also makes the read fail.
  png_read_end(reader, nullptr);
  png_destroy_read_struct(&reader, &info, nullptr);
  return true;
}

bool WriteWithLibpng(std::FILE* file, const PngData& png, std::vector<png_bytep>& rows) {
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(writer);
  if (setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, &info);
    return false;
  }
  png_init_io(writer, file);
  png_set_IHDR(writer, info, static_cast<png_uint_32>(png.width), static_cast<png_uint_32>(png.height), png.bitDepth,
               png.colourType, png.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> entries;
  for (const screen::Rgb& c : png.palette) entries.push_back({c.r, c.g, c.b});
  // The palette is set before png_write_info, which writes it; pictures without palette entries
  // skip it.
  if (!entries.empty()) png_set_PLTE(writer, info, entries.data(), static_cast<int>(entries.size()));
  png_write_info(writer, info);
  png_write_image(writer, rows.data());
  png_write_end(writer, nullptr);
  png_destroy_write_struct(&writer, &info);
  return true;
}

}  // namespace

namespace {

// Runs the shell line in the directory, its output and errors collected in
// files beside the directory (named by `suffix`), which are then removed.
RunResult RunCollecting(const std::string& line, const std::string& directory, const std::string& suffix) {
  RunResult result;
  // The directory must be an absolute path, since the redirections are opened after the cd, and
  // must not end in a slash, which would leave its file name empty. The names are fixed, so two
  // runs with the same directory and suffix must not overlap.
  const std::string outPath = directory + "/../" + std::filesystem::path(directory).filename().string() + suffix;
  const std::string errPath = outPath + ".err";
  const std::string command =
      "cd " + Quoted(directory) + " && (" + line + ") > " + Quoted(outPath) + " 2> " + Quoted(errPath);
  const int status = std::system(command.c_str());
  // The status from std::system is not the exit code itself; -1 marks a shell that did not exit
  // normally.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = testing_replay::ReadFileBytes(outPath);
  result.err = testing_replay::ReadFileBytes(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return result;
}

}  // namespace

RunResult RunConvert(const std::vector<std::string>& arguments, const std::string& directory) {
  const char* program = std::getenv("TARVIK_CONVERT");
  if (program == nullptr) {
    ADD_FAILURE() << "TARVIK_CONVERT names no program";
    return RunResult{};
  }
  std::string line = Quoted(program);
  // Quoting keeps each argument one word, including an empty one, which becomes ''.
  for (const std::string& argument : arguments) line += " " + Quoted(argument);
  // The empty input keeps a program that reads its standard input from waiting for the terminal.
  return RunCollecting(line + " < /dev/null", directory, ".out");
}

std::string ShellWord(const std::string& word) { return Quoted(word); }

// The command reaches the shell as it stands, so the caller quotes its words with ShellWord.
RunResult RunShell(const std::string& command, const std::string& directory) {
  return RunCollecting(command, directory, ".sh.out");
}

RunResult Shell(const std::string& command, const std::string& directory) {
  RunResult run = RunShell(command, directory);
  // The test goes on after a failure here, and the caller still gets the result.
  EXPECT_EQ(run.exitCode, 0) << command << "\n" << run.err;
  return run;
}

std::string Python(const std::string& program) { return "/usr/bin/python3 -c " + ShellWord(program); }

std::string ConvertCommand() {
  const char* program = std::getenv("TARVIK_CONVERT");
  // Without a program the shell command "false" takes its place, so a line built on it fails
  // instead of running something else.
  return program == nullptr ? std::string("false") : Quoted(program);
}

bool IsOneLine(const std::string& text) {
  // The only line end must be the last character: "a\n" passes, "a" and "a\nb\n" do not.
  return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order; sorting lets lists be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

// Bits 2, 1 and 0 add 170 to red, green and blue, and bits 5, 4 and 3 add 85. The value 20 has
// bits 4 and 2 set and gives 170, 85, 0.
screen::Rgb ModelRgb(int value) {
  auto gun = [value](int twoThirds, int oneThird) {
    return static_cast<std::uint8_t>(((value >> twoThirds) & 1) * 170 + ((value >> oneThird) & 1) * 85);
  };
  return {gun(2, 5), gun(1, 4), gun(0, 3)};
}

int ModelNearest(screen::Rgb colour, double* error) {
  int best = 0;
  double bestDistance = 1e9;
  for (int value = 0; value < 64; ++value) {
    const screen::Rgb c = ModelRgb(value);
    const double distance = std::hypot(colour.r - c.r, colour.g - c.g, colour.b - c.b);
    // The strict comparison keeps the lowest value when several are equally near.
    if (distance < bestDistance) {
      best = value;
      bestDistance = distance;
    }
  }
  if (error != nullptr) *error = bestDistance;
  return best;
}

std::string PaletteFileModel(const std::array<int, 16>& values) {
  std::string text;
  for (int value : values) text += std::to_string(value) + "\r\n";
  return text;
}

// The number of samples for each pixel; an indexed picture has one, the palette index.
int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // palette
  }
}

PngData ReadPngFile(const std::string& path) {
  PngData png;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    ADD_FAILURE() << path << " is missing";
    return png;
  }
  std::vector<png_byte> bytes;
  if (!ReadWithLibpng(file.get(), png, bytes)) {
    ADD_FAILURE() << path << " is no readable PNG";
    return {};
  }
  // Samples of fewer than 8 bits stand leftmost in the high bits of a byte;
  // 16-bit samples are big-endian.
  const int channels = Channels(png.colourType);
  // A failed or empty picture may have height 0, and the maximum avoids dividing by it.
  const std::size_t rowBytes = bytes.size() / static_cast<std::size_t>(std::max(png.height, 1));
  for (int y = 0; y < png.height; ++y) {
    const png_byte* row = bytes.data() + rowBytes * static_cast<std::size_t>(y);
    std::vector<int> samples;
    for (int s = 0; s < png.width * channels; ++s) {
      if (png.bitDepth == 16) {
        samples.push_back(row[2 * s] << 8 | row[2 * s + 1]);
      } else {
        const int bitAt = s * png.bitDepth;
        // With 4-bit samples, sample 3 starts at bit 12, which is bit 4 of byte 1, so the shift is
        // 8 - 4 - 4 = 0 and the low half of that byte is taken.
        const int shift = 8 - png.bitDepth - bitAt % 8;
        samples.push_back((row[bitAt / 8] >> shift) & ((1 << png.bitDepth) - 1));
      }
    }
    png.rows.push_back(samples);
  }
  return png;
}

void WritePngFile(const std::string& path, const PngData& png) {
  const int channels = Channels(png.colourType);
  // Rounds up to whole bytes: 20 samples of 1 bit need (20 + 7) / 8 = 3.
  const std::size_t rowBytes = (static_cast<std::size_t>(png.width * channels * png.bitDepth) + 7) / 8;
  std::vector<png_byte> bytes(rowBytes * static_cast<std::size_t>(png.height), 0);
  std::vector<png_bytep> rows;
  for (int y = 0; y < png.height; ++y) {
    png_byte* row = bytes.data() + rowBytes * static_cast<std::size_t>(y);
    rows.push_back(row);
    for (int s = 0; s < png.width * channels; ++s) {
      const int sample = png.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(s)];
      if (png.bitDepth == 16) {
        row[2 * s] = static_cast<png_byte>(sample >> 8);
        row[2 * s + 1] = static_cast<png_byte>(sample & 0xFF);
      } else {
        const int bitAt = s * png.bitDepth;
        // Adds the sample to its neighbours in the byte, which works because the bytes start at 0.
        // The sample must fit in bitDepth bits, or it spills into the sample to its left.
        row[bitAt / 8] |= static_cast<png_byte>(sample << (8 - png.bitDepth - bitAt % 8));
      }
    }
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  ASSERT_TRUE(file) << path;
  ASSERT_TRUE(WriteWithLibpng(file.get(), png, rows)) << path;
}

PngData IndexedPng(const Picture& picture, const std::vector<screen::Rgb>& palette, int bitDepth) {
  PngData png;
  // The size is fixed and not taken from the picture, which therefore has to be 20 by 20.
  png.width = png.height = 20;
  png.bitDepth = bitDepth;
  png.colourType = PNG_COLOR_TYPE_PALETTE;
  png.palette = palette;
  for (const auto& row : picture) png.rows.emplace_back(row.begin(), row.end());
  return png;
}

// Expects three samples for each pixel, so it suits 8-bit RGB pictures without alpha; pixel 2 is
// read from samples 6, 7 and 8.
screen::Rgb PixelColour(const PngData& png, int x, int y) {
  const std::vector<int>& row = png.rows[static_cast<std::size_t>(y)];
  const auto at = static_cast<std::size_t>(x) * 3;
  return {static_cast<std::uint8_t>(row[at]), static_cast<std::uint8_t>(row[at + 1]),
          static_cast<std::uint8_t>(row[at + 2])};
}

}  // namespace testing_convert
