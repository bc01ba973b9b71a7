#include "files/short_aliases.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace files {
namespace {

constexpr std::size_t kNamePartChars = 8;
constexpr std::size_t kExtensionChars = 3;
// FitsNameRules also refuses codes below 32, which are not listed here.
constexpr std::string_view kRefusedInNames = "\"+,:;<=>[]|\\/*?";
// The alias mark is among these, so a "~" in a host name stays in its stem.
constexpr std::string_view kKeptInAliases = "!#$%&'()-@^_`{}~";
constexpr char kAliasMark = '~';
constexpr char kStandIn = '_';

// Folds the ASCII letters only; bytes from 0x80 up pass unchanged, whatever the locale.
char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCaseOf(std::string_view name) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperCase);
  return upper;
}

// The second argument must already be in upper case: a small letter in it matches nothing, since
// only the first is folded.
bool SameIgnoringCase(std::string_view name, std::string_view upperCase) {
  if (name.size() != upperCase.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (UpperCase(name[i]) != upperCase[i]) return false;
  return true;
}

// Goes by the host's spelling, so it also works for an entry whose editorName is empty.
bool IsHidden(const FolderEntry& entry) { return entry.hostName.starts_with('.'); }

// The bytes of the character that starts at `at` when they are UTF-8, else 1.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 1;
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

// The next character an alias makes of a stem or an extension, read from
// `at` on (which moves past it); '\0' at the part's end, which no alias
// character is.
char NextAliasCharacter(std::string_view part, std::size_t& at) {
  while (at < part.size()) {
    const std::size_t length = CharacterLength(part, at);
    const char c = part[at];
    at += length;
    if (length > 1 || static_cast<unsigned char>(c) >= 0x80) return kStandIn;
    if (c == ' ' || c == '.') continue;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        kKeptInAliases.find(c) != std::string_view::npos)
      return UpperCase(c);
    return kStandIn;
  }
  return '\0';
}

// A stem or an extension in the characters an alias is made of.
std::string AliasCharactersOf(std::string_view part) {
  std::string made;
  std::size_t at = 0;
  for (char c = NextAliasCharacter(part, at); c != '\0'; c = NextAliasCharacter(part, at)) made.push_back(c);
  return made;
}

// What the aliases of a host name are made of: the stem's characters, and
// the ending ("." and at most three of the extension's, or nothing).
struct AliasBase {
  std::string stem;
  std::string ending;
};

AliasBase AliasBaseOf(std::string_view hostName) {
  const std::size_t dot = hostName.rfind('.');
  std::string extension = dot == std::string_view::npos ? std::string() : AliasCharactersOf(hostName.substr(dot + 1));
  extension.resize(std::min(extension.size(), kExtensionChars));
  return {AliasCharactersOf(hostName.substr(0, dot)), extension.empty() ? std::string() : "." + extension};
}

// Whether a host name's aliases end so and their stem begins with `kept`,
// looking no further into the name than that takes.
bool AliasBaseBegins(std::string_view hostName, std::string_view kept, std::string_view ending) {
  const std::size_t dot = hostName.rfind('.');
  if (dot == std::string_view::npos) {
    if (!ending.empty()) return false;
  } else {
    const std::string_view extension = ending.empty() ? ending : ending.substr(1);
    std::size_t matched = 0;
    for (std::size_t at = 0; matched < kExtensionChars; ++matched) {
      const char c = NextAliasCharacter(hostName.substr(dot + 1), at);
      if (c == '\0') break;
      if (matched == extension.size() || c != extension[matched]) return false;
    }
    if (matched != extension.size()) return false;
  }
  std::size_t at = 0;
  for (const char wanted : kept) {
    const char c = NextAliasCharacter(hostName.substr(0, dot), at);
    if (c == '\0' || c != wanted) return false;
  }
  return true;
}

// For each name, an entry (or a count): the aliases' one kind of map, so that
// the module carries the code of one.
using NameMap = std::map<std::string, std::size_t>;

// Entry i among the entries its upper-case spelling reaches: the exact
// spelling is reached, else the first in byte order.
void NoteReached(NameMap& reached, std::span<const FolderEntry> entries, std::size_t i) {
  const FolderEntry& entry = entries[i];
  const std::string upper = UpperCaseOf(entry.editorName);
  auto [place, added] = reached.try_emplace(upper, i);
  if (added) return;
  const FolderEntry& held = entries[place->second];
  if (held.editorName == upper) return;
  if (entry.editorName == upper || entry.hostName < held.hostName) place->second = i;
}

