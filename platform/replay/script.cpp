#include "script.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "base64.h"
#include "places.h"
#include "quoted_names.h"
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

// One line on its way to its commands.
struct LineParse {
  std::string_view line;  // as written, for the messages
  int lineNumber;
  std::string_view rest;  // from the command word on
  const Words& words;
  bool afterCommand;
  ScriptSettings& settings;
  LineCommands& out;

  std::string_view Verb() const { return words.word[0]; }
  // What follows the command word and one blank, blanks included.
  std::string_view AfterVerb() const {
    return rest.size() > Verb().size() + 1 ? rest.substr(Verb().size() + 1) : std::string_view{};
  }
  Command& Add(CommandKind kind) {
    Command& command = out.commands[static_cast<std::size_t>(out.count++)];
    command = Command{};
    command.kind = kind;
    return command;
  }
  [[noreturn]] void Refuse(std::string_view why) const { replay::Refuse(lineNumber, line, why); }
};

// ---- How each command word reads its line ----

void AddPoint(LineParse& parse) {
  const Words& words = parse.words;
  if (words.count > kMostWords) parse.Refuse("expected nothing after the point");
  Point point;
  std::size_t used = 0;
  std::string why;
  if (!PlaceFromWords(words.From(1), point, used, why)) parse.Refuse(why);
  if (1 + used != words.count) parse.Refuse("expected nothing after the point");
  Command& move = parse.Add(CommandKind::Move);
  move.x = point.x;
  move.y = point.y;
}

// The file name after the command word, quoted or a word, and the words
// after it; an empty name when there is none.
struct NamedFile {
  std::string name;
  Words after;
};

NamedFile ReadNamedFile(const LineParse& parse) {
  std::string_view text = parse.rest.substr(parse.Verb().size());
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  NamedFile named;
  std::string why;
  if (!ReadScriptName(text, NamePlace::Word, named.name, why)) parse.Refuse(why);
  named.after = SplitWords(text);
  return named;
}

// `nomouse`, `console`: a setting, before every command.
template <bool ScriptSettings::*setting>
void ReadSetting(LineParse& parse) {
  if (parse.afterCommand || parse.words.count != 1)
    parse.Refuse(std::string(parse.Verb()) + " must come before every command");
  parse.settings.*setting = true;
}

// An `open-` line: the start file it names, the rest of the line after one
// blank as `type` takes it. The editor opens names on drive C: or host paths,
// never some of each, and each file once.
template <bool image, bool recovered>
void ReadStartFile(LineParse& parse) {
  if (parse.afterCommand) parse.Refuse(std::string(parse.Verb()) + " must come before every command");
  std::string_view rest = parse.AfterVerb();
  std::string name(rest), why;
  if (rest.starts_with('"') && !ReadScriptName(rest, NamePlace::RestOfLine, name, why)) parse.Refuse(why);
  if (name.empty()) parse.Refuse("expected a file name");
  editor::StartFiles& start = parse.settings.start;
  std::string& slot = image ? start.image : start.palette;
  if (!slot.empty()) parse.Refuse(std::string("the ") + (image ? "image" : "palette") + " is already opened at start");
  const bool other = !(image ? start.palette : start.image).empty();
  if (other && start.hostPaths != recovered)
    parse.Refuse("names on drive C: and recovered paths cannot be opened together");
  slot = name;
  start.hostPaths = recovered;
}

// `move P`, and the lines that are a move and more (`press`, `click`).
template <CommandKind... then>
void ReadPoint(LineParse& parse) {
  AddPoint(parse);
  (parse.Add(then), ...);
}

// A line of its command word alone.
template <CommandKind... kinds>
void ReadAlone(LineParse& parse) {
  if (parse.words.count != 1) parse.Refuse("takes no argument");
  (parse.Add(kinds), ...);
}

template <CommandKind kind>
void ReadHistoryStep(LineParse& parse) {
  if (parse.words.count != 1) parse.Refuse("expected " + std::string(parse.Verb()) + " alone");
  parse.Add(kind);
}

void ReadPass(LineParse& parse) {
  const Words& words = parse.words;
  int passes = 1;
  if (words.count > 2 || (words.count == 2 && (!ToInt(words.word[1], passes) || passes < 0)))
    parse.Refuse("expected pass or pass N with N a whole number");
  parse.Add(CommandKind::Pass).passes = passes;
}

void ReadKey(LineParse& parse) {
  std::string_view name = parse.rest.substr(parse.Verb().size());
  const std::size_t start = name.find_first_not_of(" \t");
  name = start == std::string_view::npos ? std::string_view{} : name.substr(start);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
    name.remove_suffix(1);  // blanks a text editor left
  Key key;
  if (name.empty()) parse.Refuse("expected a key name");
  if (!KeyFromName(name, key)) parse.Refuse("not a key name" + DidYouMean(NearestKeyNames(name)));
  parse.Add(CommandKind::Key).key = key;
}

