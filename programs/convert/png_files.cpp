#include "png_files.h"

#include <png.h>

#include <cstring>
#include <optional>

#include "convert_host.h"
#include "none/none_host.h"
#include "host/file_services.h"
#include "runtime/errors.h"

namespace convert {
namespace {

constexpr int kPngBitDepth = 4;  // 16 attributes, two pixels a byte
constexpr int kPixelsPerByte = 2;
constexpr std::size_t kMessageRoom = 200;
constexpr std::size_t kSignatureBytes = 8;  // every PNG file begins with the same 8
// The widest row a 20-pixel PNG can ask for after the transforms: RGB, or
// one index a byte.
constexpr std::size_t kLargestInputRow = kImageSide * 3;
constexpr std::size_t kLargestOutputRow = kImageSide * kLargestScale / kPixelsPerByte;

// What libpng's callbacks share with the code around them. libpng leaves by
// longjmp, so nothing with a destructor lives between setjmp and the jump:
// everything is kept here, in the caller's frame.
struct PngSession {
  host::ReadHandle handle;                // reading: the open file
  std::optional<int> readError;           // reading: the system refused a read
  std::size_t bytesRead = 0;              // reading: the count so far
  std::array<png_byte, kSignatureBytes> signature{};  // reading: the file's first bytes
  std::vector<std::uint8_t>* written = nullptr;  // writing: the bytes so far
  bool outOfMemory = false;
  char message[kMessageRoom] = {};        // libpng's complaint
  png_uint_32 width = 0, height = 0;
  std::array<std::array<png_byte, kLargestInputRow>, kImageSide> inputRows{};
  std::array<png_byte, kLargestOutputRow> outputRow{};
};

PngSession& SessionOf(png_structp png) { return *static_cast<PngSession*>(png_get_error_ptr(png)); }

void OnError(png_structp png, png_const_charp message) {
  PngSession& session = SessionOf(png);
  std::strncpy(session.message, message, kMessageRoom - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  PngSession& session = SessionOf(png);
  std::size_t total = 0;
  try {
    while (total < length) {
      std::size_t count = host::ReadFileBytes(session.handle, std::span(data + total, length - total),
                                              runtime::ErrorCode::PathFileAccessError);
      if (count == 0) break;
      total += count;
    }
  } catch (const runtime::ProgramEnd& end) {
    session.readError = end.endState;
  }
  for (std::size_t i = 0; i < total && session.bytesRead + i < kSignatureBytes; ++i)
    session.signature[session.bytesRead + i] = data[i];
  session.bytesRead += total;
  if (session.readError) png_error(png, "the file could not be read");
  if (total < length) png_error(png, "the file ends too early");
}

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  PngSession& session = SessionOf(png);
  try {
    session.written->insert(session.written->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    session.outOfMemory = true;
  }
  if (session.outOfMemory) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

// Reads the header and, for a 20 by 20 picture, the pixels. False when
// libpng gave up (session.message says why).
bool DecodePng(png_structp png, png_infop info, PngSession& session, PngPicture& picture) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &session, ReadBytes);
  png_read_info(png, info);
  int bitDepth = 0, colourType = 0;
  png_get_IHDR(png, info, &session.width, &session.height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  if (session.width != kImageSide || session.height != kImageSide) return true;

  picture.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  if (picture.indexed) {
    png_set_packing(png);  // one index a byte, whatever the bit depth
  } else {
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != (picture.indexed ? kImageSide : kLargestInputRow))
    png_error(png, "unexpected row size");
  std::array<png_bytep, kImageSide> rows{};
  for (int y = 0; y < kImageSide; ++y) rows[y] = session.inputRows[y].data();
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);

  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x) {
      const png_byte* row = session.inputRows[y].data();
      if (picture.indexed)
        picture.indices[y][x] = row[x];
      else
        picture.colours[y][x] = screen::Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    }
  return true;
}

bool EncodePng(png_structp png, png_infop info, PngSession& session, const Picture& picture,
               const std::array<screen::Rgb, 16>& colours, int scale) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &session, WriteBytes, FlushNothing);
  const auto side = static_cast<png_uint_32>(kImageSide * scale);
  png_set_IHDR(png, info, side, side, kPngBitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> entries{};
  for (std::size_t a = 0; a < entries.size(); ++a) entries[a] = png_color{colours[a].r, colours[a].g, colours[a].b};
  png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < side; ++y) {
    session.outputRow.fill(0);
    for (png_uint_32 x = 0; x < side; ++x) {
      const screen::Attribute a = picture[y / scale][x / scale];
      // The leftmost pixel of a byte is its high nibble.
      session.outputRow[x / kPixelsPerByte] |= static_cast<png_byte>(x % kPixelsPerByte == 0 ? a << 4 : a);
    }
    png_write_row(png, session.outputRow.data());
  }
  png_write_end(png, nullptr);
  return true;
}

std::string DimensionsText(png_uint_32 width, png_uint_32 height) {
  return std::to_string(width) + " by " + std::to_string(height);
}

}  // namespace

PngPicture ReadPng(const std::string& path) {
  PngSession session;
  RunSystem(path, [&] { session.handle = host::OpenPathForReading(path); });
  PngPicture picture;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool decoded = info != nullptr && DecodePng(png, info, session, picture);
  png_destroy_read_struct(&png, &info, nullptr);
  host::CloseForReading(session.handle);

  if (session.readError) {
    none::CurrentNoneHost().console.clear();
    throw Failure{path, std::string(runtime::ErrorMessage(*session.readError))};
  }
  if (!decoded && (session.bytesRead < kSignatureBytes ||
                   png_sig_cmp(session.signature.data(), 0, kSignatureBytes) != 0))
    throw Failure{path, "not a PNG file"};
  if (!decoded) throw Failure{path, std::string("not a readable PNG: ") + session.message};
  if (session.width != kImageSide || session.height != kImageSide)
    throw Failure{path, "the picture is " + DimensionsText(session.width, session.height) + ", not 20 by 20"};
  return picture;
}

std::vector<std::uint8_t> EncodeIndexedPng(const Picture& picture, const std::array<screen::Rgb, 16>& colours,
                                           int scale, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  PngSession session;
  session.written = &bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && EncodePng(png, info, session, picture, colours, scale);
  png_destroy_write_struct(&png, &info);
  if (!encoded) throw Failure{path, std::string("cannot make the PNG: ") + session.message};
  return bytes;
}

}  // namespace convert
