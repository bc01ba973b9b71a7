/*
 * Writes, for a script line, a raw dump of the display, a PNG screenshot or a file of given bytes,
 * and deletes files. Each writer takes the same path: BeginWriting opens a temporary file, the
 * content goes into it, and Finish puts it under the wanted name. A system error on the way
 * becomes a ScriptFault that carries the script's line number, the path and the system's reason.
 */
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "output_files.h"
#include "replay_host.h"
#include "screen/display/display.h"

namespace host::replay {
namespace {

[[noreturn]] void CannotWrite(const std::string& path, int lineNumber, int error) {
  throw ScriptFault(kCannotWrite, "script line " + std::to_string(lineNumber) + ": cannot write " + path + ": " +
                                      std::strerror(error));
}

OutputFile BeginWriting(const std::string& path, int lineNumber) {
  OutputFile out;
  if (const int error = BeginOutput(path, out); error != 0) CannotWrite(path, lineNumber, error);
  return out;
}

// A write that failed on the way (a full disk) shows when the file closes.
void Finish(OutputFile& out, const std::string& path, int lineNumber) {
  if (const int error = FinishOutput(out); error != 0) CannotWrite(path, lineNumber, error);
}

}  // namespace

void WriteDump(const std::string& path, int lineNumber) {
  const screen::DisplayState& display = screen::Display();
  OutputFile out = BeginWriting(path, lineNumber);
  // The dump has no header: picture bytes, palette bytes, then one border byte. Write results
  // aren't tested here because stdio keeps the error flag, which FinishOutput reads.
  std::fwrite(display.picture.data(), 1, display.picture.size(), out.file);
  std::fwrite(display.palette.data(), 1, display.palette.size(), out.file);
  std::fputc(display.border, out.file);
  Finish(out, path, lineNumber);
}

void WriteCreatedFile(const std::string& path, const std::string& bytes, int lineNumber) {
  OutputFile out = BeginWriting(path, lineNumber);
  std::fwrite(bytes.data(), 1, bytes.size(), out.file);
  Finish(out, path, lineNumber);
}

// A file that is already gone counts as deleted, since RemoveOutput returns 0 for it.
void DeleteFile(const std::string& path, int lineNumber) {
  if (const int error = RemoveOutput(path); error != 0)
    throw ScriptFault(kCannotWrite, "script line " + std::to_string(lineNumber) + ": cannot delete " + path + ": " +
                                        std::strerror(error));
}

void WriteScreenshot(const std::string& path, int lineNumber) {
  const screen::DisplayState& display = screen::Display();
  auto shown = std::make_unique<std::array<screen::Attribute, screen::kPixelCount>>();
  screen::ComposeShownPicture(*shown);
  std::vector<png_byte> rows(static_cast<std::size_t>(screen::kPixelCount) * 3);
  for (std::size_t i = 0; i < shown->size(); ++i) {
    screen::Rgb rgb = screen::ColourValueToRgb(display.palette[(*shown)[i]]);
    // Three bytes a pixel, row after row: pixel 2 fills bytes 6 to 8.
    rows[i * 3] = rgb.r;
    rows[i * 3 + 1] = rgb.g;
    rows[i * 3 + 2] = rgb.b;
  }
  OutputFile out = BeginWriting(path, lineNumber);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a failure by jumping back here. errno is saved first, as the cleanup calls may
  // change it, and the temporary file is dropped before the throw, so a file already under that
  // name stays as it was.
  if (setjmp(png_jmpbuf(png))) {
    int error = errno;
    png_destroy_write_struct(&png, &info);
    DropOutput(out);
    CannotWrite(path, lineNumber, error == 0 ? EIO : error);
  }
  png_init_io(png, out.file);
  png_set_IHDR(png, info, screen::kPictureWidth, screen::kPictureHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < screen::kPictureHeight; ++y)
    png_write_row(png, &rows[static_cast<std::size_t>(y) * screen::kPictureWidth * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  Finish(out, path, lineNumber);
}

}  // namespace host::replay