// For each upper-case spelling, the entry it reaches among those spelled so
// without regard to case.
NameMap ReachedEntries(std::span<const FolderEntry> entries) {
  NameMap reached;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].editorName.empty()) NoteReached(reached, entries, i);
  return reached;
}

int KindOrder(EntryKind kind) {
  switch (kind) {
    case EntryKind::RegularFile: return 0;
    case EntryKind::Folder: return 1;
    case EntryKind::Other: break;
  }
  return 2;
}

// The numbers an alias's stem and ending have been found taken below, for
// each length of the number, by the stem kept and the ending written one
// after the other (a stem has no "."; an ending is empty or starts with
// one): a folder of many names of one stem numbers them in one pass, not one
// pass each.
using NumbersTried = NameMap;

// The first alias of the host name that is not taken (the smallest number);
// empty when every number is.
std::string FreeAlias(std::string_view hostName, const std::set<std::string>& taken, NumbersTried& tried) {
  const AliasBase base = AliasBaseOf(hostName);
  const std::string& stem = base.stem;
  const std::string& ending = base.ending;
  unsigned long first = 1;
  for (std::size_t digits = 1; digits + 1 <= kNamePartChars; ++digits) {
    const unsigned long end = first * 10;
    const std::string kept = stem.substr(0, kNamePartChars - 1 - digits);
    std::size_t& below = tried[kept + ending];
    for (unsigned long number = std::max<unsigned long>(below, first); number < end; ++number) {
      std::string alias = kept + kAliasMark + std::to_string(number) + ending;
      if (taken.count(alias) != 0) continue;
      below = number + 1;
      return alias;
    }
    below = std::max<unsigned long>(below, end);
    first = end;
  }
  return {};
}

// Files first, then folders, then other entries, each in the byte order of
// their host names: the order entries take their aliases in.
struct InAliasOrder {
  std::span<const FolderEntry> entries;
  bool operator()(std::size_t a, std::size_t b) const {
    const int kindA = KindOrder(entries[a].kind), kindB = KindOrder(entries[b].kind);
    return kindA != kindB ? kindA < kindB : entries[a].hostName < entries[b].hostName;
  }
};

// An alias as a component spells it: the stem kept, the number and its
// digits, the ending ("." and the extension, or nothing).
struct AliasParts {
  std::string_view kept;
  unsigned long number = 0;
  std::size_t digits = 0;
  std::string_view ending;
};

bool SplitAlias(std::string_view component, AliasParts& parts) {
  const std::size_t dot = component.find('.');
  const std::string_view stem = component.substr(0, dot);
  parts.ending = dot == std::string_view::npos ? std::string_view{} : component.substr(dot);
  const std::size_t mark = stem.rfind(kAliasMark);
  if (mark == std::string_view::npos) return false;
  parts.kept = stem.substr(0, mark);
  const std::string_view digits = stem.substr(mark + 1);
  if (digits.empty() || digits.size() + 1 > kNamePartChars || digits.front() == '0') return false;
  parts.number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    parts.number = parts.number * 10 + static_cast<unsigned long>(c - '0');
  }
  parts.digits = digits.size();
  return true;
}

unsigned long FirstNumberOf(std::size_t digits) {
  unsigned long first = 1;
  for (std::size_t d = 1; d < digits; ++d) first *= 10;
  return first;
}

// The numbers the aliases of each stem kept cannot take, each as one key:
// the stem's length, the stem, then the number's eight bytes, the highest
// first, so that the keys of one stem lie together, in the order of their
// numbers (a set of names, whose code the module already carries).
using TakenNumbers = std::set<std::string>;

std::string TakenKey(std::string_view kept, unsigned long number) {
  std::string key(1, static_cast<char>(kept.size()));
  key += kept;
  for (int shift = 56; shift >= 0; shift -= 8)
    key.push_back(static_cast<char>((static_cast<std::uint64_t>(number) >> shift) & 0xFF));
  return key;
}

void NoteTaken(TakenNumbers& taken, std::string_view name, std::string_view ending) {
  AliasParts parts;
  if (SplitAlias(name, parts) && parts.ending == ending) taken.insert(TakenKey(parts.kept, parts.number));
}

