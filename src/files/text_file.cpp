#include "files/text_file.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/file_names.h"
#include "host/file_services.h"
#include "numbers/number_text.h"
#include "runtime/errors.h"

namespace files {
namespace {

using runtime::ErrorCode;
using runtime::RaiseError;

constexpr int kFirstFileNumber = 1;
constexpr int kLastFileNumber = 255;
constexpr std::size_t kBufferBytes = 512;
// Long runs of blanks and NULs, which the item rules pass over, are read in
// larger pieces: a file of gigabytes of them is passed over in a second.
constexpr std::size_t kRunBufferBytes = 64 * 1024;

// One open file. A file open for output is written to a new file that takes
// the old one's place only at close, so the finished file holds exactly what
// was written and a failed save leaves the old file as it was.
struct FileChannel {
  int number = 0;
  FileMode mode = FileMode::Input;
  host::ReadHandle input;   // input
  host::OutputFile output;  // output
  std::array<std::uint8_t, kBufferBytes> buffer{};
  // Input only, while a run is passed over: the bytes read in larger pieces,
  // which the reading takes from until they are used up.
  std::vector<std::uint8_t> runBuffer;
  bool readingRun = false;
  std::size_t count = 0;         // bytes the buffer holds
  std::size_t position = 0;      // the next byte to read
  bool moreData = false;         // input: the end of the file is not yet met
  bool lastReadWasByte = false;  // input: a byte may be given back
  std::string fullName;
};

std::array<std::unique_ptr<FileChannel>, kLastFileNumber + 1> channels;

bool IsFileNumber(int number) { return number >= kFirstFileNumber && number <= kLastFileNumber; }

FileChannel& OpenChannel(int number, FileMode mode) {
  if (!IsFileNumber(number) || !channels[static_cast<std::size_t>(number)]) RaiseError(ErrorCode::BadFileNameOrNumber);
  FileChannel& channel = *channels[static_cast<std::size_t>(number)];
  if (channel.mode != mode) RaiseError(ErrorCode::BadFileMode);
  return channel;
}

void WriteOut(FileChannel& channel) {
  if (channel.count == 0) return;
  host::WriteFileBytes(channel.output, std::span(channel.buffer).first(channel.count));
  channel.count = 0;
}

void WriteCharacter(FileChannel& channel, std::uint8_t byte) {
  if (channel.count == kBufferBytes) WriteOut(channel);
  channel.buffer[channel.count++] = byte;
}

const std::uint8_t* UnreadBytes(const FileChannel& channel) {
  return channel.readingRun ? channel.runBuffer.data() : channel.buffer.data();
}

// Fills the buffer, or the run buffer, from the file; false at its end.
bool Refill(FileChannel& channel, bool forRun) {
  std::span<std::uint8_t> into = channel.buffer;
  if (forRun) {
    channel.runBuffer.resize(kRunBufferBytes);
    into = channel.runBuffer;
  }
  channel.readingRun = forRun;
  channel.count = host::ReadFileBytes(channel.input, into, ErrorCode::PathFileAccessError);
  channel.position = 0;
  if (channel.count == 0) channel.moreData = false;
  return channel.count > 0;
}

int ReadCharacter(void* context) {
  FileChannel& channel = *static_cast<FileChannel*>(context);
  channel.lastReadWasByte = false;
  if (!channel.moreData) return numbers::kEndOfFile;
  if (channel.position >= channel.count && !Refill(channel, false)) return numbers::kEndOfFile;
  std::uint8_t byte = UnreadBytes(channel)[channel.position++];
  if (byte == kEndOfTextByte) {
    // The position stays on the byte: every later read meets it again.
    channel.position--;
    channel.moreData = false;
    return numbers::kEndOfFile;
  }
  channel.lastReadWasByte = true;
  return byte;
}

// The first position from `from` whose byte is not `byte`, or `to`; eight
// bytes at a time.
std::size_t EndOfRun(const std::uint8_t* bytes, std::size_t from, std::size_t to, std::uint8_t byte) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;
  const std::uint64_t pattern = kEveryByte * byte;
  while (from + sizeof pattern <= to) {
    std::uint64_t word;
    std::memcpy(&word, bytes + from, sizeof word);
    if (word != pattern) break;
    from += sizeof word;
  }
  while (from < to && bytes[from] == byte) ++from;
  return from;
}

// The reading stops at the first other byte, which the next read takes (a
// byte 26 included, which then ends the file as always).
void SkipRun(void* context, std::uint8_t byte) {
  FileChannel& channel = *static_cast<FileChannel*>(context);
  channel.lastReadWasByte = false;
  while (channel.moreData) {
    channel.position = EndOfRun(UnreadBytes(channel), channel.position, channel.count, byte);
    if (channel.position < channel.count) return;
    if (byte == 0) host::PassOverHole(channel.input);  // a hole of a sparse file reads as NULs
    if (!Refill(channel, true)) return;
  }
}

void UnreadCharacter(void* context) {
  FileChannel& channel = *static_cast<FileChannel*>(context);
  if (!channel.lastReadWasByte) return;
  channel.position--;
  channel.lastReadWasByte = false;
}

// Releases what the channel holds without writing anything more.
void DropChannel(FileChannel& channel) {
  if (channel.mode == FileMode::Output) {
    host::AbandonWriting(channel.output);
  } else {
    host::CloseForReading(channel.input);
  }
}

int ReadFromMemory(void* context) {
  TextInMemory& text = *static_cast<TextInMemory*>(context);
  text.lastReadWasByte = false;
  if (text.position >= text.bytes.size() || text.bytes[text.position] == kEndOfTextByte) return numbers::kEndOfFile;
  text.lastReadWasByte = true;
  return text.bytes[text.position++];
}

void UnreadFromMemory(void* context) {
  TextInMemory& text = *static_cast<TextInMemory*>(context);
  if (!text.lastReadWasByte) return;
  text.position--;
  text.lastReadWasByte = false;
}

// A full name of the drive, or a host path.
enum class Naming { Drive, HostPath };

void OpenNamedFile(const std::string& fullName, Naming naming, int number, FileMode mode) {
  if (!IsFileNumber(number)) RaiseError(ErrorCode::BadFileNameOrNumber);
  if (channels[static_cast<std::size_t>(number)]) RaiseError(ErrorCode::FileAlreadyOpen);
  if (mode == FileMode::Output) {
    for (const auto& other : channels)
      if (other && other->fullName == fullName) RaiseError(ErrorCode::FileAlreadyOpen);
  }

  auto channel = std::make_unique<FileChannel>();
  channel->number = number;
  channel->mode = mode;
  channel->fullName = fullName;
  if (mode == FileMode::Input) {
    channel->input = naming == Naming::Drive ? host::OpenForReading(fullName) : host::OpenPathForReading(fullName);
    channel->moreData = true;
  } else {
    channel->output = naming == Naming::Drive ? host::BeginWriting(fullName) : host::BeginWritingPath(fullName);
  }
  channels[static_cast<std::size_t>(number)] = std::move(channel);
}

}  // namespace

