/*
 * Decodes PNG bytes into a PngImage and encodes palette indices as PNG bytes, both in memory
 * through libpng. Read and EncodeIndexedPng own the session, the containers and the libpng
 * structs, while Decode and Encode hold the setjmp and make the calls that may jump. On an error
 * OnError stores the message in the session and jumps back, the owner destroys the structs, and a
 * Failure is thrown. The checks on size and palette indices come after the structs are destroyed,
 * so throwing there leaks nothing.
 */
#include "png_files.h"

#include <png.h>

#include <cstring>

#include "convert_host.h"
#include "whole_files.h"

namespace convert {
namespace {

constexpr std::size_t kMessageRoom = 200;
constexpr std::size_t kSignatureBytes = 8;  // every PNG file begins with the same 8
constexpr int kChannels = 4;                // what colour pictures are read as: RGBA
constexpr png_byte kOpaque = 0xFF;

// What libpng's callbacks share with the code around them. libpng leaves by
// longjmp, so nothing with a destructor lives between setjmp and the jump:
// everything is kept here, in the caller's frame.
struct PngSession {
  std::span<const std::uint8_t> input;  // reading: the file's bytes
  std::size_t position = 0;             // reading: the next byte
  std::vector<std::uint8_t>* written = nullptr;  // writing: the bytes so far
  bool outOfMemory = false;
  char message[kMessageRoom] = {};  // libpng's complaint
};

// The session is registered as libpng's error pointer when a struct is created, and the read and
// write callbacks fetch it the same way.
PngSession& SessionOf(png_structp png) { return *static_cast<PngSession*>(png_get_error_ptr(png)); }

// Copies at most 199 characters into an array that began as zeros, so the text stays terminated.
// libpng requires that an error handler doesn't return; the jump lands in Decode or Encode.
void OnError(png_structp png, png_const_charp message) {
  PngSession& session = SessionOf(png);
  std::strncpy(session.message, message, kMessageRoom - 1);
  png_longjmp(png, 1);
}

// Replaces libpng's default, which prints warnings on standard error.
void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  PngSession& session = SessionOf(png);
  // Position never passes the size, so the subtraction can't wrap, whereas adding length to
  // position could.
  if (session.input.size() - session.position < length) png_error(png, "the file ends too early");
  std::memcpy(data, session.input.data() + session.position, length);
  session.position += length;
}

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  PngSession& session = SessionOf(png);
  // An exception must not cross libpng's C frames, so bad_alloc becomes a flag. png_error is
  // called after the handler has ended, because jumping out of a catch clause would skip the
  // exception's cleanup.
  try {
    session.written->insert(session.written->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    session.outOfMemory = true;
  }
  if (session.outOfMemory) png_error(png, "out of memory");
}

// There is nothing to flush in a vector, but a null here would make libpng use its default, which
// treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

void ReadHeader(png_structp png, png_infop info, PngImage& image) {
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &width, &height, &image.bitDepth, &image.colourType, &interlace, nullptr, nullptr);
  // libpng refuses sides above a million.
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.interlaced = interlace != PNG_INTERLACE_NONE;
  image.indexed = image.colourType == PNG_COLOR_TYPE_PALETTE;
  if (!image.indexed) return;
  png_colorp entries = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &entries, &count);
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  // tRNS may list fewer entries than the palette has: with 16 colours and one alpha, entries 1 to
  // 15 become opaque.
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
  for (int i = 0; i < count; ++i)
    image.palette.push_back({entries[i].red, entries[i].green, entries[i].blue, i < alphaCount ? alphas[i] : kOpaque});
}

