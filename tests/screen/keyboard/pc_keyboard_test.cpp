/*
 * Checks how presses on a PC keyboard turn into the keys that the line editor reads. Small
 * builders make a KeyPress from a kind of key and a mask of modifiers, and KeyOfPress is checked
 * against a table of such presses, with no keyboard state involved. The other tests work on a
 * PcKeyboard: TakePress, TypeText and BufferKey put keys in its typeAhead queue, and AltReleased
 * adds the code gathered from keypad digits while Alt was down. Each case of those tests starts
 * from a new PcKeyboard, so no queue or half-typed code carries over.
 */
#include "screen/keyboard/pc_keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using host::CharacterKey;
using host::Key;
using host::KeyKind;
using host::NamedKey;
using host::NamedKeyOf;
using screen::KeyPress;
using screen::PcKeyboard;
using screen::PressedKey;

namespace {

constexpr Key kBreak{KeyKind::Break, 0, 0};
// Expected where a press still yields a key but has no form for the editor, such as Alt-Enter. In
// the table std::nullopt means instead that no key comes out at all.
constexpr Key kSilent = NamedKeyOf(NamedKey::Keypad5);

// Modifiers of a press.
constexpr int kCtrl = 1, kAlt = 2, kShift = 4, kNumLock = 8;

// Sets all four flags from the mask and clears those whose bit is absent, so modifiers go in
// together: kCtrl | kShift is 5 and sets ctrl and shift.
KeyPress With(KeyPress press, int modifiers) {
  press.ctrl = (modifiers & kCtrl) != 0;
  press.alt = (modifiers & kAlt) != 0;
  press.shift = (modifiers & kShift) != 0;
  press.numLock = (modifiers & kNumLock) != 0;
  return press;
}
// Fields other than the kind and the modifiers keep the defaults of KeyPress; the builders below
// start from here and fill in what their kind needs.
KeyPress Kind(PressedKey kind, int modifiers = 0) {
  KeyPress press;
  press.kind = kind;
  return With(press, modifiers);
}
KeyPress Function(int number, int modifiers = 0) {
  KeyPress press = Kind(PressedKey::Function, modifiers);
  press.function = number;
  return press;
}
KeyPress Cursor(NamedKey key, int modifiers = 0) {
  KeyPress press = Kind(PressedKey::Cursor, modifiers);
  press.cursor = key;
  return press;
}
// The place is a digit from 0 to 9 or screen::kKeypadPoint.
KeyPress Keypad(int place, int modifiers = 0) {
  KeyPress press = Kind(PressedKey::Keypad, modifiers);
  press.keypad = place;
  return press;
}
// A key of the main block with its letter, sign and typed character.
KeyPress Main(std::optional<char> letter, std::optional<char> sign, std::optional<char32_t> character,
              int modifiers = 0) {
  // Keys of this kind are told apart by letter, sign and character. Each may be absent, as in the
  // Ctrl-Z row, which has a letter but no character.
  KeyPress press = Kind(PressedKey::Other, modifiers);
  press.letter = letter;
  press.sign = sign;
  press.character = character;
  return press;
}
// The breaks flag is separate from the kind, since the table sets it on Pause (Other) and on
// Scroll Lock (Modifier) alike.
KeyPress Breaking(PressedKey kind, int modifiers) {
  KeyPress press = Kind(kind, modifiers);
  press.breaks = true;
  return press;
}
// Keypad 5 with clears set gives kSilent even with Num Lock on, where keypad 4 gives no key and is
// left to type.
KeyPress Clearing(int modifiers = 0) {
  KeyPress press = Keypad(5, modifiers);
  press.clears = true;
  return press;
}

// The kind has to match too, because one code can belong to two kinds: 65 is a typed 'A' as well
// as 6 and 5 on the keypad with Alt.
bool SameKey(const Key& a, const Key& b) { return a.kind == b.kind && a.code == b.code && a.number == b.number; }

// Accepts an empty optional, since the table test prints the key in its presence check, before it
// is known to exist.
std::string Describe(const std::optional<Key>& key) {
  if (!key) return "no key";
  return "kind " + std::to_string(static_cast<int>(key->kind)) + " code " + std::to_string(key->code) + " number " +
         std::to_string(key->number);
}

struct PressCase {
  const char* name;
  KeyPress press;
  std::optional<Key> expected;
};

// The keys the PC keyboard gave the line editor, and the order in which one
// press is read: function keys and Break first, then Alt, the cursor keys,
// the keys with codes of their own, Ctrl, the character typed.
const PressCase kPresses[] = {
    {"F1", Function(1), NamedKeyOf(NamedKey::Function, 1)},
    {"Shift-F12", Function(12, kShift), NamedKeyOf(NamedKey::ShiftFunction, 12)},
    {"Ctrl-F5 over Shift", Function(5, kCtrl | kShift), NamedKeyOf(NamedKey::CtrlFunction, 5)},
    {"Alt-F3 over Ctrl", Function(3, kAlt | kCtrl), NamedKeyOf(NamedKey::AltFunction, 3)},
    {"Ctrl-Pause", Breaking(PressedKey::Other, kCtrl), kBreak},
    {"Ctrl-Scroll Lock, a lock key", Breaking(PressedKey::Modifier, kCtrl), kBreak},
    {"Scroll Lock alone", Breaking(PressedKey::Modifier, 0), std::nullopt},
    {"Ctrl-Alt-Pause is no break", Breaking(PressedKey::Other, kCtrl | kAlt), kSilent},
    {"Pause alone", Breaking(PressedKey::Other, 0), std::nullopt},
    {"Shift", Kind(PressedKey::Modifier, kShift), std::nullopt},
    {"Alt-A", Main('a', std::nullopt, U'a', kAlt), NamedKeyOf(NamedKey::AltLetter, 'A')},
    {"Alt-7", Main(std::nullopt, '7', U'7', kAlt), NamedKeyOf(NamedKey::AltDigit, '7')},
    {"Alt-minus", Main(std::nullopt, '-', U'-', kAlt), NamedKeyOf(NamedKey::AltMinus)},
    {"Alt-equals", Main(std::nullopt, '=', U'=', kAlt), NamedKeyOf(NamedKey::AltEquals)},
    {"Alt-[ has no form", Main(std::nullopt, '[', U'[', kAlt), kSilent},
    {"Alt-Enter has no form", Kind(PressedKey::Enter, kAlt), kSilent},
    {"Alt-Left has no form", Cursor(NamedKey::Left, kAlt), kSilent},
    {"Alt with a keypad digit types a code", Keypad(4, kAlt), std::nullopt},
    {"Alt with the keypad point", Keypad(screen::kKeypadPoint, kAlt), kSilent},
    {"Left", Cursor(NamedKey::Left), NamedKeyOf(NamedKey::Left)},
    {"Shift-Del", Cursor(NamedKey::Del, kShift), NamedKeyOf(NamedKey::Del)},
    {"Ctrl-PgDn", Cursor(NamedKey::PgDn, kCtrl), NamedKeyOf(NamedKey::CtrlPgDn)},
    {"Ctrl-Up has no form", Cursor(NamedKey::Up, kCtrl), kSilent},
    {"keypad 4, Num Lock off", Keypad(4), NamedKeyOf(NamedKey::Left)},
    {"keypad 0, Num Lock off", Keypad(0), NamedKeyOf(NamedKey::Ins)},
    {"keypad 9, Num Lock on, Shift", Keypad(9, kNumLock | kShift), NamedKeyOf(NamedKey::PgUp)},
    {"keypad point, Num Lock off", Keypad(screen::kKeypadPoint), NamedKeyOf(NamedKey::Del)},
    {"keypad 5, Num Lock off", Keypad(5), kSilent},
    {"Ctrl-keypad 7, Num Lock off", Keypad(7, kCtrl), NamedKeyOf(NamedKey::CtrlHome)},
    {"keypad 4, Num Lock on, types", Keypad(4, kNumLock), std::nullopt},
    {"keypad 4, Shift without Num Lock, types", Keypad(4, kShift), std::nullopt},
    {"keypad 5 reported as Clear", Clearing(kNumLock), kSilent},
    {"Enter", Kind(PressedKey::Enter), CharacterKey(13)},
    {"Ctrl-Enter", Kind(PressedKey::Enter, kCtrl), CharacterKey(10)},
    {"Backspace", Kind(PressedKey::Backspace), CharacterKey(8)},
    {"Ctrl-Backspace", Kind(PressedKey::Backspace, kCtrl), CharacterKey(127)},
    {"Tab", Kind(PressedKey::Tab), CharacterKey(9)},
    {"Shift-Tab", Kind(PressedKey::Tab, kShift), NamedKeyOf(NamedKey::ShiftTab)},
    {"Ctrl-Tab", Kind(PressedKey::Tab, kCtrl), kSilent},
    {"Esc", Kind(PressedKey::Escape, kShift), CharacterKey(27)},
    {"Ctrl-A", Main('a', std::nullopt, U'a', kCtrl), CharacterKey(1)},
    {"Ctrl-Z", Main('z', std::nullopt, std::nullopt, kCtrl), CharacterKey(26)},
    {"Ctrl-[", Main(std::nullopt, '[', U'[', kCtrl), CharacterKey(27)},
    {"Ctrl-backslash", Main(std::nullopt, '\\', U'\\', kCtrl), CharacterKey(28)},
    {"Ctrl-]", Main(std::nullopt, ']', U']', kCtrl), CharacterKey(29)},
    {"Ctrl-6", Main(std::nullopt, '6', U'6', kCtrl), CharacterKey(30)},
    {"Ctrl-minus", Main(std::nullopt, '-', U'-', kCtrl), CharacterKey(31)},
    {"Ctrl-2", Main(std::nullopt, '2', U'2', kCtrl), NamedKeyOf(NamedKey::Ctrl2)},
    {"Ctrl-space", Main(std::nullopt, ' ', U' ', kCtrl), CharacterKey(' ')},
    {"Ctrl-PrtSc", Kind(PressedKey::PrintScreen, kCtrl), NamedKeyOf(NamedKey::CtrlPrtSc)},
    {"PrtSc alone", Kind(PressedKey::PrintScreen), std::nullopt},
    {"Ctrl-1 gives nothing", Main(std::nullopt, '1', U'1', kCtrl), std::nullopt},
    {"Ctrl-comma gives nothing", Main(std::nullopt, std::nullopt, U',', kCtrl), std::nullopt},
    {"a typed", Main('a', std::nullopt, U'a'), CharacterKey('a')},
    {"e acute typed", Main(std::nullopt, std::nullopt, U'\u00E9'), CharacterKey(130)},
    {"euro sign has no code", Main(std::nullopt, std::nullopt, U'\u20AC'), std::nullopt},
    {"a press with its text apart", Main('a', std::nullopt, std::nullopt), std::nullopt},
};

TEST(PcKeyboard, EachPressGivesTheKeyOfThePcKeyboard) {
  for (const PressCase& c : kPresses) {
    std::optional<Key> key = screen::KeyOfPress(c.press);
    // Presence is compared first, and with ASSERT, because the check below dereferences both
    // optionals. A mismatch here ends the test, while a wrong key is reported and the loop goes
    // on.
    ASSERT_EQ(key.has_value(), c.expected.has_value()) << c.name << ": " << Describe(key);
    if (key) {
      EXPECT_TRUE(SameKey(*key, *c.expected)) << c.name << ": " << Describe(key);
    }
  }
}

TEST(PcKeyboard, PcCodeOfFindsTheCodeOfTheCharacterSet) {
  // ASCII characters keep their value. The others get their place in the PC set, so U+00E9 is 130
  // and not 233.
  const std::pair<char32_t, int> cases[] = {
      {U'A', 65},       {U' ', 32},       {U'~', 126},      {U'\u00C7', 128}, {U'\u00E9', 130},
      {U'\u00FC', 129}, {U'\u00F1', 164}, {U'\u00DF', 225}, {U'\u00A3', 156}, {U'\u263A', 1},
      {U'\u2302', 127}, {U'\u00A0', 255}, {U'\u00B2', 253},
  };
  for (auto [character, code] : cases) {
    std::optional<std::uint8_t> found = screen::PcCodeOf(character);
    ASSERT_TRUE(found.has_value()) << static_cast<unsigned>(character);
    EXPECT_EQ(*found, code) << static_cast<unsigned>(character);
  }
  // Three characters outside the set, and the zero character, which yields no code instead of code
  // 0.
  for (char32_t none : {U'\u20AC', U'\u0153', U'\u4E2D', U'\0'})
    EXPECT_FALSE(screen::PcCodeOf(none).has_value()) << static_cast<unsigned>(none);
}

// Lists the oldest key first and drops kind and number, so comparisons through it check codes and
// their order alone.
std::vector<int> Codes(const PcKeyboard& keyboard) {
  std::vector<int> codes;
  for (const Key& key : keyboard.typeAhead) codes.push_back(key.code);
  return codes;
}

TEST(PcKeyboard, TypedTextKeepsItsPcCharactersAndSkipsBrokenSequences) {
  // The text is read as UTF-8. The euro sign is dropped for lack of a code, and a lead byte at the
  // end of the text yields nothing. The stray \xE9 is skipped without losing the z after it, and
  // the four-byte character in the last row goes as a whole, leaving x.
  const std::pair<std::string, std::vector<int>> cases[] = {
      {"A\u00e9\u20acb \u00df", {'A', 130, 'b', ' ', 225}},
      {std::string("a\xC3", 2), {'a'}},
      {"\xE9z\xC3\xA9", {'z', 130}},
      {"\xF0\x9F\x98\x80x", {'x'}},
  };
  for (const auto& [text, codes] : cases) {
    PcKeyboard keyboard;
    screen::TypeText(keyboard, text);
    EXPECT_EQ(Codes(keyboard), codes) << text;
  }
}

TEST(PcKeyboard, AltWithKeypadDigitsTypesOneCodeModulo256) {
  // The digits form a decimal number taken modulo 256: 2, 5, 7 is 257 and gives 1, and 1, 0, 0, 0
  // is 1000 - 3 * 256 = 232.
  const std::pair<std::vector<int>, int> cases[] = {
      {{6, 5}, 65}, {{1, 3, 0}, 130}, {{0, 0, 7}, 7}, {{2, 5, 5}, 255}, {{2, 5, 7}, 1}, {{1, 0, 0, 0}, 232},
  };
  for (const auto& [digits, code] : cases) {
    PcKeyboard keyboard;
    // A digit counts as taken although it queues no key yet, as the code is complete only when Alt
    // goes up.
    for (int digit : digits) EXPECT_TRUE(screen::TakePress(keyboard, Keypad(digit, kAlt | kNumLock)));
    EXPECT_TRUE(keyboard.typeAhead.empty());
    screen::AltReleased(keyboard);
    ASSERT_EQ(keyboard.typeAhead.size(), 1u) << code;
    // The kind keeps such a code apart from a typed character with the same number.
    EXPECT_EQ(keyboard.typeAhead[0].kind, KeyKind::AltKeypad) << code;
    EXPECT_EQ(keyboard.typeAhead[0].code, code);
  }
  // A code of 0 queues nothing, whether typed as 0 or reached as 256 modulo 256. Releasing Alt
  // with no digit typed queues nothing either.
  for (const std::vector<int>& nothing : {std::vector<int>{0}, std::vector<int>{2, 5, 6}, std::vector<int>{}}) {
    PcKeyboard keyboard;
    for (int digit : nothing) screen::TakePress(keyboard, Keypad(digit, kAlt));
    screen::AltReleased(keyboard);
    EXPECT_TRUE(keyboard.typeAhead.empty()) << nothing.size();
  }
}

TEST(PcKeyboard, APressThatGivesNoKeyIsNotTaken) {
  PcKeyboard keyboard;
  // Shift yields no key, and the second press has a letter but no character, so both return false
  // and leave the queue as it was.
  EXPECT_FALSE(screen::TakePress(keyboard, Kind(PressedKey::Modifier, kShift)));
  EXPECT_FALSE(screen::TakePress(keyboard, Main('a', std::nullopt, std::nullopt)));
  EXPECT_TRUE(keyboard.typeAhead.empty());
  EXPECT_TRUE(screen::TakePress(keyboard, Kind(PressedKey::Enter)));
  EXPECT_EQ(Codes(keyboard), std::vector<int>{13});
}

TEST(PcKeyboard, TheTypeAheadKeepsFifteenKeysAndRingsForEachKeyBeyond) {
  PcKeyboard keyboard;
  // There is room for 'a' to 'o'; the five keys from 'p' to 't' are dropped and each adds one to
  // bellsDue.
  for (int i = 0; i < 20; ++i) screen::BufferKey(keyboard, CharacterKey(static_cast<std::uint8_t>('a' + i)));
  EXPECT_EQ(keyboard.bellsDue, 5);
  std::vector<int> first15;
  first15.reserve(15);
  for (int i = 0; i < 15; ++i) first15.push_back('a' + i);
  EXPECT_EQ(Codes(keyboard), first15);
  // A key taken out makes room for one more; the bells stay due.
  keyboard.typeAhead.pop_front();
  screen::BufferKey(keyboard, CharacterKey('!'));
  screen::BufferKey(keyboard, CharacterKey('?'));
  // The '!' took the fifteenth place, so the '?' was dropped instead of replacing it, and its bell
  // raises the count from 5 to 6.
  EXPECT_EQ(keyboard.typeAhead.back().code, '!');
  EXPECT_EQ(keyboard.bellsDue, 6);
}

}  // namespace
