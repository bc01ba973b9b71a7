/*
 * Turns the text of a replay script into commands and settings, refusing a bad line with a message
 * that quotes it. CheckScript runs the whole text through ParseLine first and keeps only the
 * settings; ReadLine later takes the same text through ParseLine again, one line a call, and keeps
 * only the commands. ParseLine splits a line into words, picks the branch for its verb and fills
 * the caller's LineCommands through a LineParse. Lines starting with # go to ParseNote, which
 * yields a command only for a well-formed recorder's note.
 */
#include "script.h"

#include <climits>
#include <sstream>

#include "base64.h"
#include "places.h"
#include "runtime/whole_numbers.h"
#include "word_match.h"

namespace host::replay {
namespace {

constexpr std::size_t kMostWords = 8;  // no command takes more

// The line's words, split at blanks; at most kMostWords, the last one
// holding the rest of the line when there are more.
struct Words {
  // Views into the line given to SplitWords, so they are good only as long as that text is.
  std::array<std::string_view, kMostWords> word;
  std::size_t count = 0;
  // Needs first <= count <= kMostWords. The count of 9 that marks an overlong line would reach
  // past the array, so callers rule it out first.
  std::span<const std::string_view> From(std::size_t first) const {
    return std::span(word).subspan(first, count - first);
  }
};

// Blanks are spaces and tabs, and a run of them separates only once. An overlong line gets a count
// of 9 although 8 words are stored, so count must not be used as an index before it is checked.
Words SplitWords(std::string_view line) {
  Words words;
  std::size_t i = 0;
  while (i < line.size() && words.count < kMostWords) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.word[words.count++] = line.substr(start, i - start);
  }
  if (i < line.size()) words.count = kMostWords + 1;  // too many: refused by every command
  return words;
}

// Leaves value as it was when the word is not a number in the range of int.
bool ToInt(std::string_view word, int& value) {
  const std::optional<int> number = runtime::ReadWholeNumber(word, INT_MIN, INT_MAX);
  if (number) value = *number;
  return number.has_value();
}

// A SHA-256 sum is 32 bytes, hence 64 digits. Both cases are accepted here, and LowerSum then
// brings them to one.
bool IsSum(std::string_view word) {
  if (word.size() != 64) return false;
  for (char c : word)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// FinishHex writes lower-case digits, so sums from a script are stored in that same form.
std::string LowerSum(std::string_view word) {
  std::string sum(word);
  for (char& c : sum)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return sum;
}

[[noreturn]] void Refuse(int lineNumber, std::string_view line, std::string_view why) {
  std::ostringstream message;
  message << "script line " << lineNumber << ": " << why << ": " << line;
  throw ScriptFault(kRefused, message.str());
}

// What the branches of ParseLine share while one line is read. It holds a reference to the
// caller's LineCommands, so commands land there directly. Refuse throws, so code after a failed
// test can rely on the test having passed.
struct LineParse {
  std::string_view line;  // as written, for the messages
  int lineNumber;
  LineCommands& out;

  // The count is not tested against the array's five places: a new command that expands to more
  // than `click` does needs a larger array in LineCommands. The slot is cleared first because
  // callers reuse one LineCommands for many lines, and an old text or sum would otherwise remain.
  Command& Add(CommandKind kind) {
    Command& command = out.commands[static_cast<std::size_t>(out.count++)];
    command = Command{};
    command.kind = kind;
    return command;
  }
  [[noreturn]] void Refuse(std::string_view why) const { replay::Refuse(lineNumber, line, why); }
  void NoArgument(const Words& words) const {
    if (words.count != 1) Refuse("takes no argument");
  }
  // Reads the words after the verb as a point and adds a Move there. The count is tested before
  // From is called, since an overlong line would give a span past the array.
  void AddPoint(const Words& words) {
    if (words.count > kMostWords) Refuse("expected nothing after the point");
    Point point;
    std::size_t used = 0;
    std::string why;
    if (!PlaceFromWords(words.From(1), point, used, why)) Refuse(why);
    // The verb and the words the point took must make up the whole line: with 2 words used, count
    // must be 3, and a fourth word is refused.
    if (1 + used != words.count) Refuse("expected nothing after the point");
    Command& move = Add(CommandKind::Move);
    move.x = point.x;
    move.y = point.y;
  }
  void AddAll(std::initializer_list<CommandKind> kinds) {
    for (CommandKind kind : kinds) Add(kind);
  }
};

// Serves only the suggestions for an unknown command. ParseLine compares verbs on its own, so a
// new command has to be added in both places.
const std::vector<std::string>& Verbs() {
  static const std::vector<std::string> verbs = {
      "nomouse", "console", "open-image", "open-palette", "open-recovered-image", "open-recovered-palette", "move", "down", "up", "rdown", "rup", "pass", "click", "press", "release",
      "key", "type", "undo", "redo", "dump", "screenshot", "expect-file", "expect-screen", "create-file", "delete-file"};
  return verbs;
}

// The recorder's notes, which only --check reads: "# file NAME, N bytes,
// sha256 SUM" (a file at the start; a long name's ends with ", drive C:
// shows it as ALIAS"), "# saved NAME, N bytes, sha256 SUM" and "# screen at
// the end: sha256 SUM".
constexpr std::string_view kSavedNote = "# saved ";
constexpr std::string_view kScreenNote = "# screen at the end: sha256 ";
constexpr std::string_view kStartNote = "# file ";

// A line that does not have the exact shape of a note stays a plain comment and is not refused.
// The fields are searched from the right, so a file name may itself contain commas: in "# file a,
// b.pcx, 12 bytes, sha256 SUM" the name comes out as "a, b.pcx".
void ParseNote(std::string_view line, LineParse& parse) {
  if (line.starts_with(kScreenNote) && IsSum(line.substr(kScreenNote.size()))) {
    parse.Add(CommandKind::ScreenNote).sum = LowerSum(line.substr(kScreenNote.size()));
    return;
  }
  const bool saved = line.starts_with(kSavedNote);
  if (!saved && !line.starts_with(kStartNote)) return;
  const std::size_t nameAt = saved ? kSavedNote.size() : kStartNote.size();
  std::string_view alias;
  // The alias is cut off first, because the sum has to be the last thing on the line for IsSum to
  // accept it.
  if (std::size_t aliasAt = line.rfind(kAliasNote); !saved && aliasAt != std::string_view::npos) {
    alias = line.substr(aliasAt + kAliasNote.size());
    line = line.substr(0, aliasAt);
  }
  std::size_t sumAt = line.rfind(", sha256 ");
  // Starting one before the sum's comma finds the comma in front of the size. The size itself is
  // neither checked nor kept.
  std::size_t sizeAt = sumAt == std::string_view::npos ? sumAt : line.rfind(", ", sumAt - 1);
  // sizeAt equal to nameAt would mean an empty name. The 9 is the length of ", sha256 ".
  if (sizeAt == std::string_view::npos || sizeAt <= nameAt || !IsSum(line.substr(sumAt + 9))) return;
  Command& note = parse.Add(saved ? CommandKind::SavedNote : CommandKind::StartNote);
  note.text = line.substr(nameAt, sizeAt - nameAt);
  note.sum = LowerSum(line.substr(sumAt + 9));
  note.alias = alias;
}

// An `open-` line: the start file it names, the rest of the line after one
// blank as `type` takes it. The editor opens names on drive C: or host paths,
// never some of each, and each file once.
void ParseStartFile(std::string_view rest, std::string_view verb, bool afterCommand, ScriptSettings& settings,
                    const LineParse& parse) {
  if (afterCommand) parse.Refuse(std::string(verb) + " must come before every command");
  // "open-recovered" has 14 letters; for the shorter verbs substr stops at their end and the
  // comparison fails. The last five letters tell image from palette, which relies on the caller
  // passing only the four `open-` verbs.
  const bool recovered = SameIgnoringCase(verb.substr(0, 14), "open-recovered");
  const bool image = SameIgnoringCase(verb.substr(verb.size() - 5), "image");
  // Cut from the line and not taken from the words, so blanks inside the name survive.
  std::string_view name = rest.size() > verb.size() + 1 ? rest.substr(verb.size() + 1) : std::string_view{};
  if (name.empty()) parse.Refuse("expected a file name");
  editor::StartFiles& start = settings.start;
  std::string& slot = image ? start.image : start.palette;
  if (!slot.empty()) parse.Refuse(std::string("the ") + (image ? "image" : "palette") + " is already opened at start");
  // hostPaths says something only once a file has been named, so the two kinds are compared only
  // when the other slot is filled.
  const bool other = !(image ? start.palette : start.image).empty();
  if (other && start.hostPaths != recovered)
    parse.Refuse("names on drive C: and recovered paths cannot be opened together");
  slot = name;
  start.hostPaths = recovered;
}

}  // namespace

void ParseLine(std::string_view line, int lineNumber, bool afterCommand, ScriptSettings& settings,
               LineCommands& out) {
  // Done before any return, so a blank line, a comment or a settings line leaves no commands of
  // the line before.
  out.count = 0;
  // Lines are cut at the line feed only. Without this, a script with CR LF line ends would put the
  // carriage return into the text of `type`.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  LineParse parse{line, lineNumber, out};
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return;
  if (line[first] == '#') {
    ParseNote(line.substr(first), parse);
    return;
  }
  const std::string_view rest = line.substr(first);
  const Words words = SplitWords(rest);
  // The line has a non-blank character at this point, so there is a first word.
  const std::string_view verb = words.word[0];
  auto is = [verb](std::string_view name) { return SameIgnoringCase(verb, name); };
  if (is("nomouse") || is("console")) {
    if (afterCommand || words.count != 1) Refuse(lineNumber, line, std::string(verb) + " must come before every command");
    (is("nomouse") ? settings.noMouse : settings.console) = true;
  } else if (is("open-image") || is("open-palette") || is("open-recovered-image") || is("open-recovered-palette")) {
    ParseStartFile(rest, verb, afterCommand, settings, parse);
  } else if (is("move")) {
    parse.AddPoint(words);
  } else if (is("down")) {
    parse.NoArgument(words);
    parse.Add(CommandKind::Down);
  } else if (is("up")) {
    parse.NoArgument(words);
    parse.Add(CommandKind::Up);
  } else if (is("rdown")) {
    parse.NoArgument(words);
    parse.Add(CommandKind::RightDown);
  } else if (is("rup")) {
    parse.NoArgument(words);
    parse.Add(CommandKind::RightUp);
  } else if (is("pass")) {
    int passes = 1;
    // `pass` alone keeps the 1 set above, `pass 0` is accepted and a negative number is refused.
    // The count is tested first, so word[1] is read only when it was filled.
    if (words.count > 2 || (words.count == 2 && (!ToInt(words.word[1], passes) || passes < 0)))
      parse.Refuse("expected pass or pass N with N a whole number");
    parse.Add(CommandKind::Pass).passes = passes;
  } else if (is("click")) {
    parse.AddPoint(words);
    // With the Move this makes five commands. The Pass after each change of the button separates
    // the press from the release.
    parse.AddAll({CommandKind::Down, CommandKind::Pass, CommandKind::Up, CommandKind::Pass});
  } else if (is("press")) {
    parse.AddPoint(words);
    parse.AddAll({CommandKind::Down, CommandKind::Pass});
  } else if (is("release")) {
    parse.NoArgument(words);
    parse.AddAll({CommandKind::Up, CommandKind::Pass});
  } else if (is("key")) {
    // Taken from the line, since a key name such as "Char 130" holds a blank.
    std::string_view name = rest.substr(verb.size());
    std::size_t start = name.find_first_not_of(" \t");
    name = start == std::string_view::npos ? std::string_view{} : name.substr(start);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);  // blanks a text editor left
    Key key;
    if (name.empty()) parse.Refuse("expected a key name");
    if (!KeyFromName(name, key)) parse.Refuse("not a key name" + DidYouMean(NearestKeyNames(name)));
    parse.Add(CommandKind::Key).key = key;
  } else if (is("undo") || is("redo")) {
    if (words.count != 1) parse.Refuse("expected " + std::string(verb) + " alone");
    parse.Add(is("undo") ? CommandKind::Undo : CommandKind::Redo);
  } else if (is("type")) {
    // The text is the rest of the line after one blank, blanks included.
    parse.Add(CommandKind::Type).text = rest.size() > verb.size() + 1 ? rest.substr(verb.size() + 1) : "";
  } else if (is("dump") || is("screenshot")) {
    if (words.count != 2) parse.Refuse("expected one file name");
    parse.Add(is("dump") ? CommandKind::Dump : CommandKind::Screenshot).text = words.word[1];
  } else if (is("expect-file")) {
    if (words.count != 3 || !IsSum(words.word[2])) parse.Refuse("expected a file name and its SHA-256 sum (64 hex digits)");
    Command& expect = parse.Add(CommandKind::ExpectFile);
    expect.text = words.word[1];
    expect.sum = LowerSum(words.word[2]);
  } else if (is("create-file")) {
    if (words.count != 2 && words.count != 3) parse.Refuse("expected a file name and its bytes in base64");
    // With two words the empty text is decoded, which is how a line stands for an empty file.
    std::optional<std::string> bytes = DecodeBase64(words.count == 3 ? words.word[2] : std::string_view{});
    if (!bytes) parse.Refuse("the file's bytes are not base64");
    Command& create = parse.Add(CommandKind::CreateFile);
    create.text = words.word[1];
    create.bytes = std::move(*bytes);
  } else if (is("delete-file")) {
    if (words.count != 2) parse.Refuse("expected a file name");
    parse.Add(CommandKind::DeleteFile).text = words.word[1];
  } else if (is("expect-screen")) {
    if (words.count != 2 || !IsSum(words.word[1])) parse.Refuse("expected the screen's SHA-256 sum (64 hex digits)");
    parse.Add(CommandKind::ExpectScreen).sum = LowerSum(words.word[1]);
  } else {
    parse.Refuse("unknown command" + DidYouMean(NearestWords(verb, Verbs(), 3)));
  }
}