// The text is the rest of the line after one blank, blanks included.
void ReadType(LineParse& parse) { parse.Add(CommandKind::Type).text = parse.AfterVerb(); }

// `dump FILE`, `screenshot FILE`.
template <CommandKind kind>
void ReadOutputFile(LineParse& parse) {
  NamedFile named = ReadNamedFile(parse);
  if (named.name.empty() || named.after.count != 0) parse.Refuse("expected one file name");
  parse.Add(kind).text = std::move(named.name);
}

void ReadExpectFile(LineParse& parse) {
  NamedFile named = ReadNamedFile(parse);
  if (named.name.empty() || named.after.count != 1 || !IsSum(named.after.word[0]))
    parse.Refuse("expected a file name and its SHA-256 sum (64 hex digits)");
  Command& expect = parse.Add(CommandKind::ExpectFile);
  expect.text = std::move(named.name);
  expect.sum = LowerSum(named.after.word[0]);
}

void ReadExpectScreen(LineParse& parse) {
  const Words& words = parse.words;
  if (words.count != 2 || !IsSum(words.word[1])) parse.Refuse("expected the screen's SHA-256 sum (64 hex digits)");
  parse.Add(CommandKind::ExpectScreen).sum = LowerSum(words.word[1]);
}

void ReadCreateFile(LineParse& parse) {
  NamedFile named = ReadNamedFile(parse);
  if (named.name.empty() || named.after.count > 1) parse.Refuse("expected a file name and its bytes in base64");
  std::optional<std::string> bytes = DecodeBase64(named.after.count == 1 ? named.after.word[0] : std::string_view{});
  if (!bytes) parse.Refuse("the file's bytes are not base64");
  Command& create = parse.Add(CommandKind::CreateFile);
  create.text = std::move(named.name);
  create.bytes = std::move(*bytes);
}

void ReadDeleteFile(LineParse& parse) {
  NamedFile named = ReadNamedFile(parse);
  if (named.name.empty() || named.after.count != 0) parse.Refuse("expected a file name");
  parse.Add(CommandKind::DeleteFile).text = std::move(named.name);
}

// Every command word of the language, and how it reads its line; in the
// order the nearest words are offered on a tie.
struct LineForm {
  std::string_view verb;
  void (*read)(LineParse&);
};

constexpr LineForm kLineForms[] = {
    {"nomouse", ReadSetting<&ScriptSettings::noMouse>},
    {"console", ReadSetting<&ScriptSettings::console>},
    {"open-image", ReadStartFile<true, false>},
    {"open-palette", ReadStartFile<false, false>},
    {"open-recovered-image", ReadStartFile<true, true>},
    {"open-recovered-palette", ReadStartFile<false, true>},
    {"move", ReadPoint<>},
    {"down", ReadAlone<CommandKind::Down>},
    {"up", ReadAlone<CommandKind::Up>},
    {"rdown", ReadAlone<CommandKind::RightDown>},
    {"rup", ReadAlone<CommandKind::RightUp>},
    {"pass", ReadPass},
    {"click", ReadPoint<CommandKind::Down, CommandKind::Pass, CommandKind::Up, CommandKind::Pass>},
    {"press", ReadPoint<CommandKind::Down, CommandKind::Pass>},
    {"release", ReadAlone<CommandKind::Up, CommandKind::Pass>},
    {"key", ReadKey},
    {"type", ReadType},
    {"undo", ReadHistoryStep<CommandKind::Undo>},
    {"redo", ReadHistoryStep<CommandKind::Redo>},
    {"dump", ReadOutputFile<CommandKind::Dump>},
    {"screenshot", ReadOutputFile<CommandKind::Screenshot>},
    {"expect-file", ReadExpectFile},
    {"expect-screen", ReadExpectScreen},
    {"create-file", ReadCreateFile},
    {"delete-file", ReadDeleteFile},
};

// ---- The recorder's notes, which only --check reads ----

// "# file NAME, N bytes, sha256 SUM" (a file at the start; a long name's ends
// with ", drive C: shows it as ALIAS"), "# saved NAME, N bytes, sha256 SUM"
// and "# screen at the end: sha256 SUM".
struct NoteForm {
  std::string_view opening;  // what the line begins with
  CommandKind kind;
};

constexpr NoteForm kNoteForms[] = {
    {"# file ", CommandKind::StartNote},
    {"# saved ", CommandKind::SavedNote},
    {"# screen at the end: sha256 ", CommandKind::ScreenNote},
};

constexpr std::string_view kSumNote = ", sha256 ";

