// Cutting one number item from a file open for input and reading it as a
// single. Items are separated by commas, blanks and line ends.
#include <string>

#include "runtime/errors.h"
#include "screen/numbers/number_text.h"

namespace screen {
namespace {

constexpr int kNul = 0;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kBlank = ' ';
constexpr int kComma = ',';

int Read(CharacterSource& source) { return source.read(source.context); }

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
  int c = Read(source);
  while (c == kBlank) c = Read(source);
  if (c == kComma || c == kEndOfFile) return;
  if (c == kCarriageReturn) TakeLineEnd(source);
  else Unread(source, c);
}

}  // namespace

float ReadNumberItem(CharacterSource& source) {
  int c = Read(source);
  while (c == kBlank) c = Read(source);
  if (c == kEndOfFile) runtime::RaiseError(runtime::ErrorCode::InputPastEndOfFile);

  std::string item;
  // A line feed does not end an item, and a carriage return directly after
  // it is dropped: a line ended LF CR stays one item.
  bool afterLineFeed = false;
  for (;; c = Read(source)) {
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

}  // namespace screen
