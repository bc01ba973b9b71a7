/*
 * Works out which entry of a host folder a typed name means, and what name the drive shows for
 * each entry. ReachedEntries settles which entry owns each upper-case spelling; AliasesOf reserves
 * those spellings, sorts the visible entries left over and has FreeAlias number them.
 * FindFolderEntry tries plain names first and builds the aliases only when it must, while
 * DriveNamesOf fills the gaps in the alias list with the entries' own names. Nothing is kept
 * between calls: each one works from the list it is given.
 */
#include "files/short_aliases.h"

#include <algorithm>
#include <map>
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
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4                                  ? 4
                                                                                             : 1;
  // A character cut short by the end of the text counts as a single byte, so the caller goes on
  // with the byte after it.
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

// A stem or an extension in the characters an alias is made of.
std::string AliasCharactersOf(std::string_view part) {
  std::string made;
  for (std::size_t at = 0; at < part.size();) {
    const std::size_t length = CharacterLength(part, at);
    const char c = part[at];
    at += length;
    if (length > 1 || static_cast<unsigned char>(c) >= 0x80) {
      made.push_back(kStandIn);
    } else if (c == ' ' || c == '.') {
      continue;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               kKeptInAliases.find(c) != std::string_view::npos) {
      made.push_back(UpperCase(c));
    } else {
      made.push_back(kStandIn);
    }
  }
  return made;
}

// For each upper-case spelling, the entry it reaches among those spelled so
// without regard to case: the exact spelling, else the first in byte order.
std::map<std::string, std::size_t> ReachedEntries(std::span<const FolderEntry> entries) {
  std::map<std::string, std::size_t> reached;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FolderEntry& entry = entries[i];
    if (entry.editorName.empty()) continue;
    const std::string upper = UpperCaseOf(entry.editorName);
    auto [place, added] = reached.try_emplace(upper, i);
    if (added) continue;
    const FolderEntry& held = entries[place->second];
    // An entry spelled exactly in upper case keeps its place against all later ones; otherwise the
    // result would depend on the order of the listing.
    if (held.editorName == upper) continue;
    if (entry.editorName == upper || entry.hostName < held.hostName) place->second = i;
  }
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
  const std::size_t dot = hostName.rfind('.');
  // With no dot, rfind gives npos and substr takes the whole name as the stem.
  const std::string stem = AliasCharactersOf(hostName.substr(0, dot));
  std::string extension = dot == std::string_view::npos ? std::string() : AliasCharactersOf(hostName.substr(dot + 1));
  extension.resize(std::min(extension.size(), kExtensionChars));
  // A name that ends in its only dot, or whose extension is all blanks, gets no ending at all, not
  // a bare ".".
  const std::string ending = extension.empty() ? std::string() : "." + extension;
  unsigned long first = 1;
  for (std::size_t digits = 1; digits + 1 <= kNamePartChars; ++digits) {
    const unsigned long end = first * 10;
    // Stem, mark and number share 8 characters, so the stem shrinks as the number grows: SPACESHIP
    // keeps 6 characters for SPACES~1 but 5 for SPACE~10. With 7 digits nothing of the stem is
    // left.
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

}  // namespace

// The cast to unsigned char matters: where char is signed, bytes from 0x80 up would be negative
// and be refused as control codes. FACE.TVK passes with its dot at 4 and 3 characters after it;
// SPACESHIP.TVK fails because its dot is at 9.
bool FitsNameRules(std::string_view editorName) {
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

std::vector<std::string> AliasesOf(std::span<const FolderEntry> entries) {
  const std::map<std::string, std::size_t> reached = ReachedEntries(entries);
  std::set<std::string> taken;
  // Real names are reserved before any alias is made, even those too long to fit. If the folder
  // already holds SPACES~1.TVK, spaceship.tvk gets SPACES~2.TVK.
  for (const auto& [upper, entry] : reached) taken.insert(upper);
  std::vector<std::size_t> unreached;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FolderEntry& entry = entries[i];
    if (IsHidden(entry)) continue;
    // The lookup with at() cannot throw: FitsNameRules is false for an empty name, and every other
    // name has its spelling in the map. Of FACE.TVK and Face.tvk only the first passes, so the
    // second needs an alias.
    const bool ownName = FitsNameRules(entry.editorName) && reached.at(UpperCaseOf(entry.editorName)) == i;
    if (!ownName) unreached.push_back(i);
  }
  // The order decides who gets the lower numbers, so it must not depend on how the host happens to
  // list the folder.
  std::sort(unreached.begin(), unreached.end(), [&](std::size_t a, std::size_t b) {
    const int kindA = KindOrder(entries[a].kind), kindB = KindOrder(entries[b].kind);
    return kindA != kindB ? kindA < kindB : entries[a].hostName < entries[b].hostName;
  });
  std::vector<std::string> aliases(entries.size());
  NumbersTried tried;
  for (std::size_t i : unreached) {
    aliases[i] = FreeAlias(entries[i].hostName, taken, tried);
    // Without this the next entry with the same stem and ending could be given the same alias.
    if (!aliases[i].empty()) taken.insert(aliases[i]);
  }
  return aliases;
}

std::size_t FindFolderEntry(std::span<const FolderEntry> entries, std::string_view component) {
  std::size_t found = kNoEntry;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FolderEntry& entry = entries[i];
    if (entry.editorName.empty() || !SameIgnoringCase(entry.editorName, component)) continue;
    // Only an exact spelling may end the search early; a case variant has to wait, as a better
    // match may follow.
    if (entry.editorName == component) return i;
    if (found == kNoEntry || entry.hostName < entries[found].hostName) found = i;
  }
  // Every alias has the mark, so a name without one is spared the listing.
  if (found != kNoEntry || component.find(kAliasMark) == std::string_view::npos) return found;
  const std::vector<std::string> aliases = AliasesOf(entries);
  // Hidden entries and those with their own names have empty strings here, but the component holds
  // a "~" at this point and cannot match them.
  const auto alias = std::find(aliases.begin(), aliases.end(), component);
  return alias == aliases.end() ? kNoEntry : static_cast<std::size_t>(alias - aliases.begin());
}

std::vector<std::string> DriveNamesOf(std::span<const FolderEntry> entries) {
  const std::map<std::string, std::size_t> reached = ReachedEntries(entries);
  std::vector<std::string> names = AliasesOf(entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& editorName = entries[i].editorName;
    // The same test as in AliasesOf, so the two must change together: where it holds the alias is
    // empty, and the name goes in with its case kept.
    if (!IsHidden(entries[i]) && FitsNameRules(editorName) && reached.at(UpperCaseOf(editorName)) == i)
      names[i] = editorName;
  }
  return names;
}

}  // namespace files
