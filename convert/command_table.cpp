/*
 * Turns the words of a command line into settings and work by means of two constant tables, one of
 * options and one of commands. An option's entry carries a function that reads its text and writes
 * the result into Options; a command's entry lists the options it takes and the function that does
 * its job. The parser picks the command and applies options one by one, so a value that cannot be
 * read throws a UsageFault there, before RunCommand is reached. RunCommand then passes the file
 * names and the filled Options to the chosen command's function.
 */
#include "command_table.h"

#include <algorithm>

#include "convert_host.h"
#include "formats/messages.h"
#include "runtime/whole_numbers.h"

namespace convert {
namespace {

constexpr int kLargestColumns = 64;

// Both bounds are allowed values. The option's name serves the message alone, so callers may pass
// a phrase such as "--crop's X" to say which part was refused.
int WholeNumber(const std::string& option, const std::string& text, int least, int most) {
  const std::optional<int> value = runtime::ReadWholeNumber(text, least, most);
  if (!value)
    throw UsageFault{option + " must be a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
                     ", not " + Quoted(text)};
  return *value;
}

// Empty items are kept for the caller to judge: "16,20" gives "16" and "20", "16," gives "16" and
// an empty string, and an empty text gives one empty item. The result therefore has at least one
// element.
std::vector<std::string> CommaList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return items;
    // At most the text's length, when the comma comes last; find and substr both accept that
    // position, and the next round adds the empty last item.
    start = comma + 1;
  }
}

// X,Y, each a whole number from 0 to `most`; `option` names it in a refusal.
std::pair<int, int> Point(const std::string& option, const std::string& text, int most) {
  const std::vector<std::string> xy = CommaList(text);
  // The count is checked before xy[0] and xy[1] are read. "3" and "3,4,5" stop here, while "3,"
  // has two items and is left to WholeNumber.
  if (xy.size() != 2) throw UsageFault{option + " takes X,Y, not " + Quoted(text)};
  // A braced list is evaluated from left to right, so when both numbers are bad the message is
  // about X.
  return {WholeNumber(option + "'s X", xy[0], 0, most), WholeNumber(option + "'s Y", xy[1], 0, most)};
}

// One of the words; `index` gets its place among them.
std::size_t Choice(const std::string& option, const std::string& text, const std::vector<std::string>& words) {
  const auto found = std::find(words.begin(), words.end(), text);
  if (found != words.end()) return static_cast<std::size_t>(found - words.begin());
  std::string list;
  // Joins the words for the message: none, ordered and diffusion become "none, ordered or
  // diffusion".
  for (std::size_t i = 0; i < words.size(); ++i)
    list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  throw UsageFault{option + " takes " + list + ", not " + Quoted(text)};
}

// Keeps the sizes in the order given. One bad or repeated size refuses the whole list.
std::vector<int> Sizes(const std::string& text) {
  std::vector<int> sizes;
  for (const std::string& size : CommaList(text)) {
    const int side = WholeNumber("--sizes", size, 1, kLargestIconSide);
    // Compares the numbers read, not their spelling; "16,20,16" is refused at its third item.
    if (std::find(sizes.begin(), sizes.end(), side) != sizes.end())
      throw UsageFault{"--sizes names " + size + " twice"};
    sizes.push_back(side);
  }
  return sizes;
}

using O = Options;
using V = const std::string&;