// The rows, and nothing after them: the end of the file is never read.
void ReadRows(png_structp png, png_infop info, PngImage& image, std::vector<png_byte>& samples,
              std::vector<png_bytep>& rows) {
  if (image.indexed) {
    png_set_packing(png);  // one index a byte, whatever the bit depth
  } else {
    png_set_expand(png);  // grey and tRNS too
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // png_set_expand already turns tRNS into an alpha channel. Filling one in for the remaining
    // pictures gives each non-indexed row four bytes a pixel.
    if (!(image.colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
      png_set_add_alpha(png, kOpaque, PNG_FILLER_AFTER);
  }
  // Has to come before png_read_update_info; an interlaced picture is then put together over
  // several passes by png_read_image.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * (image.indexed ? 1 : kChannels);
  // The buffer is sized from rowBytes, so a longer row from libpng would run past it. A width of
  // 20 gives 20 bytes when indexed and 80 otherwise.
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row size");
  samples.resize(rowBytes * static_cast<std::size_t>(image.height));
  rows.resize(static_cast<std::size_t>(image.height));
  // The pointers go into samples, which must not be resized after this.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = samples.data() + y * rowBytes;
  png_read_image(png, rows.data());
}

enum class Reading { Header, Rows };

bool TooLarge(const PngImage& image) { return image.width > kLargestPngSide || image.height > kLargestPngSide; }

// The containers live in the caller's frame: a longjmp out of libpng skips
// destructors.
bool Decode(png_structp png, png_infop info, PngSession& session, PngImage& image, std::vector<png_byte>& samples,
            std::vector<png_bytep>& rows, Reading reading) {
  // Returns 0 at first and 1 when OnError jumps back. Decode must still be running at that moment,
  // which is why the libpng reading calls are made beneath it.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &session, ReadBytes);
  ReadHeader(png, info, image);
  // Refused before any row is read: a side larger than any scale needs.
  if (reading == Reading::Rows && !TooLarge(image)) ReadRows(png, info, image, samples, rows);
  return true;
}

PngImage Read(std::span<const std::uint8_t> bytes, const std::string& path, Reading reading) {
  // The length is tested first because png_sig_cmp looks at all 8 bytes.
  if (bytes.size() < kSignatureBytes || png_sig_cmp(bytes.data(), 0, kSignatureBytes) != 0)
    throw Failure{path, "not a PNG file"};
  PngSession session;
  session.input = bytes;
  PngImage image;
  std::vector<png_byte> samples;
  std::vector<png_bytep> rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // When either struct could not be made, Decode is skipped; the destroy call below accepts null
  // pointers.
  const bool decoded = info != nullptr && Decode(png, info, session, image, samples, rows, reading);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded) throw Failure{path, std::string("not a readable PNG: ") + session.message};
  if (reading == Reading::Header) return image;
  // Decode succeeds without reading rows for such a picture, so this must come before samples is
  // used. A header-only read has already returned, whatever the size.
  if (TooLarge(image))
    throw Failure{path, "the picture is larger than " + std::to_string(kLargestPngSide) + " by " +
                            std::to_string(kLargestPngSide) + ", 20 by 20 at the largest scale"};

  const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  image.pixels.resize(count);
  if (image.indexed) {
    image.indices = samples;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t index = samples[i];
      // The bit depth can allow more indices than the palette has entries: with 10 colours at
      // depth 4, index 12 is refused. In a picture 20 wide, sample 47 is reported as pixel (7, 2).
      if (index >= image.palette.size())
        throw Failure{path, "pixel (" + std::to_string(i % image.width) + ", " + std::to_string(i / image.width) +
                                ") has the index " + std::to_string(index) + ", beyond its palette of " +
                                std::to_string(image.palette.size())};
      image.pixels[i] = image.palette[index];
    }
  } else {
    // Four samples a pixel: pixel 5 takes samples 20 to 23.
    for (std::size_t i = 0; i < count; ++i)
      image.pixels[i] = {samples[4 * i], samples[4 * i + 1], samples[4 * i + 2], samples[4 * i + 3]};
  }
  return image;
}

bool Encode(png_structp png, png_infop info, PngSession& session, int width, int height,
            std::span<const std::uint8_t> indices, const std::vector<screen::Rgb>& colours,
            std::optional<int> transparent, std::vector<png_color>& entries, std::vector<png_byte>& alphas,
            std::vector<png_byte>& row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &session, WriteBytes, FlushNothing);
  // Up to 16 colours go two pixels to a byte; from 17 on each pixel takes a whole byte.
  const int bitDepth = colours.size() <= 16 ? 4 : 8;
  const int pixelsPerByte = 8 / bitDepth;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  for (const screen::Rgb& c : colours) entries.push_back(png_color{c.r, c.g, c.b});
  png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
  // Transparent entry 2 gives the alphas 255, 255, 0.
  if (transparent) {
    // Entries past the transparent one are opaque without being listed.
    alphas.assign(static_cast<std::size_t>(*transparent) + 1, kOpaque);
    alphas.back() = 0;
    png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  }
  png_write_info(png, info);
  // Rounds up: 5 pixels at depth 4 take (5 + 1) / 2 = 3 bytes, and the spare low half of the last
  // stays 0.
  row.resize(static_cast<std::size_t>((width + pixelsPerByte - 1) / pixelsPerByte));
  for (int y = 0; y < height; ++y) {
    // Pixels are ORed in below, so the previous row's bits must be cleared.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t index = indices[static_cast<std::size_t>(y) * width + x];
      // The leftmost pixel of a byte is its high bits.
      const int shift = (pixelsPerByte - 1 - x % pixelsPerByte) * bitDepth;
      // At depth 4, index 3 at x 0 is shifted by 4 and index 10 at x 1 by 0, giving 0x3A. Each
      // index must fit the bit depth, or it would spill into its neighbour.
      row[static_cast<std::size_t>(x / pixelsPerByte)] |= static_cast<png_byte>(index << shift);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

PngImage ReadPngHeader(std::span<const std::uint8_t> bytes, const std::string& path) {
  return Read(bytes, path, Reading::Header);
}

PngImage ReadPng(std::span<const std::uint8_t> bytes, const std::string& path) {
  return Read(bytes, path, Reading::Rows);
}

PngImage LoadPng(const std::string& path) {
  return ReadPng(ReadWholeFile(path, kLargestPngFile, PastLimit::Refuse, "larger than 16 MiB, too large for a PNG"),
                 path);
}

// indices holds width times height entries, row after row. Bytes written before an error are
// dropped with the Failure.
std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           const std::vector<screen::Rgb>& colours,
                                           std::optional<int> transparent, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::vector<png_byte> row, alphas;
  std::vector<png_color> entries;
  PngSession session;
  session.written = &bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && Encode(png, info, session, width, height, indices, colours, transparent, entries, alphas, row);
  png_destroy_write_struct(&png, &info);
  if (!encoded) throw Failure{path, std::string("cannot make the PNG: ") + session.message};
  return bytes;
}

}  // namespace convert
