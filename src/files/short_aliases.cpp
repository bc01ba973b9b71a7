#include "files/short_aliases.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <unordered_map>

namespace files {
namespace {

constexpr std::size_t kNamePartChars = 8;
constexpr std::size_t kExtensionChars = 3;
constexpr std::string_view kRefusedInNames = "\"+,:;<=>[]|\\/*?";
constexpr std::string_view kKeptInAliases = "!#$%&'()-@^_`{}~";
constexpr char kAliasMark = '~';
constexpr char kStandIn = '_';

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCaseOf(std::string_view name) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperCase);
  return upper;
}

bool SameIgnoringCase(std::string_view name, std::string_view upperCase) {
  if (name.size() != upperCase.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (UpperCase(name[i]) != upperCase[i]) return false;
  return true;
}

bool IsHidden(const FolderEntry& entry) { return entry.hostName.starts_with('.'); }

// The bytes of the character that starts at `at` when they are UTF-8, else 1.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4                                  ? 4
                                                                                             : 1;
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

// Calls take(c) for each character an alias makes of a stem or an
// extension, in order, while it returns true.
template <typename Take>
void ForEachAliasCharacter(std::string_view part, Take take) {
  for (std::size_t at = 0; at < part.size();) {
    const std::size_t length = CharacterLength(part, at);
    const char c = part[at];
    at += length;
    if (length > 1 || static_cast<unsigned char>(c) >= 0x80) {
      if (!take(kStandIn)) return;
    } else if (c == ' ' || c == '.') {
      continue;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               kKeptInAliases.find(c) != std::string_view::npos) {
      if (!take(UpperCase(c))) return;
    } else if (!take(kStandIn)) {
      return;
    }
  }
}

// A stem or an extension in the characters an alias is made of.
std::string AliasCharactersOf(std::string_view part) {
  std::string made;
  ForEachAliasCharacter(part, [&](char c) {
    made.push_back(c);
    return true;
  });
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
    std::size_t matched = 0;
    bool same = true;
    const std::string_view extension = ending.empty() ? ending : ending.substr(1);
    ForEachAliasCharacter(hostName.substr(dot + 1), [&](char c) {
      same = matched < extension.size() && c == extension[matched];
      ++matched;
      return same && matched < kExtensionChars;
    });
    if (!same || matched != extension.size()) return false;
  }
  std::size_t matched = 0;
  bool same = true;
  if (kept.empty()) return true;
  ForEachAliasCharacter(hostName.substr(0, dot), [&](char c) {
    same = c == kept[matched++];
    return same && matched < kept.size();
  });
  return same && matched == kept.size();
}

