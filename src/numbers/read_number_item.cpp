// Cutting one number item from a file open for input and reading it as a
// single. Items are separated by commas, blanks and line ends.
#include <string>

#include "numbers/number_text.h"
#include "runtime/errors.h"

namespace numbers {
namespace {

constexpr int kNul = 0;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kBlank = ' ';
constexpr int kComma = ',';

int Read(CharacterSource& source) { return source.read(source.context); }

// Reads past the bytes equal to `byte` and returns the first other one. A
// file of millions of them is passed over in bulk.
int ReadPast(CharacterSource& source, int byte) {
  if (source.skipRun != nullptr) source.skipRun(source.context, static_cast<std::uint8_t>(byte));
  int c = Read(source);
  while (c == byte) c = Read(source);
  return c;
}

// Gives back c unless it is the end of the file, which stays the end anyway.
void Unread(CharacterSource& source, int c) {
  if (c != kEndOfFile) source.unread(source.context);
}

// After the carriage return that ends an item: its line feed belongs to it.
void TakeLineEnd(CharacterSource& source) {
  const int c = Read(source);
  if (c != kLineFeed) Unread(source, c);
}

// After the blank that ends an item: further blanks, and one comma or line
// end, belong to it.
void TakeSeparatorAfterBlank(CharacterSource& source) {
  const int c = ReadPast(source, kBlank);
  if (c == kComma || c == kEndOfFile) return;
  if (c == kCarriageReturn)
    TakeLineEnd(source);
  else
    Unread(source, c);
}

}  // namespace

float ReadNumberItem(CharacterSource& source) {
  int c = ReadPast(source, kBlank);
  if (c == kEndOfFile) runtime::RaiseError(runtime::ErrorCode::InputPastEndOfFile);

  std::string item;
  // A line feed does not end an item, and a carriage return directly after
  // it is dropped: a line ended LF CR stays one item.
  bool afterLineFeed = false;
  // The NULs that follow a dropped NUL are dropped too.
  for (;; c = c == kNul ? ReadPast(source, kNul) : Read(source)) {
    if (c == kComma || c == kEndOfFile) break;
    if (c == kBlank) {
      TakeSeparatorAfterBlank(source);
      break;
    }
    if (c == kCarriageReturn) {
      if (!afterLineFeed) {
        TakeLineEnd(source);
        break;
      }
      afterLineFeed = false;
      continue;
    }
    afterLineFeed = c == kLineFeed;
    if (c != kNul) item += static_cast<char>(c);
  }
  return StoreAsSingle(ParseNumberText(item).value);
}

}  // namespace numbers