// The second column is more than help text: the parser takes an option as a flag when it is empty
// and demands a value otherwise. Options that write the same field, such as --keep-indices and
// --match-colours, rely on the parser's rules to keep them apart, or the later one would win. The
// limit for --crop leaves room for a full image inside the largest picture; the size of the actual
// picture is not known at this point.
const std::vector<OptionEntry> kOptions = {
    {"--palette", "P", [](O& o, V v) { o.palette = v; }},
    {"--first", "N", [](O& o, V v) { o.choice.first = WholeNumber("--first", v, 1, screen::kAttributeCount); }},
    {"--reduce", "", [](O& o, V) { o.choice.reduce = true; }},
    {"--order", "file|nearest-default",
     [](O& o, V v) {
       // Choice gives 0 for "file" and 1 for "nearest-default", so the order of the words decides
       // the flag.
       o.choice.nearestDefault = Choice("--order", v, {"file", "nearest-default"}) == 1;
     }},
    {"--scale", "N", [](O& o, V v) { o.scale = WholeNumber("--scale", v, 1, kLargestScale); }},
    {"--size", "N", [](O& o, V v) { o.iconSide = WholeNumber("--size", v, 1, kLargestIconSide); }},
    {"--sizes", "16,20,...", [](O& o, V v) { o.icon.sizes = Sizes(v); }},
    {"--fit", "", [](O& o, V) { o.icon.fit = true; }},
    {"--crop", "X,Y", [](O& o, V v) { o.crop = Point("--crop", v, kLargestPictureSide - kImageSide); }},
    {"--transparent", "A",
     [](O& o, V v) { o.transparent = WholeNumber("--transparent", v, 0, screen::kAttributeCount - 1); }},
    {"--keep-indices", "", [](O& o, V) { o.rule = IndexRule::KeepIndices; }},
    {"--match-colours", "", [](O& o, V) { o.rule = IndexRule::MatchColours; }},
    {"--exact", "", [](O& o, V) { o.exact = true; }},
    {"--dither", "none|ordered|diffusion",
     [](O& o, V v) {
       // Must stand in the same order as the words given to Choice below, whose result is the
       // index here.
       static constexpr Dither kDithers[] = {Dither::None, Dither::Ordered, Dither::Diffusion};
       o.dither = kDithers[Choice("--dither", v, {"none", "ordered", "diffusion"})];
     }},
    {"--palette-from-picture", "", [](O& o, V) { o.choosePalette = true; }},
    {"--free-outline", "", [](O& o, V) { o.freeOutline = true; }},
    {"--palette-out", "F", [](O& o, V v) { o.paletteOut = v; }},
    {"--hotspot", "X,Y",
     [](O& o, V v) { std::tie(o.icon.hotspotX, o.icon.hotspotY) = Point("--hotspot", v, kImageSide - 1); }},
    {"--format", "gpl|pal|hex",
     [](O& o, V v) {
       // The two lists must stay alike, since the place found in one picks the word from the
       // other.
       o.format = std::vector<std::string>{"gpl", "pal", "hex"}[Choice("--format", v, {"gpl", "pal", "hex"})];
     }},
    {"--columns", "N", [](O& o, V v) { o.columns = WholeNumber("--columns", v, 1, kLargestColumns); }},
    {"--labels", "", [](O& o, V) { o.labels = true; }},
    {"--out-dir", "DIR", [](O& o, V v) { o.outDir = v; }},
    {"--quiet", "", [](O& o, V) { o.quiet = true; }},
    {"--cache", "", [](O& o, V) { o.cache = true; }},
};

// The options of the commands that make an image of a picture, and more.
std::vector<std::string_view> PictureImport(std::initializer_list<std::string_view> more) {
  // The views point at string literals, which last as long as the program; names passed in `more`
  // must last as long, because only the views are copied.
  std::vector<std::string_view> options = {
      "--palette", "--first",  "--reduce", "--scale", "--transparent",          "--keep-indices", "--match-colours",
      "--exact",   "--dither", "--fit",    "--crop",  "--palette-from-picture", "--free-outline", "--palette-out"};
  options.insert(options.end(), more);
  return options;
}