// Entry i among the entries its upper-case spelling reaches: the exact
// spelling is reached, else the first in byte order.
template <typename Reached>
void NoteReached(Reached& reached, std::span<const FolderEntry> entries, std::size_t i) {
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
std::map<std::string, std::size_t> ReachedEntries(std::span<const FolderEntry> entries) {
  std::map<std::string, std::size_t> reached;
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
// each length of the number: a folder of many names of one stem numbers
// them in one pass, not one pass each.
using NumbersTried = std::map<std::pair<std::string, std::string>, unsigned long>;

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
    unsigned long& below = tried[{kept, ending}];
    for (unsigned long number = std::max(below, first); number < end; ++number) {
      std::string alias = kept + kAliasMark + std::to_string(number) + ending;
      if (taken.count(alias) != 0) continue;
      below = number + 1;
      return alias;
    }
    below = std::max(below, end);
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

// For each stem kept, the numbers its aliases cannot take.
using TakenNumbers = std::unordered_map<std::string, std::set<unsigned long>>;

void NoteTaken(TakenNumbers& taken, std::string_view name, std::string_view ending) {
  AliasParts parts;
  if (SplitAlias(name, parts) && parts.ending == ending) taken[std::string(parts.kept)].insert(parts.number);
}

std::size_t TakenBetween(const TakenNumbers& taken, const std::string& kept, unsigned long from, unsigned long to) {
  const auto numbers = taken.find(kept);
  if (numbers == taken.end()) return 0;
  return static_cast<std::size_t>(
      std::distance(numbers->second.lower_bound(from), numbers->second.lower_bound(to)));
}

// The entry whose alias the component is, as AliasesOf numbers them. Only
// the entries whose aliases begin with the component's stem and end with its
// ending can take it (no other shares a stem kept with them at any length
// of number), so only they are looked at; and numbered by counting, not by
// putting them all in order: while every stem they keep is as long as the
// number's length allows, each stem's numbers of one length go to the first
// entries that reach it, in alias order, and the rest go on to the next
// length. Otherwise (short stems share their numbers across lengths) the
// few entries concerned are numbered as AliasesOf numbers them.
std::size_t FindAliasedEntry(std::span<const FolderEntry> entries, std::string_view component,
                             std::span<const HeldAlias> held) {
  AliasParts alias;
  if (!SplitAlias(component, alias)) return kNoEntry;
  std::vector<std::size_t> concerned;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!IsHidden(entries[i]) && AliasBaseBegins(entries[i].hostName, alias.kept, alias.ending)) concerned.push_back(i);
  std::vector<char> isConcerned(entries.size(), 0);
  for (std::size_t i : concerned) isConcerned[i] = 1;

  // Which of them are reached under their own names (only names that fit the
  // rules are, and a spelling's case variants all concern the alias too),
  // and the numbers those names and the aliases held take.
  std::unordered_map<std::string, std::size_t> reached;
  for (std::size_t i : concerned)
    if (FitsNameRules(entries[i].editorName)) NoteReached(reached, entries, i);
  std::vector<char> aliased(entries.size(), 0);  // reached by its own name, or by an alias held
  TakenNumbers taken;
  for (const auto& [upper, entry] : reached) {
    aliased[entry] = 1;
    NoteTaken(taken, upper, alias.ending);
  }
  std::vector<HeldAlias> heldHere;
  std::set<std::string> heldAliases;
  for (const HeldAlias& hold : held) {
    if (hold.entry >= entries.size() || !isConcerned[hold.entry] || aliased[hold.entry] ||
        reached.count(hold.alias) != 0 || !heldAliases.insert(hold.alias).second)
      continue;
    if (hold.alias == component) return hold.entry;
    aliased[hold.entry] = 1;
    NoteTaken(taken, hold.alias, alias.ending);
    heldHere.push_back(hold);
  }

  // The entries to number, with their stems' first characters (as many as
  // the shortest number leaves: no stem kept is longer).
  struct Numbered {
    std::size_t entry;
    std::array<char, kNamePartChars - 2> stem;
    std::size_t length;
  };
  std::vector<Numbered> numbered;
  bool counting = alias.kept.size() + alias.digits + 1 == kNamePartChars;
  for (std::size_t i : concerned) {
    if (aliased[i]) continue;
    Numbered& next = numbered.emplace_back(Numbered{i, {}, 0});
    const std::string_view name = entries[i].hostName;
    ForEachAliasCharacter(name.substr(0, name.rfind('.')), [&](char c) {
      next.stem[next.length++] = c;
      return next.length < next.stem.size();
    });
    counting = counting && next.length == next.stem.size();
  }
  const InAliasOrder inOrder{entries};
  if (!counting) {
    std::vector<FolderEntry> few;
    for (std::size_t i : concerned) few.push_back(entries[i]);
    std::vector<HeldAlias> fewHeld;
    for (const HeldAlias& hold : heldHere)
      fewHeld.push_back({static_cast<std::size_t>(std::find(concerned.begin(), concerned.end(), hold.entry) -
                                                  concerned.begin()),
                         hold.alias});
    const std::vector<std::string> aliases = AliasesOf(few, fewHeld);
    const auto found = std::find(aliases.begin(), aliases.end(), component);
    return found == aliases.end() ? kNoEntry : concerned[static_cast<std::size_t>(found - aliases.begin())];
  }
  const auto before = [&](const Numbered& a, const Numbered& b) { return inOrder(a.entry, b.entry); };

  // Each length of number in turn: the entries that reach it, grouped by the
  // stem they keep; each group's free numbers go to its first entries. Once
  // they all keep one stem they keep one at every shorter length too: the
  // first `passed` of them, in order, take numbers before the alias's length.
  std::size_t passed = 0;
  bool oneStem = false;
  for (std::size_t digits = 1; digits < alias.digits; ++digits) {
    const unsigned long first = FirstNumberOf(digits), end = first * 10;
    const std::size_t length = kNamePartChars - 1 - digits;
    oneStem = oneStem || std::all_of(numbered.begin(), numbered.end(), [&](const Numbered& each) {
                return std::equal(each.stem.begin(), each.stem.begin() + static_cast<std::ptrdiff_t>(length),
                                  numbered.front().stem.begin());
              });
    if (oneStem) {
      if (numbered.empty()) return kNoEntry;
      passed += (end - first) - TakenBetween(taken, std::string(numbered.front().stem.data(), length), first, end);
      continue;
    }
    std::unordered_map<std::string, std::vector<Numbered>> groups;
    for (const Numbered& each : numbered)
      groups[std::string(each.stem.data(), length)].push_back(each);
    numbered.clear();
    for (auto& [kept, group] : groups) {
      const std::size_t free = (end - first) - TakenBetween(taken, kept, first, end);
      if (group.size() <= free) continue;
      std::nth_element(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(free), group.end(), before);
      numbered.insert(numbered.end(), group.begin() + static_cast<std::ptrdiff_t>(free), group.end());
    }
  }
  const unsigned long first = FirstNumberOf(alias.digits);
  const std::string kept(alias.kept);
  if (taken[kept].count(alias.number) != 0) return kNoEntry;
  const std::size_t rank = passed + (alias.number - first) - TakenBetween(taken, kept, first, alias.number);
  if (rank >= numbered.size()) return kNoEntry;
  std::nth_element(numbered.begin(), numbered.begin() + static_cast<std::ptrdiff_t>(rank), numbered.end(), before);
  return numbered[rank].entry;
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
  const std::map<std::string, std::size_t> reached = ReachedEntries(entries);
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
  const std::map<std::string, std::size_t> reached = ReachedEntries(entries);
  std::vector<std::string> names = AliasesOf(entries, held);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& editorName = entries[i].editorName;
    if (!IsHidden(entries[i]) && FitsNameRules(editorName) && reached.at(UpperCaseOf(editorName)) == i)
      names[i] = editorName;
  }
  return names;
}

}  // namespace files