// The end of a file note, ", N bytes, sha256 SUM" and in a start note the
// alias after it, found from the end of `text`: where its ", " begins, its
// sum and its alias. False when `text` does not end so.
bool SplitNoteEnd(std::string_view text, bool start, std::size_t& sizeAt, std::string_view& sum,
                  std::string_view& alias) {
  const std::size_t aliasAt = text.rfind(kAliasNote);
  if (start && aliasAt != std::string_view::npos) {
    alias = text.substr(aliasAt + kAliasNote.size());
    text = text.substr(0, aliasAt);
  }
  const std::size_t sumAt = text.rfind(kSumNote);
  if (sumAt == std::string_view::npos || sumAt == 0) return false;
  sizeAt = text.rfind(", ", sumAt - 1);
  sum = text.substr(sumAt + kSumNote.size());
  return sizeAt != std::string_view::npos && IsSum(sum);
}

// A file note's name and sum; a line unlike the note is a plain comment. A
// quoted name is read from the front, so that nothing it holds is taken for
// the note's end.
void ReadFileNote(std::string_view line, const NoteForm& form, LineParse& parse) {
  std::string_view text = line.substr(form.opening.size());
  const bool start = form.kind == CommandKind::StartNote;
  std::string name, why;
  std::size_t sizeAt = 0;
  std::string_view sum, alias;
  if (text.starts_with('"')) {
    if (!ReadScriptName(text, NamePlace::Note, name, why) || !SplitNoteEnd(text, start, sizeAt, sum, alias) ||
        sizeAt != 0)
      return;
  } else {
    if (!SplitNoteEnd(text, start, sizeAt, sum, alias) || sizeAt == 0) return;
    name = text.substr(0, sizeAt);
  }
  Command& note = parse.Add(form.kind);
  note.text = std::move(name);
  note.sum = LowerSum(sum);
  note.alias = alias;
}

void ReadNote(std::string_view line, LineParse& parse) {
  for (const NoteForm& form : kNoteForms) {
    if (!line.starts_with(form.opening)) continue;
    if (form.kind != CommandKind::ScreenNote) return ReadFileNote(line, form, parse);
    const std::string_view sum = line.substr(form.opening.size());
    if (IsSum(sum)) parse.Add(CommandKind::ScreenNote).sum = LowerSum(sum);
    return;
  }
}

int StartFilesNamed(const ScriptSettings& settings) {
  return (settings.start.image.empty() ? 0 : 1) + (settings.start.palette.empty() ? 0 : 1);
}

const LineForm* FormOf(std::string_view verb) {
  for (const LineForm& form : kLineForms)
    if (SameIgnoringCase(verb, form.verb)) return &form;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& Verbs() {
  static const std::vector<std::string> verbs = [] {
    std::vector<std::string> all;
    for (const LineForm& form : kLineForms) all.emplace_back(form.verb);
    return all;
  }();
  return verbs;
}

std::vector<std::string> NoteOpenings() {
  std::vector<std::string> openings;
  for (const NoteForm& form : kNoteForms) openings.emplace_back(form.opening.substr(0, form.opening.size() - 1));
  return openings;
}

void ParseLine(std::string_view line, int lineNumber, bool afterCommand, ScriptSettings& settings, LineCommands& out) {
  out.count = 0;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return;
  const std::string_view rest = line.substr(first);
  const bool comment = rest[0] == '#';
  const Words words = comment ? Words{} : SplitWords(rest);
  LineParse parse{line, lineNumber, rest, words, afterCommand, settings, out};
  if (comment) return ReadNote(rest, parse);
  const LineForm* form = FormOf(parse.Verb());
  if (form == nullptr) parse.Refuse("unknown command" + DidYouMean(NearestWords(parse.Verb(), Verbs(), 3)));
  form->read(parse);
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

ScriptSettings CheckScript(std::string_view text) {
  ScriptSettings settings;
  ScriptReader reader{text};
  LineCommands commands;
  bool afterCommand = false;
  while (reader.offset < text.size()) {
    std::size_t end = text.find('\n', reader.offset);
    if (end == std::string_view::npos) end = text.size();
    const int opened = StartFilesNamed(settings);
    ParseLine(text.substr(reader.offset, end - reader.offset), ++reader.lineNumber, afterCommand, settings, commands);
    bool namesPath = StartFilesNamed(settings) != opened;  // an `open-` line
    for (int i = 0; i < commands.count; ++i) {
      const CommandKind kind = commands.commands[static_cast<std::size_t>(i)].kind;
      if (!MayComeFirst(kind)) afterCommand = true;
      namesPath = namesPath || NamesPath(kind);
    }
    if (namesPath) settings.pathLines.push_back(reader.offset);
    reader.offset = end + 1;
  }
  return settings;
}

}  // namespace host::replay