// An option must be named here and have an entry in kOptions; with either missing it is refused as
// unknown. Each command sets `convert` or `gather`, and RunCommand chooses between them by testing
// `gather`.
const std::vector<CommandEntry> kCommands = {
    {.name = "to-png",
     .input = "IMAGE",
     .output = "OUT.png",
     .batch = true,
     .options = {"--palette", "--first", "--reduce", "--scale", "--size", "--fit", "--transparent", "--cache",
                 "--out-dir", "--quiet"},
     .extensions = {".png"},
     .batchExtension = ".png",
     .convert = ToPng},
    {.name = "from-png",
     .input = "IN.png",
     .output = "OUT",
     .batch = true,
     .options = PictureImport({"--out-dir", "--quiet"}),
     .extensions = {".tvk"},
     .editorFile = true,
     .batchExtension = ".TVK",
     .convert = FromPng},
    {.name = "from-ico",
     .input = "IN.ico",
     .output = "OUT",
     .batch = true,
     .options = PictureImport({"--size", "--out-dir", "--quiet"}),
     .extensions = {".tvk"},
     .editorFile = true,
     .batchExtension = ".TVK",
     .convert = FromIcon},
    {.name = "from-cur",
     .input = "IN.cur",
     .output = "OUT",
     .batch = true,
     .options = PictureImport({"--size", "--out-dir", "--quiet"}),
     .extensions = {".tvk"},
     .editorFile = true,
     .batchExtension = ".TVK",
     .convert = FromIcon},
    {.name = "to-ico",
     .input = "IMAGE",
     .output = "OUT.ico",
     .batch = true,
     .options = {"--palette", "--first", "--reduce", "--transparent", "--sizes", "--fit", "--out-dir", "--quiet"},
     .extensions = {".ico"},
     .batchExtension = ".ico",
     .convert = ToIcon},
    {.name = "to-cur",
     .input = "IMAGE",
     .output = "OUT.cur",
     .batch = true,
     .options = {"--palette", "--first", "--reduce", "--transparent", "--sizes", "--fit", "--hotspot", "--out-dir",
                 "--quiet"},
     .extensions = {".cur"},
     .batchExtension = ".cur",
     .convert = ToCursor},
    // Its batch's outputs take the extension --format names.
    {.name = "export-palette",
     .input = "PALETTE",
     .output = "OUT.gpl|OUT.pal|OUT.hex",
     .batch = true,
     .options = {"--first", "--reduce", "--order", "--format", "--out-dir", "--quiet"},
     .extensions = {".gpl", ".pal", ".hex"},
     .convert = ExportPalette},
    {.name = "import-palette",
     .input = "IN",
     .output = "OUT",
     .batch = true,
     .options = {"--first", "--reduce", "--order", "--out-dir", "--quiet"},
     .extensions = {".pal"},
     .editorFile = true,
     .batchExtension = ".PAL",
     .convert = ImportPalette},
    {.name = "info",
     .input = "FILE",
     .shape = Shape::Describe,
     .options = {"--palette", "--first", "--reduce", "--scale", "--transparent", "--keep-indices", "--match-colours",
                 "--size", "--order"},
     .convert = Info},
    {.name = "sheet",
     .input = "IMAGE...",
     .output = "OUT.png",
     .shape = Shape::ManyToOne,
     .options = {"--palette", "--first", "--reduce", "--scale", "--columns", "--labels", "--quiet"},
     .extensions = {".png"},
     .gather = Sheet},
};

}  // namespace

// The table is never changed after it is built, so pointers to its entries, like the one the
// parsed command line holds, stay good. It is built during static initialisation, so other files'
// static initialisers must not count on it.
std::span<const CommandEntry> Commands() { return kCommands; }
std::span<const OptionEntry> CommandOptions() { return kOptions; }

// A command without `gather` gets the first input alone, and `inputs` must not be empty then, as
// inputs[0] is not checked.
void RunCommand(const CommandEntry& command, const std::vector<std::string>& inputs, const std::string& out,
                const Options& options) {
  if (command.gather != nullptr)
    command.gather(inputs, out, options);
  else
    command.convert(inputs[0], out, options);
}

const OptionEntry* FindOption(const CommandEntry& command, std::string_view name) {
  // The command's own list comes first, so an option that belongs to other commands gives nullptr:
  // --hotspot is in kOptions, yet to-png does not take it.
  if (std::find(command.options.begin(), command.options.end(), name) == command.options.end()) return nullptr;
  for (const OptionEntry& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace convert
