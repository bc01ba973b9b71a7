/*
 * Turns the words of a command line into a CommandLine, or throws a UsageFault at the first thing
 * it cannot accept. ParseCommandLine walks the words once, checks an option's name against the
 * table for the command, settles whether it takes a value, and hands both to Apply, which converts
 * the text and stores it. Rules about options that exclude or need one another run after the walk,
 * so the order of the words does not matter to them. Paths are kept as text and no file is opened
 * here.
 */
#include "arguments.h"

#include <algorithm>
#include <functional>
#include <map>

#include "convert_host.h"
#include "formats/messages.h"
#include "runtime/whole_numbers.h"

namespace convert {
namespace {

// The options each command takes.
const std::map<std::string, std::vector<std::string>> kCommandOptions = {
    {"to-png", {"--palette", "--first", "--reduce", "--scale", "--size", "--fit", "--transparent", "--out-dir", "--quiet"}},
    {"from-png", {"--palette", "--first", "--reduce", "--scale", "--transparent", "--keep-indices", "--match-colours",
                  "--exact", "--dither", "--fit", "--crop", "--palette-from-picture", "--free-outline", "--palette-out",
                  "--out-dir", "--quiet"}},
    {"from-ico", {"--palette", "--first", "--reduce", "--scale", "--transparent", "--keep-indices", "--match-colours",
                  "--exact", "--dither", "--fit", "--crop", "--palette-from-picture", "--free-outline", "--palette-out",
                  "--size", "--out-dir", "--quiet"}},
    {"from-cur", {"--palette", "--first", "--reduce", "--scale", "--transparent", "--keep-indices", "--match-colours",
                  "--exact", "--dither", "--fit", "--crop", "--palette-from-picture", "--free-outline", "--palette-out",
                  "--size", "--out-dir", "--quiet"}},
    {"to-ico", {"--palette", "--first", "--reduce", "--transparent", "--sizes", "--fit", "--out-dir", "--quiet"}},
    {"to-cur", {"--palette", "--first", "--reduce", "--transparent", "--sizes", "--fit", "--hotspot", "--out-dir",
                "--quiet"}},
    {"export-palette", {"--first", "--reduce", "--order", "--format", "--out-dir", "--quiet"}},
    {"import-palette", {"--first", "--reduce", "--order", "--out-dir", "--quiet"}},
    {"info", {"--palette", "--first", "--reduce", "--scale", "--transparent", "--keep-indices", "--match-colours",
              "--size", "--order"}},
    {"sheet", {"--palette", "--first", "--reduce", "--scale", "--columns", "--labels", "--quiet"}},
};

// Options that stand alone. An allowed option missing from this list is taken to need a value and
// consumes the next word, so a new flag must be added here as well as to the command table.
const std::vector<std::string> kFlags = {"--reduce", "--keep-indices", "--match-colours", "--fit", "--quiet", "--labels",
                                         "--exact", "--palette-from-picture", "--free-outline"};

constexpr int kLargestColumns = 64;

// The option text serves only the message, so a caller may pass a phrase such as "--crop's X" to
// say which half of a pair was wrong.
int WholeNumber(const std::string& option, const std::string& text, int least, int most) {
  const std::optional<int> value = runtime::ReadWholeNumber(text, least, most);
  if (!value)
    throw UsageFault{option + " must be a whole number from " + std::to_string(least) + " to " +
                     std::to_string(most) + ", not " + Quoted(text)};
  return *value;
}

// Empty pieces are kept: "3,,5" gives "3", "" and "5", and "3," gives "3" and "". The list
// therefore has at least one item, and a stray comma reaches the caller's checks instead of
// vanishing.
std::vector<std::string> CommaList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // After a trailing comma start equals the text's length, which substr accepts, giving an empty
    // last item.
    items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// Stores one option that ParseCommandLine has already found to be allowed and not repeated. A flag
// arrives with an empty value, which its branch ignores. A name without a branch changes nothing,
// so a new option needs one here besides its table entry.
void Apply(CommandLine& line, const std::string& name, const std::string& value) {
  Options& o = line.options;
  // --first counts attributes from 1, while --transparent counts from 0 and so ends one lower.
  if (name == "--palette") o.palette = value;
  else if (name == "--first") o.choice.first = WholeNumber(name, value, 1, screen::kAttributeCount);
  else if (name == "--reduce") o.choice.reduce = true;
  else if (name == "--scale") o.scale = WholeNumber(name, value, 1, kLargestScale);
  else if (name == "--transparent") o.transparent = WholeNumber(name, value, 0, screen::kAttributeCount - 1);
  else if (name == "--keep-indices") o.rule = IndexRule::KeepIndices;
  else if (name == "--match-colours") o.rule = IndexRule::MatchColours;
  else if (name == "--fit") o.icon.fit = true;
  else if (name == "--labels") o.labels = true;
  else if (name == "--size") o.iconSide = WholeNumber(name, value, 1, kLargestIconSide);
  else if (name == "--columns") o.columns = WholeNumber(name, value, 1, kLargestColumns);
  else if (name == "--out-dir") line.outDir = value;
  else if (name == "--format") {
    // The text itself is kept, because later it serves both as the extension of batch outputs and
    // as the way ExportPalette picks the format.
    if (value != "gpl" && value != "pal" && value != "hex")
      throw UsageFault{"--format takes gpl, pal or hex, not " + Quoted(value)};
    o.format = value;
  }
  else if (name == "--quiet") line.quiet = true;
  else if (name == "--order") {
    if (value != "file" && value != "nearest-default")
      throw UsageFault{"--order takes file or nearest-default, not " + Quoted(value)};
    o.choice.nearestDefault = value == "nearest-default";
  }
  else if (name == "--exact") o.exact = true;
  else if (name == "--palette-from-picture") o.choosePalette = true;
  else if (name == "--free-outline") o.freeOutline = true;
  else if (name == "--palette-out") o.paletteOut = value;
  else if (name == "--dither") {
    if (value == "none") o.dither = Dither::None;
    else if (value == "ordered") o.dither = Dither::Ordered;
    else if (value == "diffusion") o.dither = Dither::Diffusion;
    else throw UsageFault{"--dither takes none, ordered or diffusion, not " + Quoted(value)};
  } else if (name == "--crop") {
    const std::vector<std::string> xy = CommaList(value);
    if (xy.size() != 2) throw UsageFault{"--crop takes X,Y, not " + Quoted(value)};
    // X and Y are the top left corner of a square kImageSide wide, so the largest corner is the
    // one that still leaves room for the square in the largest picture. The size of the actual
    // picture is not known at this point.
    o.crop = std::pair{WholeNumber("--crop's X", xy[0], 0, kLargestPictureSide - kImageSide),
                       WholeNumber("--crop's Y", xy[1], 0, kLargestPictureSide - kImageSide)};
  }
  else if (name == "--sizes") {
    // The sizes given replace whatever list the options started with; without this they would be
    // added to it.
    o.icon.sizes.clear();
    for (const std::string& size : CommaList(value)) {
      const int side = WholeNumber(name, size, 1, kLargestIconSide);
      // Sizes are compared as numbers, after conversion, and kept in the order given: "16,32,16"
      // is refused at its third item.
      if (std::find(o.icon.sizes.begin(), o.icon.sizes.end(), side) != o.icon.sizes.end())
        throw UsageFault{"--sizes names " + size + " twice"};
      o.icon.sizes.push_back(side);
    }
  } else if (name == "--hotspot") {
    const std::vector<std::string> xy = CommaList(value);
    if (xy.size() != 2) throw UsageFault{"--hotspot takes X,Y, not " + Quoted(value)};
    // The hotspot is a pixel of the picture counted from 0, so for a side of 20 the last one is
    // 19.
    o.icon.hotspotX = WholeNumber("--hotspot's X", xy[0], 0, kImageSide - 1);
    o.icon.hotspotY = WholeNumber("--hotspot's Y", xy[1], 0, kImageSide - 1);
  }
}

}  // namespace

// The first word must be the command: at(0) throws std::out_of_range on an empty list, which is
// not a UsageFault.
CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  line.command = words.at(0);
  const auto known = kCommandOptions.find(line.command);
  if (known == kCommandOptions.end()) throw UsageFault{"unknown command " + Quoted(line.command), true};
  const std::vector<std::string>& allowed = known->second;
  std::vector<std::string> given;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone "-" counts as a file name, as does anything after "--". The test for an empty word
    // must come before word[0] is looked at; empty names are collected here and refused at the
    // end.
    if (optionsEnded || word.empty() || word[0] != '-' || word == "-") {
      line.files.push_back(word);
      continue;
    }
    // Only the first "--" is dropped. A second one is caught by the test above and becomes a file
    // name.
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = word, value;
    bool hasValue = false;
    // The split is at the first equals sign, so "--out-dir=a=b" gives the value "a=b".
    if (std::size_t equals = word.find('='); equals != std::string::npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
      hasValue = true;
    }
    // The name is checked before a value is fetched, so an unknown option is reported as such and
    // not as one lacking a value.
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
      throw UsageFault{"unknown option " + Quoted(name) + " for " + line.command, true};
    // A repeat is refused even with the same value. The names gathered here also feed the checks
    // after the loop.
    if (std::find(given.begin(), given.end(), name) != given.end()) throw UsageFault{name + " given twice"};
    given.push_back(name);
    const bool flag = std::find(kFlags.begin(), kFlags.end(), name) != kFlags.end();
    if (flag) {
      if (hasValue) throw UsageFault{name + " takes no value"};
    } else {
      if (!hasValue) {
        if (i + 1 >= words.size()) throw UsageFault{name + " needs a value"};
        // The next word is taken as it stands, even if it begins with "-". Advancing i keeps the
        // loop from reading it again as a file or an option.
        value = words[++i];
      }
      // Covers both "--palette=" and an empty next word. Later code relies on it: an empty palette
      // or outDir means that the option was not given.
      if (value.empty()) throw UsageFault{name + " needs a value"};
    }
    Apply(line, name, value);
  }
  // Asks whether an option was named, not what it was set to, so "--exact --dither none" is
  // refused too.
  const auto has = [&](const char* option) { return std::find(given.begin(), given.end(), option) != given.end(); };
  if (has("--keep-indices") && has("--match-colours"))
    throw UsageFault{"--keep-indices and --match-colours ask for opposite rules"};
  if (has("--scale") && has("--size")) throw UsageFault{"--scale and --size are two ways of one choice; give one"};
  if (has("--first") && has("--reduce")) throw UsageFault{"--first and --reduce are two ways of one choice; give one"};
  if (has("--exact") && (has("--fit") || has("--dither")))
    throw UsageFault{std::string("--exact takes the picture as it is; ") + (has("--fit") ? "--fit" : "--dither") +
                     " changes it"};
  if (has("--crop") && (has("--fit") || has("--scale")))
    throw UsageFault{std::string("--crop takes 20 by 20 pixels as they are; give it without ") +
                     (has("--fit") ? "--fit" : "--scale")};
  if (!has("--palette-from-picture"))
    for (const char* option : {"--free-outline", "--palette-out"})
      if (has(option)) throw UsageFault{std::string(option) + " is for --palette-from-picture"};
  // outDir can stand for the option here because an empty value was refused above.
  if (has("--palette-out") && !line.outDir.empty())
    throw UsageFault{"--palette-out names one file; with --out-dir each palette is written beside its image"};
  for (const std::string& file : line.files)
    if (file.empty()) throw UsageFault{line.command + ": a file name is empty"};
  return line;
}

}  // namespace convert
