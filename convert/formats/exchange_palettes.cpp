/*
 * Turns a 16-colour palette into the text of one of three palette formats and reads such text back
 * into colours. Reading splits the text into numbered, trimmed lines, tells the format from the
 * first of them and hands all the lines to that format's reader. A line that cannot be read throws
 * a Refusal, which ParseExchangePalette turns into a reason for its caller. The lines are views
 * into the caller's text, while the colours handed back are values of their own. No state is kept
 * between calls.
 */
#include "exchange_palettes.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "messages.h"

namespace convert {
namespace {

constexpr std::string_view kGimpMagic = "GIMP Palette";
constexpr std::string_view kGimpNameKey = "Name:";
constexpr std::string_view kGimpColumnsKey = "Columns:";
constexpr char kGimpComment = '#';
constexpr int kGimpColumns = 16;

constexpr std::string_view kJascMagic = "JASC-PAL";
constexpr std::string_view kJascVersion = "0100";

constexpr std::size_t kHexDigits = 6;
// The UTF-8 byte order mark. Left in place it would be part of the first line, which would then
// equal neither magic and be no hex colour.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr int kLargestGun = 255;
// Enough of a text to find its first filled line, whatever blank lines lead.
constexpr std::size_t kLongestFirstLines = 1 << 20;

// The text is a view into the text being read, so a Line must not outlive it.
struct Line {
  int number;             // from 1
  std::string_view text;  // without its line end and the blanks around it
};

// Counting the carriage return as a blank lets files with CR LF line ends read like those with LF
// alone.
std::string_view Trim(std::string_view text) {
  const std::string_view blanks = " \t\r";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Blank lines stay in the list, both to keep the numbers in refusals true and because the JASC
// reader finds its version and count by position. A line end that closes the text adds no further
// line: "a\nb\n" gives two.
std::vector<Line> Lines(std::string_view text) {
  if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  std::vector<Line> lines;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back({++number, Trim(text.substr(0, end))});
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

// Being marked noreturn, it lets callers go on after a failed test as if the value were good.
[[noreturn]] void BadLine(const Line& line, const std::string& what) {
  throw Refusal{"line " + std::to_string(line.number) + ": " + what};
}

// Reads a whole number at the start of the text and moves past it and the
// blanks after it.
bool TakeNumber(std::string_view& text, int& value) {
  // A minus sign is accepted here, so callers must test the range themselves. A number too large
  // for an int fails as a missing one does.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  // A number must end at a blank or at the end of the text, so "12a" and "12,5" fail instead of
  // reading as 12.
  if (!text.empty() && text.front() != ' ' && text.front() != '\t') return false;
  text = Trim(text);
  return true;
}

// "R G B", each 0..255; `extra` tells whether more may follow (a name).
screen::Rgb ColourLine(const Line& line, bool extra) {
  // Each TakeNumber moves `rest` past one number. From "170 85 0 Brown" the guns are 170, 85 and
  // 0, and "Brown" is left, which passes only where `extra` allows it.
  std::string_view rest = line.text;
  int guns[3] = {};
  for (int& gun : guns)
    if (!TakeNumber(rest, gun) || gun < 0 || gun > kLargestGun)
      BadLine(line, "expected a colour of three numbers 0..255, not " + Quoted(line.text));
  if (!extra && !rest.empty()) BadLine(line, "expected a colour of three numbers 0..255, not " + Quoted(line.text));
  return {static_cast<std::uint8_t>(guns[0]), static_cast<std::uint8_t>(guns[1]), static_cast<std::uint8_t>(guns[2])};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes six digits of either case, with or without a leading '#': "#AA5500" gives 170, 85, 0, the
// first from 10 * 16 + 10. On failure `colour` is left as it was.
bool HexColour(std::string_view text, screen::Rgb& colour) {
  if (text.starts_with('#')) text.remove_prefix(1);
  if (text.size() != kHexDigits) return false;
  std::uint8_t guns[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    guns[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  colour = {guns[0], guns[1], guns[2]};
  return true;
}

std::vector<screen::Rgb> GimpColours(const std::vector<Line>& lines) {
  std::vector<screen::Rgb> colours;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const Line& line = lines[i];
    // These lines are skipped wherever they stand, not just in the head; whatever else is there
    // must be a colour.
    if (line.text.empty() || line.text.front() == kGimpComment || line.text.starts_with(kGimpNameKey) ||
        line.text.starts_with(kGimpColumnsKey))
      continue;
    colours.push_back(ColourLine(line, true));
  }
  return colours;
}

// The layout goes by position: magic, version, count, then the colours.
std::vector<screen::Rgb> JascColours(const std::vector<Line>& lines) {
  if (lines.size() < 3) throw Refusal{"a JASC palette without its version and colour count"};
  if (lines[1].text != kJascVersion) BadLine(lines[1], "expected the version 0100");
  std::string_view countText = lines[2].text;
  int count = 0;
  if (!TakeNumber(countText, count) || !countText.empty() || count < 0)
    BadLine(lines[2], "expected the number of colours");
  std::vector<screen::Rgb> colours;
  std::size_t i = 3;
  // A blank line among the counted colours is refused by ColourLine; after them it is allowed. The
  // list grows line by line, so a huge count reserves nothing and ends in the refusal below.
  for (; i < lines.size() && static_cast<int>(colours.size()) < count; ++i)
    colours.push_back(ColourLine(lines[i], false));
  if (static_cast<int>(colours.size()) < count)
    throw Refusal{"the JASC palette names " + std::to_string(count) + " colours but holds " +
                  std::to_string(colours.size())};
  for (; i < lines.size(); ++i)
    if (!lines[i].text.empty()) BadLine(lines[i], "more colours than the " + std::to_string(count) + " named");
  return colours;
}

std::vector<screen::Rgb> HexColours(const std::vector<Line>& lines) {
  std::vector<screen::Rgb> colours;
  for (const Line& line : lines) {
    // Blank lines are the only ones passed over. A '#' opens a colour here, not a comment.
    if (line.text.empty()) continue;
    screen::Rgb colour{};
    if (!HexColour(line.text, colour)) BadLine(line, "expected a colour RRGGBB, not " + Quoted(line.text));
    colours.push_back(colour);
  }
  return colours;
}

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `extension` must be given in lower case with its dot, since only the name's letters are lowered.
bool HasExtension(std::string_view name, std::string_view extension) {
  if (name.size() <= extension.size()) return false;
  std::string_view tail = name.substr(name.size() - extension.size());
  for (std::size_t i = 0; i < extension.size(); ++i)
    if (LowerCase(tail[i]) != extension[i]) return false;
  // A name that is nothing but the extension has no format, so "palettes/.gpl" is turned down as
  // ".gpl" is by the length test.
  return name[name.size() - extension.size() - 1] != '/';
}

// A palette name stays on its line.
std::string OneLine(std::string_view name) {
  // A line break in the name would start a new line, which the reader would take for a colour. The
  // cast keeps bytes of 0x80 and above, as in UTF-8 letters, from counting as negative and being
  // replaced.
  std::string line(name);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < ' ') c = '?';
  return line;
}

}  // namespace

// `format` is written only when the answer is true.
bool FormatOfName(std::string_view name, ExchangeFormat& format) {
  if (HasExtension(name, ".gpl"))
    format = ExchangeFormat::Gimp;
  else if (HasExtension(name, ".pal"))
    format = ExchangeFormat::Jasc;
  else if (HasExtension(name, ".hex"))
    format = ExchangeFormat::Hex;
  else
    return false;
  return true;
}

std::string_view FormatName(ExchangeFormat format) {
  switch (format) {
    case ExchangeFormat::Gimp: return "GIMP palette";
    case ExchangeFormat::Jasc: return "JASC palette";
    case ExchangeFormat::Hex: return "hex list";
  }
  return "";
}

// Only the GIMP format carries the name. The longest line, "255 255 255", a tab, "Attribute 15"
// and the line end, is 25 characters, well within the buffer of 64.
std::string ExchangePaletteText(ExchangeFormat format, const std::array<screen::Rgb, 16>& colours,
                                std::string_view name) {
  std::string text;
  char line[64];
  switch (format) {
    case ExchangeFormat::Gimp:
      text = std::string(kGimpMagic) + "\n" + std::string(kGimpNameKey) + " " + OneLine(name) + "\n" +
             std::string(kGimpColumnsKey) + " " + std::to_string(kGimpColumns) + "\n#\n";
      for (std::size_t a = 0; a < colours.size(); ++a) {
        std::snprintf(line, sizeof line, "%3d %3d %3d\tAttribute %zu\n", colours[a].r, colours[a].g, colours[a].b, a);
        text += line;
      }
      break;
    case ExchangeFormat::Jasc:
      // The format's own line ends are CR LF.
      text = std::string(kJascMagic) + "\r\n" + std::string(kJascVersion) + "\r\n" + std::to_string(colours.size()) +
             "\r\n";
      for (const screen::Rgb& c : colours) {
        std::snprintf(line, sizeof line, "%d %d %d\r\n", c.r, c.g, c.b);
        text += line;
      }
      break;
    case ExchangeFormat::Hex:
      for (const screen::Rgb& c : colours) {
        std::snprintf(line, sizeof line, "%02x%02x%02x\n", c.r, c.g, c.b);
        text += line;
      }
      break;
  }
  return text;
}

namespace {

std::string_view FirstFilledLine(const std::vector<Line>& lines) {
  for (const Line& line : lines)
    if (!line.text.empty()) return line.text;
  return {};
}

}  // namespace

bool LooksLikeExchangePalette(std::string_view text) {
  // Only the start of the text is split, so that asking about a large file of another kind stays
  // cheap.
  const std::vector<Line> lines = Lines(text.substr(0, std::min(text.size(), kLongestFirstLines)));
  const std::string_view first = lines.empty() ? std::string_view{} : lines.front().text;
  screen::Rgb ignored{};
  // A magic must be on the very first line, while a hex list may begin with blank lines. Parse
  // decides by the same tests, so a change to one belongs in both.
  return first == kGimpMagic || first == kJascMagic || HexColour(FirstFilledLine(lines), ignored);
}

namespace {

ExchangePalette Parse(std::string_view text) {
  const std::vector<Line> lines = Lines(text);
  ExchangePalette palette;
  const std::string_view first = lines.empty() ? std::string_view{} : lines.front().text;
  screen::Rgb ignored{};
  if (first == kGimpMagic) {
    palette.format = ExchangeFormat::Gimp;
    palette.colours = GimpColours(lines);
  } else if (first == kJascMagic) {
    palette.format = ExchangeFormat::Jasc;
    palette.colours = JascColours(lines);
  } else {
    // Testing the first filled line here separates two refusals: a text of another kind, or an
    // empty one, is called none of the three formats, while a bad line after a good colour is
    // named by its number.
    if (!HexColour(FirstFilledLine(lines), ignored))
      throw Refusal{"not a GIMP palette, a JASC palette or a hex list: it begins with none of \"" +
                    std::string(kGimpMagic) + "\", \"" + std::string(kJascMagic) + "\" or a colour RRGGBB"};
    palette.format = ExchangeFormat::Hex;
    palette.colours = HexColours(lines);
  }
  return palette;
}

}  // namespace

Decoded<ExchangePalette> ParseExchangePalette(std::string_view text) {
  return Refusable([&] { return Parse(text); });
}

}  // namespace convert
