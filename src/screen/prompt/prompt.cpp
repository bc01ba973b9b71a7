// The prompted line input: the prompt as given, one edited line, and exactly
// one string item taken from it; anything else asks again.
#include "screen/prompt/prompt.h"

#include "screen/prompt/line_editor.h"
#include "screen/text/text.h"

namespace screen {
namespace {

constexpr std::string_view kRejectedLine = "Redo from start";
constexpr char kQuote = '"';
constexpr char kItemSeparator = ',';

bool IsLeadingSpace(char byte) { return byte == ' ' || byte == '\t' || byte == '\n'; }

std::size_t SkipLeadingSpace(std::string_view line, std::size_t at) {
  while (at < line.size() && IsLeadingSpace(line[at])) ++at;
  return at;
}

}  // namespace

// An empty line is a valid, empty item, so Enter alone is accepted and does not ask again.
std::optional<std::string> TakeItem(std::string_view line) {
  std::size_t at = SkipLeadingSpace(line, 0);
  if (at < line.size() && line[at] == kQuote) {
    const std::size_t close = line.find(kQuote, at + 1);
    // Without a closing quote the item runs to the end of the line, commas and trailing blanks
    // included.
    if (close == std::string_view::npos) return std::string(line.substr(at + 1));
    std::string item(line.substr(at + 1, close - at - 1));
    // Only leading-space bytes may follow the closing quote: "a,b" in quotes gives a,b, but a
    // further letter or comma rejects the line.
    if (SkipLeadingSpace(line, close + 1) != line.size()) return std::nullopt;
    return item;
  }
  // Unquoted text loses blanks at both ends, but tabs only at the front; a quote further in is
  // kept as text.
  std::string_view item = line.substr(at);
  if (item.find(kItemSeparator) != std::string_view::npos) return std::nullopt;  // a second item
  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  return std::string(item);
}

std::string PromptLine(std::string_view prompt) {
  for (;;) {
    WriteString(prompt);
    const std::string line = LineEditor();
    NewLine();
    // Holds for an empty string too, because the test asks whether there is an item, not whether
    // it has bytes.
    if (std::optional<std::string> item = TakeItem(line)) return *item;
    NewLine();
    WriteString(kRejectedLine);
    NewLine();
  }
}

}  // namespace screen
