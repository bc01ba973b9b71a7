#include "recovered_icon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>

#include "editor/editor_state.h"
#include "editor/layout.h"
#include "files/text_file.h"
#include "screen/drawing/block.h"
#include "web_host.h"

namespace host::web {
namespace {

// In the drive's folder, which is the current one; a name that starts with
// "." is never listed.
constexpr const char* kImage = ".recovered.tvk";
constexpr const char* kPalette = ".recovered.pal";
// The table as SAVE PALETTE writes it (a recovered run may open it as its
// palette), then the end-of-text byte, where a reader of the text stops, and
// the screen's state as the page's own bytes.
constexpr const char* kTable = ".recovered.tab";

// Each piece in turn; false when the file could not be written whole.
bool Write(const char* path, std::initializer_list<std::span<const char>> pieces) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return false;
  bool written = true;
  for (std::span<const char> piece : pieces)
    written = written && std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
  return std::fclose(out) == 0 && written;
}

std::string NumberLines(std::span<const float> values) {
  std::string lines;
  for (float value : values) lines += files::NumberLine(value);
  return lines;
}

// The image goes last, and is taken away first: a palette written now never
// pairs with an older image, and an image cut short is not whole.
bool WritePair(const char* image, const char* palette, const std::array<std::uint8_t, files::kImageDataBytes>& picture,
               std::span<const float> colours) {
  unlink(image);
  const std::vector<std::uint8_t> bytes = files::ImageFileBytes(picture, files::kBlockBufferOffset);
  return Write(palette, {NumberLines(colours)}) &&
         Write(image, {{reinterpret_cast<const char*>(bytes.data()), bytes.size()}});
}

off_t SizeOf(const char* path) {
  struct stat status {};
  return stat(path, &status) == 0 ? status.st_size : -1;
}

}  // namespace

std::array<std::uint8_t, files::kImageDataBytes> ShownImage() {
  std::array<std::uint8_t, files::kBlockBufferBytes> block = editor::State().BlockBuffer;
  screen::CaptureBlock(editor::kPreviewLeft, editor::kPreviewTop, editor::kPreviewRight, editor::kPreviewBottom, block);
  std::array<std::uint8_t, files::kImageDataBytes> image{};
  std::copy_n(block.begin(), image.size(), image.begin());
  return image;
}

static_assert(sizeof(KeptWork) == files::kImageDataBytes + sizeof(ScreenState) + sizeof(std::uint32_t),
              "no byte of the kept work is padding");
bool SameWork(const KeptWork& a, const KeptWork& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool WriteKeptWork(const KeptWork& work) {
  const char endOfText = static_cast<char>(files::kEndOfTextByte);
  std::array<float, screen::kAttributeCount> shown{};
  std::copy(work.beside.screen.shown.begin(), work.beside.screen.shown.end(), shown.begin());
  unlink(kImage);
  return Write(kTable, {NumberLines(work.beside.screen.table),
                        {&endOfText, 1},
                        {reinterpret_cast<const char*>(&work.beside), sizeof work.beside}}) &&
         WritePair(kImage, kPalette, work.image, shown);
}

std::optional<KeptScreen> ReadKeptScreen() {
  if (SizeOf(kImage) != static_cast<off_t>(files::kImageHeaderBytes + files::kImageDataBytes) || SizeOf(kPalette) <= 0)
    return std::nullopt;
  KeptScreen kept;
  std::FILE* in = std::fopen(kTable, "rb");
  if (in == nullptr) return std::nullopt;
  const bool read =
      std::fseek(in, -static_cast<long>(sizeof kept), SEEK_END) == 0 && std::fread(&kept, sizeof kept, 1, in) == 1;
  std::fclose(in);
  if (!read) return std::nullopt;
  return kept;
}

void RemoveKeptWork() {
  for (const char* path : {kImage, kPalette, kTable}) unlink(path);  // the image first: the work is gone with it
}

editor::StartFiles KeptWorkStart(bool opensTable) { return {kImage, opensTable ? kTable : "", true}; }

bool KeepIconPair(const char* image, const char* palette) {
  return WritePair(image, palette, ShownImage(), editor::State().PaletteTable);
}

}  // namespace host::web