// Returns true for a blank or comment line too, with a count of 0, so a caller must not take that
// for the end. After a last line without a line feed the offset is one past the size: "up\nup" has
// 5 characters and the offset goes 0, 3, 6, hence the >= test.
bool ReadLine(ScriptReader& reader, LineCommands& out) {
  if (reader.offset >= reader.text.size()) return false;
  std::size_t end = reader.text.find('\n', reader.offset);
  if (end == std::string_view::npos) end = reader.text.size();
  std::string_view line = reader.text.substr(reader.offset, end - reader.offset);
  reader.offset = end + 1;
  ++reader.lineNumber;
  // New for each line. Settings kept from line to line would make a second `open-` line be judged
  // against the first again.
  ScriptSettings ignored;
  // Settings were taken by the check; here they are lines like comments.
  ParseLine(line, reader.lineNumber, false, ignored, out);
  return true;
}

// Cuts lines just as ReadLine does, so line numbers agree between check and run. The commands are
// parsed for their errors and their kinds, then overwritten by the next line.
ScriptSettings CheckScript(std::string_view text) {
  ScriptSettings settings;
  ScriptReader reader{text};
  LineCommands commands;
  bool afterCommand = false;
  while (reader.offset < text.size()) {
    std::size_t end = text.find('\n', reader.offset);
    if (end == std::string_view::npos) end = text.size();
    ParseLine(text.substr(reader.offset, end - reader.offset), ++reader.lineNumber, afterCommand, settings, commands);
    reader.offset = end + 1;
    // Updated after the line is parsed, so a line is judged only by those before it. Notes,
    // `create-file` and `delete-file` leave the flag alone, and settings may still follow them.
    for (int i = 0; i < commands.count; ++i)
      if (!MayComeFirst(commands.commands[static_cast<std::size_t>(i)].kind)) afterCommand = true;
  }
  return settings;
}

}  // namespace host::replay