std::string NumberLine(float value) { return numbers::DataText(value) + std::string(kLineEnd); }

float ReadNumberItem(TextInMemory& text) {
  numbers::CharacterSource source{ReadFromMemory, UnreadFromMemory, &text};
  return numbers::ReadNumberItem(source);
}

void OpenFile(std::string_view name, int number, FileMode mode) {
  OpenNamedFile(ResolveFileName(name, NameUse::PaletteFile), Naming::Drive, number, mode);
}

void OpenFileAtPath(std::string_view hostPath, int number, FileMode mode) {
  OpenNamedFile(std::string(hostPath), Naming::HostPath, number, mode);
}

void CloseFile(int number) {
  if (!IsFileNumber(number)) return;
  std::unique_ptr<FileChannel> channel = std::move(channels[static_cast<std::size_t>(number)]);
  if (!channel) return;
  if (channel->mode == FileMode::Output) {
    // A refused write or rename has already dropped the new file.
    WriteOut(*channel);
    host::FinishWriting(channel->output);
  } else {
    DropChannel(*channel);
  }
}

void CloseAllFiles() {
  // An output file not completely written is abandoned: the old file stays.
  for (auto& channel : channels) {
    if (!channel) continue;
    DropChannel(*channel);
    channel.reset();
  }
}

void WriteNumberLine(int number, float value) {
  FileChannel& channel = OpenChannel(number, FileMode::Output);
  for (char c : NumberLine(value)) WriteCharacter(channel, static_cast<std::uint8_t>(c));
}

float ReadNumberItem(int number) {
  FileChannel& channel = OpenChannel(number, FileMode::Input);
  numbers::CharacterSource source{ReadCharacter, UnreadCharacter, &channel, SkipRun};
  return numbers::ReadNumberItem(source);
}

}  // namespace files