std::size_t TakenBetween(const TakenNumbers& taken, std::string_view kept, unsigned long from, unsigned long to) {
  return static_cast<std::size_t>(
      std::distance(taken.lower_bound(TakenKey(kept, from)), taken.lower_bound(TakenKey(kept, to))));
}

// An entry's stem's first characters, as many as the shortest number leaves
// (no stem kept is longer).
using StemStart = std::array<char, kNamePartChars - 2>;

std::string_view StemStartOf(const std::vector<StemStart>& stemOf, std::size_t entry, std::size_t length) {
  return {stemOf[entry].data(), length};
}

// Of the entries that reach a length of number (from `first` to `end`),
// those that go on to the next: in each group keeping one stem, the entries
// after the first, in alias order, that the group's free numbers go to.
std::vector<std::size_t> BeyondFreeNumbers(const std::vector<std::size_t>& numbered,
                                           const std::vector<StemStart>& stemOf, std::size_t length,
                                           const TakenNumbers& taken, unsigned long first, unsigned long end,
                                           const InAliasOrder& inOrder) {
  // The groups one after the other in `grouped`, each from its start.
  NameMap groupOf;
  std::vector<std::size_t> groupOfEach;
  groupOfEach.reserve(numbered.size());
  for (std::size_t each : numbered)
    groupOfEach.push_back(
        groupOf.try_emplace(std::string(StemStartOf(stemOf, each, length)), groupOf.size()).first->second);
  std::vector<std::size_t> start(groupOf.size() + 1, 0);
  for (std::size_t group : groupOfEach) ++start[group + 1];
  for (std::size_t group = 0; group < groupOf.size(); ++group) start[group + 1] += start[group];
  std::vector<std::size_t> grouped(numbered.size());
  std::vector<std::size_t> placed(start.begin(), start.end() - 1);
  for (std::size_t k = 0; k < numbered.size(); ++k) grouped[placed[groupOfEach[k]]++] = numbered[k];
  std::vector<std::size_t> beyond;
  for (const auto& [kept, group] : groupOf) {
    const auto begin = grouped.begin() + static_cast<std::ptrdiff_t>(start[group]);
    const auto groupEnd = grouped.begin() + static_cast<std::ptrdiff_t>(start[group + 1]);
    const std::size_t free = (end - first) - TakenBetween(taken, kept, first, end);
    if (static_cast<std::size_t>(groupEnd - begin) <= free) continue;
    std::nth_element(begin, begin + static_cast<std::ptrdiff_t>(free), groupEnd, inOrder);
    beyond.insert(beyond.end(), begin + static_cast<std::ptrdiff_t>(free), groupEnd);
  }
  return beyond;
}

// What a look-up knows of the entries whose aliases could be the
// component's: which they are, which of them are aliased already (reached by
// their own names or by an alias held), and the numbers those take.
struct Candidates {
  std::vector<std::size_t> concerned;
  std::vector<char> aliased;
  TakenNumbers taken;
  std::vector<HeldAlias> heldHere;
};

// Only the entries whose aliases begin with the component's stem and end
// with its ending can take it (no other shares a stem kept with them at any
// length of number).
std::vector<std::size_t> ConcernedEntries(std::span<const FolderEntry> entries, const AliasParts& alias) {
  std::vector<std::size_t> concerned;
  for (std::size_t i = 0; i < entries.size(); ++i)
    // NOLINTNEXTLINE(performance-inefficient-vector-operation): few of the folder's entries are concerned
    if (!IsHidden(entries[i]) && AliasBaseBegins(entries[i].hostName, alias.kept, alias.ending)) concerned.push_back(i);
  return concerned;
}

// Notes which of the concerned entries are reached under their own names
// (only names that fit the rules are, and a spelling's case variants all
// concern the alias too), and the numbers those names and the aliases held
// take. Returns the entry an alias held as the component names, if one does.
std::optional<std::size_t> NoteAliased(std::span<const FolderEntry> entries, std::string_view component,
                                       const AliasParts& alias, std::span<const HeldAlias> held, Candidates& found) {
  std::vector<char> isConcerned(entries.size(), 0);
  for (std::size_t i : found.concerned) isConcerned[i] = 1;
  NameMap reached;
  for (std::size_t i : found.concerned)
    if (FitsNameRules(entries[i].editorName)) NoteReached(reached, entries, i);
  found.aliased.assign(entries.size(), 0);
  for (const auto& [upper, entry] : reached) {
    found.aliased[entry] = 1;
    NoteTaken(found.taken, upper, alias.ending);
  }
  std::set<std::string> heldAliases;
  for (const HeldAlias& hold : held) {
    if (hold.entry >= entries.size() || !isConcerned[hold.entry] || found.aliased[hold.entry] ||
        reached.count(hold.alias) != 0 || !heldAliases.insert(hold.alias).second)
      continue;
    if (hold.alias == component) return hold.entry;
    found.aliased[hold.entry] = 1;
    NoteTaken(found.taken, hold.alias, alias.ending);
    found.heldHere.push_back(hold);
  }
  return std::nullopt;
}

