#include "png.h"

#include <png.h>  // NOLINT(readability-duplicate-include): libpng's header, not this file's own of the same name

#include <cstring>

namespace convert {
namespace {

constexpr std::size_t kMessageRoom = 200;
constexpr std::size_t kSignatureBytes = 8;  // every PNG file begins with the same 8
constexpr int kChannels = 4;                // what colour pictures are read as: RGBA
constexpr png_byte kOpaque = 0xFF;

// What libpng's callbacks share with the code around them. libpng leaves by
// longjmp, so nothing with a destructor lives between setjmp and the jump:
// everything is kept here, in the caller's frame, and the callbacks allocate
// nothing.
struct PngSession {
  std::vector<std::uint8_t>* written = nullptr;  // writing: the bytes so far
  bool outOfMemory = false;
  char message[kMessageRoom] = {};  // libpng's complaint
  // Reading, which is fed piece by piece so that it stops with the rows.
  PngImage* image = nullptr;
  std::vector<png_byte>* samples = nullptr;  // reserved for the largest picture
  bool wantRows = false;
  bool headerRead = false;
  bool rowsRead = false;
  std::size_t rowBytes = 0;
  int lastPass = 0;
};

PngSession& SessionOf(png_structp png) { return *static_cast<PngSession*>(png_get_error_ptr(png)); }

void OnError(png_structp png, png_const_charp message) {
  PngSession& session = SessionOf(png);
  std::strncpy(session.message, message, kMessageRoom - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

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

// The rows of a picture larger than the converter reads are never read.
bool CanBePicture(const PngImage& image) {
  return image.width > 0 && image.height > 0 && image.width <= kLargestPictureSide &&
         image.height <= kLargestPictureSide;
}

void OnHeader(png_structp png, png_infop info) {
  PngSession& session = SessionOf(png);
  PngImage& image = *session.image;
  png_uint_32 width = 0, height = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &width, &height, &image.bitDepth, &image.colourType, &interlace, nullptr, nullptr);
  // libpng refuses sides above a million.
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.interlaced = interlace != PNG_INTERLACE_NONE;
  image.indexed = image.colourType == PNG_COLOR_TYPE_PALETTE;
  png_colorp entries = nullptr;
  int count = 0;
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (image.indexed) {
    png_get_PLTE(png, info, &entries, &count);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
  }
  // The palette's room was reserved: a PNG palette has at most 256 entries.
  for (int i = 0; i < count; ++i)
    image.palette.push_back({entries[i].red, entries[i].green, entries[i].blue, i < alphaCount ? alphas[i] : kOpaque});
  session.headerRead = true;
  if (!session.wantRows || !CanBePicture(image)) {
    session.wantRows = false;
    return;
  }

  if (image.indexed) {
    png_set_packing(png);  // one index a byte, whatever the bit depth
  } else {
    png_set_expand(png);  // grey and tRNS too
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if (!(image.colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
      png_set_add_alpha(png, kOpaque, PNG_FILLER_AFTER);
  }
  const int passes = png_set_interlace_handling(png);
  session.lastPass = passes - 1;
  png_read_update_info(png, info);
  session.rowBytes = static_cast<std::size_t>(image.width) * (image.indexed ? 1 : kChannels);
  if (png_get_rowbytes(png, info) != session.rowBytes) png_error(png, "unexpected row size");
  session.samples->resize(session.rowBytes * static_cast<std::size_t>(image.height));
}

void OnRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
  PngSession& session = SessionOf(png);
  if (row != nullptr && number < static_cast<png_uint_32>(session.image->height))
    png_progressive_combine_row(png, session.samples->data() + number * session.rowBytes, row);
  // In an interlaced picture every pass reaches the last row, with or
  // without new pixels.
  if (pass == session.lastPass && number + 1 == static_cast<png_uint_32>(session.image->height))
    session.rowsRead = true;
}

void OnEnd(png_structp, png_infop) {}

// Only IHDR, PLTE, tRNS and the rows are used: every other chunk, the
// compressed text and colour profiles above all, is passed over without
// being inflated or kept, so a small file cannot make much work.
void BoundChunks(png_structp png) {
  constexpr png_alloc_size_t kLargestChunk = 64 * 1024;  // PLTE and tRNS need under 1 KiB
  constexpr png_uint_32 kMostKeptChunks = 8;
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(png, kLargestChunk);
  png_set_chunk_cache_max(png, kMostKeptChunks);
}

enum class Reading { Header, Rows };

// How much of the file to give libpng next: a chunk other than the rows goes
// whole, since libpng would otherwise gather it by copying all it holds
// again for every piece; the rows go in small pieces, so that reading stops
// soon after the last of them.
std::size_t NextPiece(std::span<const std::uint8_t> bytes, std::size_t position) {
  constexpr std::size_t kRowPiece = 512;
  constexpr std::size_t kChunkFrame = 12;  // length, type, CRC
  const std::size_t left = bytes.size() - position;
  if (position < kSignatureBytes) return std::min(kSignatureBytes - position, left);
  if (left < kChunkFrame) return left;
  const std::uint8_t* at = bytes.data() + position;
  const std::size_t length =
      (std::size_t{at[0]} << 24) | (std::size_t{at[1]} << 16) | (std::size_t{at[2]} << 8) | at[3];
  if (std::memcmp(at + 4, "IDAT", 4) == 0) return std::min(kRowPiece, left);
  return std::min(length + kChunkFrame, left);
}

// Feeds the file a piece at a time and stops as soon as what is wanted is in:
// data past the rows is never inflated beyond the piece that held the last.
bool Feed(png_structp png, png_infop info, PngSession& session, std::span<const std::uint8_t> bytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_progressive_read_fn(png, &session, OnHeader, OnRow, OnEnd);
  // Data past the rows, in the piece that held the last of them, is no fault.
  png_set_benign_errors(png, 1);
  std::size_t position = 0;
  while (position < bytes.size()) {
    const std::size_t piece = NextPiece(bytes, position);
    png_process_data(png, info, const_cast<png_bytep>(bytes.data() + position), piece);
    position += piece;
    if (session.headerRead && (!session.wantRows || session.rowsRead)) return true;
  }
  png_error(png, "the file ends too early");
}

PngImage Read(std::span<const std::uint8_t> bytes, Reading reading) {
  if (!IsPng(bytes)) throw Refusal{"not a PNG file"};
  PngImage image;
  image.palette.reserve(256);
  std::vector<png_byte> samples;
  samples.reserve(static_cast<std::size_t>(kLargestPngSide) * kLargestPngSide * kChannels);
  PngSession session;
  session.image = &image;
  session.samples = &samples;
  session.wantRows = reading == Reading::Rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info != nullptr) BoundChunks(png);
  const bool decoded = info != nullptr && Feed(png, info, session, bytes);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded) throw Refusal{std::string("not a readable PNG: ") + session.message};
  if (reading == Reading::Header || !session.wantRows) return image;

  const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  image.pixels.resize(count);
  if (image.indexed) {
    image.indices = samples;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t index = samples[i];
      if (index >= image.palette.size())
        throw Refusal{"pixel (" + std::to_string(i % image.width) + ", " + std::to_string(i / image.width) +
                      ") has the index " + std::to_string(index) + ", beyond its palette of " +
                      std::to_string(image.palette.size())};
      image.pixels[i] = image.palette[index];
    }
  } else {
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
  const int bitDepth = colours.size() <= 16 ? 4 : 8;
  const int pixelsPerByte = 8 / bitDepth;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  for (const screen::Rgb& c : colours) entries.push_back(png_color{c.r, c.g, c.b});
  png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
  if (transparent) {
    // Entries past the transparent one are opaque without being listed.
    alphas.assign(static_cast<std::size_t>(*transparent) + 1, kOpaque);
    alphas.back() = 0;
    png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  }
  png_write_info(png, info);
  row.resize(static_cast<std::size_t>((width + pixelsPerByte - 1) / pixelsPerByte));
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t index = indices[static_cast<std::size_t>(y) * width + x];
      // The leftmost pixel of a byte is its high bits.
      const int shift = (pixelsPerByte - 1 - x % pixelsPerByte) * bitDepth;
      row[static_cast<std::size_t>(x / pixelsPerByte)] |= static_cast<png_byte>(index << shift);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool IsPng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kSignatureBytes && png_sig_cmp(bytes.data(), 0, kSignatureBytes) == 0;
}

Decoded<PngImage> ReadPngHeader(std::span<const std::uint8_t> bytes) {
  return Refusable([&] { return Read(bytes, Reading::Header); });
}

Decoded<PngImage> ReadPng(std::span<const std::uint8_t> bytes) {
  return Refusable([&] { return Read(bytes, Reading::Rows); });
}

std::string ColourTypeName(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return "grey";
    case PNG_COLOR_TYPE_GRAY_ALPHA: return "grey with alpha";
    case PNG_COLOR_TYPE_PALETTE: return "indexed";
    case PNG_COLOR_TYPE_RGB: return "RGB";
    case PNG_COLOR_TYPE_RGB_ALPHA: return "RGB with alpha";
  }
  return "unknown";
}

Decoded<std::vector<std::uint8_t>> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                                    const std::vector<screen::Rgb>& colours,
                                                    std::optional<int> transparent) {
  std::vector<std::uint8_t> bytes;
  std::vector<png_byte> row, alphas;
  std::vector<png_color> entries;
  PngSession session;
  session.written = &bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded =
      info != nullptr && Encode(png, info, session, width, height, indices, colours, transparent, entries, alphas, row);
  png_destroy_write_struct(&png, &info);
  if (!encoded) return Refusal{std::string("cannot make the PNG: ") + session.message};
  return bytes;
}

}  // namespace convert
