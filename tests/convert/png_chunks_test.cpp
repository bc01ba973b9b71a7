// A PNG whose text or colour-profile chunk inflates to gigabytes costs the
// converter what an ordinary PNG of the same size does: the chunk is passed
// over, never inflated, and never gathered by repeated copying.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/replay_run.h"

namespace {

using Bytes = std::string;

void PutWord(Bytes& bytes, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((word >> shift) & 0xFF);
}

Bytes Chunk(const std::string& type, const Bytes& data) {
  Bytes chunk;
  PutWord(chunk, static_cast<std::uint32_t>(data.size()));
  const Bytes body = type + data;
  chunk += body;
  PutWord(chunk, static_cast<std::uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return chunk;
}

Bytes Compress(const Bytes& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                     static_cast<uLong>(data.size())),
            Z_OK);
  out.resize(size);
  return out;
}

// A zlib stream of `mebibytes` MiB of zero bytes, made without deflating
// them all: a full flush makes every later MiB's blocks stand alone, so one
// of them is repeated, and the stream's checksum is that of the whole.
Bytes ZeroBomb(std::size_t mebibytes) {
  const std::size_t kMebibyte = 1 << 20;
  std::vector<Bytef> zeros(kMebibyte, 0);
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 9), Z_OK);
  const auto deflateOnce = [&](std::size_t inputBytes, int flush) {
    std::vector<Bytef> out(kMebibyte);
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(inputBytes);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
    EXPECT_EQ(z.avail_in, 0u);
    return Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(out.size() - z.avail_out));
  };
  Bytes stream = deflateOnce(kMebibyte, Z_FULL_FLUSH);  // the header and the first MiB
  const Bytes standAlone = deflateOnce(kMebibyte, Z_FULL_FLUSH);
  for (std::size_t i = 1; i < mebibytes; ++i) stream += standAlone;
  Bytes end = deflateOnce(0, Z_FINISH);
  deflateEnd(&z);
  // Adler-32 of n zero bytes: the sum of bytes stays 1, the sum of sums is n.
  const std::uint32_t n = static_cast<std::uint32_t>((mebibytes * kMebibyte) % 65521);
  end.resize(end.size() - 4);
  PutWord(end, (n << 16) | 1u);
  return stream + end;
}

// A 20 by 20 grey picture, with `extra` before its rows.
Bytes GreyPng(const Bytes& extra) {
  Bytes header;
  PutWord(header, 20);
  PutWord(header, 20);
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8 bits, grey, no interlace
  Bytes rows;
  for (int y = 0; y < 20; ++y) rows += Bytes(1, '\0') + Bytes(20, static_cast<char>(y * 12));
  return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + extra + Chunk("IDAT", Compress(rows)) + Chunk("IEND", "");
}

struct MeasuredRun {
  int status = -1;
  long peakKib = 0;  // the child's largest resident size
};

// Runs the converter as a child, its output thrown away, and measures it.
MeasuredRun RunMeasured(const std::vector<std::string>& arguments, const std::string& directory) {
  const char* program = std::getenv("TARVIK_CONVERT");
  if (program == nullptr) {
    ADD_FAILURE() << "TARVIK_CONVERT names no program";
    return {};
  }
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDWR);
    if (nothing < 0 || chdir(directory.c_str()) != 0) _exit(126);
    dup2(nothing, 0);
    dup2(nothing, 1);
    dup2(nothing, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  MeasuredRun run;
  rusage usage{};
  EXPECT_EQ(wait4(child, &run.status, 0, &usage), child);
  run.peakKib = usage.ru_maxrss;
  return run;
}

TEST(PngChunks, ACompressedChunkBombCostsWhatAnOrdinaryPngDoes) {
  struct Case {
    const char* type;
    Bytes before;  // the chunk's fields before the compressed data
  } cases[] = {
      {"zTXt", Bytes("Comment\0\0", 9)},         // keyword, compression method
      {"iTXt", Bytes("Comment\0\1\0\0\0", 12)},  // compressed, no language, no translation
      {"iCCP", Bytes("profile\0\0", 9)},         // name, compression method
  };
  const std::string directory = testing_replay::MakeScratchDirectory();
  std::size_t largestFile = 0;
  {
    // Every file is written before any run: a child's peak counts what this
    // process held when it forked.
    const Bytes bomb = ZeroBomb(4096);  // 4 GiB of zeros in about 4 MiB
    ASSERT_LT(bomb.size(), 8u << 20);
    testing_replay::WriteFileBytes(directory + "/good.png", GreyPng(""));
    for (const Case& c : cases) {
      const Bytes png = GreyPng(Chunk(c.type, c.before + bomb));
      largestFile = std::max(largestFile, png.size());
      testing_replay::WriteFileBytes(directory + "/" + c.type + ".png", png);
    }
  }
  const MeasuredRun goodInfo = RunMeasured({"info", "good.png"}, directory);
  const MeasuredRun goodImport = RunMeasured({"from-png", "good.png", "GOOD.TVK"}, directory);
  ASSERT_EQ(goodInfo.status, 0);
  ASSERT_EQ(goodImport.status, 0);
  // The file is read whole into a buffer that grows by doubling: at most
  // twice its size, and a little for the allocator.
  const long allowedKib = static_cast<long>(2 * largestFile / 1024) + 2048;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string input = std::string(c.type) + ".png", output = std::string(c.type) + ".TVK";
    const MeasuredRun info = RunMeasured({"info", input}, directory);
    EXPECT_EQ(info.status, 0);
    EXPECT_LE(info.peakKib, goodInfo.peakKib + allowedKib);
    const MeasuredRun import = RunMeasured({"from-png", input, output}, directory);
    EXPECT_EQ(import.status, 0);
    EXPECT_LE(import.peakKib, goodImport.peakKib + allowedKib);
    EXPECT_EQ(testing_replay::ReadFileBytes(directory + "/" + output),
              testing_replay::ReadFileBytes(directory + "/GOOD.TVK"));
  }
}

}  // namespace