// The concerned entries not aliased yet, to number, and each one's stem's
// first characters in `stemOf`. Returns whether they can be numbered by
// counting: whether every stem they keep is as long as the alias's length
// of number allows.
bool CollectNumbered(std::span<const FolderEntry> entries, const AliasParts& alias, const Candidates& found,
                     std::vector<std::size_t>& numbered, std::vector<StemStart>& stemOf) {
  bool counting = alias.kept.size() + alias.digits + 1 == kNamePartChars;
  for (std::size_t i : found.concerned) {
    if (found.aliased[i]) continue;
    numbered.push_back(i);
    const std::string_view name = entries[i].hostName;
    std::size_t length = 0;
    for (std::size_t at = 0; length < stemOf[i].size(); ++length) {
      const char c = NextAliasCharacter(name.substr(0, name.rfind('.')), at);
      if (c == '\0') break;
      stemOf[i][length] = c;
    }
    counting = counting && length == stemOf[i].size();
  }
  return counting;
}

// Short stems share their numbers across lengths: the few entries concerned
// are numbered as AliasesOf numbers them.
std::size_t FindAmongFew(std::span<const FolderEntry> entries, std::string_view component, const Candidates& found) {
  const std::vector<std::size_t>& concerned = found.concerned;
  std::vector<FolderEntry> few;
  few.reserve(concerned.size());
  for (std::size_t i : concerned) few.push_back(entries[i]);
  std::vector<HeldAlias> fewHeld;
  fewHeld.reserve(found.heldHere.size());
  for (const HeldAlias& hold : found.heldHere)
    fewHeld.push_back(
        {static_cast<std::size_t>(std::find(concerned.begin(), concerned.end(), hold.entry) - concerned.begin()),
         hold.alias});
  const std::vector<std::string> aliases = AliasesOf(few, fewHeld);
  const auto foundAlias = std::find(aliases.begin(), aliases.end(), component);
  return foundAlias == aliases.end() ? kNoEntry : concerned[static_cast<std::size_t>(foundAlias - aliases.begin())];
}

// Numbers by counting, not by putting the entries all in order: each
// length of number in turn, the entries that reach it grouped by the stem
// they keep, each group's free numbers going to its first entries in alias
// order and the rest on to the next length. Once they all keep one stem they
// keep one at every shorter length too: the first `passed` of them, in
// order, take numbers before the alias's length.
std::size_t RankByCounting(std::vector<std::size_t> numbered, const std::vector<StemStart>& stemOf,
                           const AliasParts& alias, const TakenNumbers& taken, const InAliasOrder& inOrder) {
  const auto stemStart = [&](std::size_t entry, std::size_t length) { return StemStartOf(stemOf, entry, length); };
  std::size_t passed = 0;
  bool oneStem = false;
  for (std::size_t digits = 1; digits < alias.digits; ++digits) {
    const unsigned long first = FirstNumberOf(digits), end = first * 10;
    const std::size_t length = kNamePartChars - 1 - digits;
    oneStem = oneStem || std::all_of(numbered.begin(), numbered.end(), [&](std::size_t each) {
                return stemStart(each, length) == stemStart(numbered.front(), length);
              });
    if (oneStem) {
      if (numbered.empty()) return kNoEntry;
      passed += (end - first) - TakenBetween(taken, stemStart(numbered.front(), length), first, end);
      continue;
    }
    numbered = BeyondFreeNumbers(numbered, stemOf, length, taken, first, end, inOrder);
  }
  const unsigned long first = FirstNumberOf(alias.digits);
  if (taken.count(TakenKey(alias.kept, alias.number)) != 0) return kNoEntry;
  const std::size_t rank = passed + (alias.number - first) - TakenBetween(taken, alias.kept, first, alias.number);
  if (rank >= numbered.size()) return kNoEntry;
  std::nth_element(numbered.begin(), numbered.begin() + static_cast<std::ptrdiff_t>(rank), numbered.end(), inOrder);
  return numbered[rank];
}

// The entry whose alias the component is, as AliasesOf numbers them, looking
// only at the entries that could take it.
std::size_t FindAliasedEntry(std::span<const FolderEntry> entries, std::string_view component,
                             std::span<const HeldAlias> held) {
  AliasParts alias;
  if (!SplitAlias(component, alias)) return kNoEntry;
  Candidates found;
  found.concerned = ConcernedEntries(entries, alias);
  if (const std::optional<std::size_t> heldEntry = NoteAliased(entries, component, alias, held, found))
    return *heldEntry;
  std::vector<std::size_t> numbered;
  std::vector<StemStart> stemOf(entries.size());
  if (!CollectNumbered(entries, alias, found, numbered, stemOf)) return FindAmongFew(entries, component, found);
  return RankByCounting(std::move(numbered), stemOf, alias, found.taken, InAliasOrder{entries});
}

}  // namespace

bool FitsNameRules(std::string_view editorName) {
  if (editorName.size() > kNamePartChars + 1 + kExtensionChars) return false;  // most long names, at once
  if (editorName.empty() || editorName.front() == '.' || editorName.back() == '.') return false;
  std::size_t dot = std::string_view::npos;
  for (std::size_t i = 0; i < editorName.size(); ++i) {
    const char c = editorName[i];
    if (static_cast<unsigned char>(c) < 32 || kRefusedInNames.find(c) != std::string_view::npos) return false;
    if (c != '.') continue;
    if (dot != std::string_view::npos) return false;
    dot = i;
  }
  if (dot == std::string_view::npos) return editorName.size() <= kNamePartChars;
  return dot <= kNamePartChars && editorName.size() - dot - 1 <= kExtensionChars;
}

std::vector<std::string> AliasesOf(std::span<const FolderEntry> entries, std::span<const HeldAlias> held) {
  const NameMap reached = ReachedEntries(entries);
  std::set<std::string> taken;
  for (const auto& [upper, entry] : reached) taken.insert(upper);
  const auto ownName = [&](std::size_t i) {
    const FolderEntry& entry = entries[i];
    return FitsNameRules(entry.editorName) && reached.at(UpperCaseOf(entry.editorName)) == i;
  };
  std::vector<std::string> aliases(entries.size());
  for (const HeldAlias& hold : held) {
    if (hold.entry >= entries.size() || IsHidden(entries[hold.entry]) || ownName(hold.entry) ||
        !aliases[hold.entry].empty() || !taken.insert(hold.alias).second)
      continue;
    aliases[hold.entry] = hold.alias;
  }
  std::vector<std::size_t> unreached;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!IsHidden(entries[i]) && !ownName(i) && aliases[i].empty()) unreached.push_back(i);
  std::sort(unreached.begin(), unreached.end(), InAliasOrder{entries});
  NumbersTried tried;
  for (std::size_t i : unreached) {
    aliases[i] = FreeAlias(entries[i].hostName, taken, tried);
    if (!aliases[i].empty()) taken.insert(aliases[i]);
  }
  return aliases;
}

std::size_t FindFolderEntry(std::span<const FolderEntry> entries, std::string_view component,
                            std::span<const HeldAlias> held) {
  std::size_t found = kNoEntry;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FolderEntry& entry = entries[i];
    if (entry.editorName.empty() || !SameIgnoringCase(entry.editorName, component)) continue;
    if (entry.editorName == component) return i;
    if (found == kNoEntry || entry.hostName < entries[found].hostName) found = i;
  }
  // Every alias has the mark, so a name without one is spared the aliases.
  if (found != kNoEntry || component.find(kAliasMark) == std::string_view::npos) return found;
  return FindAliasedEntry(entries, component, held);
}

std::vector<std::string> DriveNamesOf(std::span<const FolderEntry> entries, std::span<const HeldAlias> held) {
  const NameMap reached = ReachedEntries(entries);
  std::vector<std::string> names = AliasesOf(entries, held);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& editorName = entries[i].editorName;
    if (!IsHidden(entries[i]) && FitsNameRules(editorName) && reached.at(UpperCaseOf(editorName)) == i)
      names[i] = editorName;
  }
  return names;
}

}  // namespace files
