/*
 * Checks how a browser's key events become the keys of a PC keyboard. Presses are built from the
 * event's key text, its place code and a set of packed modifier flags, and a table of them is put
 * through the translation that needs no keyboard state. The later tests feed presses and releases
 * to a KeyboardState instead, and look at what lands in its type-ahead, at the bells due, and at
 * the answer that says whether the press is kept from the browser. Each of those tests starts from
 * a fresh KeyboardState, so no queued key or half-typed Alt code passes from one to another.
 */
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "web/keys.h"

using host::CharacterKey;
using host::Key;
using host::KeyKind;
using host::NamedKey;
using host::NamedKeyOf;
using host::web::BrowserKey;
using host::web::KeyboardState;

namespace {

bool SameKey(const Key& a, const Key& b) { return a.kind == b.kind && a.code == b.code && a.number == b.number; }

// Gives the fields as plain numbers, so a failed case can be read even for keys without a
// printable character: the code of 'a' shows as 97. An empty optional has its own text and is
// never dereferenced.
std::string Describe(const std::optional<Key>& key) {
  if (!key) return "no key";
  return "kind " + std::to_string(static_cast<int>(key->kind)) + " code " + std::to_string(key->code) + " number " +
         std::to_string(key->number);
}

// The modifiers of a press, as the page packs them.
constexpr int kCtrl = host::web::ModifierFlag("Control"), kAlt = host::web::ModifierFlag("Alt"),
              kShift = host::web::ModifierFlag("Shift"), kAltGraph = host::web::ModifierFlag("AltGraph"),
              kNumLock = host::web::ModifierFlag("NumLock");

// Leaving out the modifiers means none are held, Num Lock included, so a keypad case must pass
// kNumLock itself to get digits.
BrowserKey Press(const char* key, const char* code, int modifiers = 0) {
  return host::web::BrowserKeyOf(key, code, modifiers);
}

// An expected value of nullopt means that the press gives no key at all. That differs from
// kSilent, which is a key the editor does receive.
struct PressCase {
  const char* name;
  BrowserKey press;
  std::optional<Key> expected;
};

// SameKey compares every field, so a Break with a code or number other than 0 would fail its
// cases.
constexpr Key kBreak{KeyKind::Break, 0, 0};
// Stands for presses that give a key but no character, such as Ctrl-Tab, Ctrl-Up and Alt with a
// comma. They are expected to equal keypad 5 without Num Lock.
constexpr Key kSilent = NamedKeyOf(NamedKey::Keypad5);

// What a browser reports for each key of the PC keyboard, and the key the PC
// keyboard gave the line editor for it.
const PressCase kPresses[] = {
    {"Enter", Press("Enter", "Enter"), CharacterKey(13)},
    {"keypad Enter", Press("Enter", "NumpadEnter", kNumLock), CharacterKey(13)},
    {"Ctrl-Enter", Press("Enter", "Enter", kCtrl), CharacterKey(10)},
    {"Backspace", Press("Backspace", "Backspace"), CharacterKey(8)},
    {"Ctrl-Backspace", Press("Backspace", "Backspace", kCtrl), CharacterKey(127)},
    {"Tab", Press("Tab", "Tab"), CharacterKey(9)},
    {"Shift-Tab", Press("Tab", "Tab", kShift), NamedKeyOf(NamedKey::ShiftTab)},
    {"Ctrl-Tab", Press("Tab", "Tab", kCtrl), kSilent},
    {"Esc", Press("Escape", "Escape"), CharacterKey(27)},
    {"Del", Press("Delete", "Delete"), NamedKeyOf(NamedKey::Del)},
    {"Ins", Press("Insert", "Insert"), NamedKeyOf(NamedKey::Ins)},
    {"Left", Press("ArrowLeft", "ArrowLeft"), NamedKeyOf(NamedKey::Left)},
    {"Shift-Left", Press("ArrowLeft", "ArrowLeft", kShift), NamedKeyOf(NamedKey::Left)},
    {"Right", Press("ArrowRight", "ArrowRight"), NamedKeyOf(NamedKey::Right)},
    {"Up", Press("ArrowUp", "ArrowUp"), NamedKeyOf(NamedKey::Up)},
    {"Down", Press("ArrowDown", "ArrowDown"), NamedKeyOf(NamedKey::Down)},
    {"Home", Press("Home", "Home"), NamedKeyOf(NamedKey::Home)},
    {"End", Press("End", "End"), NamedKeyOf(NamedKey::End)},
    {"PgUp", Press("PageUp", "PageUp"), NamedKeyOf(NamedKey::PgUp)},
    {"PgDn", Press("PageDown", "PageDown"), NamedKeyOf(NamedKey::PgDn)},
    {"Ctrl-Left", Press("ArrowLeft", "ArrowLeft", kCtrl), NamedKeyOf(NamedKey::CtrlLeft)},
    {"Ctrl-Right", Press("ArrowRight", "ArrowRight", kCtrl), NamedKeyOf(NamedKey::CtrlRight)},
    {"Ctrl-Home", Press("Home", "Home", kCtrl), NamedKeyOf(NamedKey::CtrlHome)},
    {"Ctrl-End", Press("End", "End", kCtrl), NamedKeyOf(NamedKey::CtrlEnd)},
    {"Ctrl-PgUp", Press("PageUp", "PageUp", kCtrl), NamedKeyOf(NamedKey::CtrlPgUp)},
    {"Ctrl-PgDn", Press("PageDown", "PageDown", kCtrl), NamedKeyOf(NamedKey::CtrlPgDn)},
    {"Ctrl-Up gives no character", Press("ArrowUp", "ArrowUp", kCtrl), kSilent},
    // The keypad goes by its place: as cursor keys without Num Lock, or with
    // Num Lock and Shift; as digits with Num Lock.
    {"keypad 4 without Num Lock", Press("ArrowLeft", "Numpad4"), NamedKeyOf(NamedKey::Left)},
    {"keypad 5 without Num Lock", Press("Clear", "Numpad5"), kSilent},
    {"keypad 0 without Num Lock", Press("Insert", "Numpad0"), NamedKeyOf(NamedKey::Ins)},
    {"keypad . without Num Lock", Press("Delete", "NumpadDecimal"), NamedKeyOf(NamedKey::Del)},
    {"keypad 4 with Num Lock", Press("4", "Numpad4", kNumLock), CharacterKey('4')},
    {"keypad 7 with Num Lock and Shift", Press("Home", "Numpad7", kNumLock | kShift), NamedKeyOf(NamedKey::Home)},
    {"keypad 9 with Num Lock and Shift, reported as the digit", Press("9", "Numpad9", kNumLock | kShift),
     NamedKeyOf(NamedKey::PgUp)},
    {"Ctrl with keypad 1", Press("End", "Numpad1", kCtrl), NamedKeyOf(NamedKey::CtrlEnd)},
    {"F1", Press("F1", "F1"), NamedKeyOf(NamedKey::Function, 1)},
    {"F12", Press("F12", "F12"), NamedKeyOf(NamedKey::Function, 12)},
    {"Shift-F2", Press("F2", "F2", kShift), NamedKeyOf(NamedKey::ShiftFunction, 2)},
    {"Ctrl-F3", Press("F3", "F3", kCtrl), NamedKeyOf(NamedKey::CtrlFunction, 3)},
    {"Alt-F10", Press("F10", "F10", kAlt), NamedKeyOf(NamedKey::AltFunction, 10)},
    {"F13 is no PC key", Press("F13", "F13"), std::nullopt},
    {"Ctrl-Pause", Press("Cancel", "Pause", kCtrl), kBreak},
    {"Ctrl-ScrollLock", Press("ScrollLock", "ScrollLock", kCtrl), kBreak},
    {"Pause alone", Press("Pause", "Pause"), std::nullopt},
    // Typed characters, through the PC character set.
    {"a", Press("a", "KeyA"), CharacterKey('a')},
    {"Shift-a", Press("A", "KeyA", kShift), CharacterKey('A')},
    {"blank", Press(" ", "Space"), CharacterKey(' ')},
    {"backslash", Press("\\", "Backslash"), CharacterKey('\\')},
    {"e acute", Press("\xC3\xA9", "Digit2"), CharacterKey(130)},
    {"pound sign", Press("\xC2\xA3", "Digit3", kShift), CharacterKey(156)},
    {"a sign the PC lacks (euro)", Press("\xE2\x82\xAC", "KeyE", kAltGraph), std::nullopt},
    {"AltGr types text", Press("@", "KeyQ", kCtrl | kAlt | kAltGraph), CharacterKey('@')},
    {"a dead key", Press("Dead", "BracketLeft"), std::nullopt},
    {"two characters", Press("ab", "KeyA"), std::nullopt},
    {"Shift alone", Press("Shift", "ShiftLeft", kShift), std::nullopt},
    {"Control alone", Press("Control", "ControlLeft", kCtrl), std::nullopt},
    // Ctrl with letters and signs.
    {"Ctrl-a", Press("a", "KeyA", kCtrl), CharacterKey(1)},
    {"Ctrl-Shift-Z", Press("Z", "KeyZ", kCtrl | kShift), CharacterKey(26)},
    {"Ctrl with a Cyrillic letter goes by place", Press("\xD1\x84", "KeyA", kCtrl), CharacterKey(1)},
    {"Ctrl-[", Press("[", "BracketLeft", kCtrl), CharacterKey(27)},
    {"Ctrl-\\", Press("\\", "Backslash", kCtrl), CharacterKey(28)},
    {"Ctrl-]", Press("]", "BracketRight", kCtrl), CharacterKey(29)},
    {"Ctrl-^", Press("6", "Digit6", kCtrl), CharacterKey(30)},
    {"Ctrl-_", Press("-", "Minus", kCtrl), CharacterKey(31)},
    {"Ctrl-2", Press("2", "Digit2", kCtrl), NamedKeyOf(NamedKey::Ctrl2)},
    {"Ctrl-Space", Press(" ", "Space", kCtrl), CharacterKey(' ')},
    {"Ctrl-PrtSc", Press("PrintScreen", "PrintScreen", kCtrl), NamedKeyOf(NamedKey::CtrlPrtSc)},
    {"Ctrl-1 gives nothing", Press("1", "Digit1", kCtrl), std::nullopt},
    // Alt with letters, digits and signs.
    {"Alt-a", Press("a", "KeyA", kAlt), NamedKeyOf(NamedKey::AltLetter, 'A')},
    {"Alt-5", Press("5", "Digit5", kAlt), NamedKeyOf(NamedKey::AltDigit, '5')},
    {"Alt-5 on a layout whose key types another sign", Press("(", "Digit5", kAlt), NamedKeyOf(NamedKey::AltDigit, '5')},
    {"Alt--", Press("-", "Minus", kAlt), NamedKeyOf(NamedKey::AltMinus)},
    {"Alt-=", Press("=", "Equal", kAlt), NamedKeyOf(NamedKey::AltEquals)},
    {"Alt-, gives no character", Press(",", "Comma", kAlt), kSilent},
};

TEST(WebKeys, EachPressGivesThePcKey) {
  for (const PressCase& c : kPresses) {
    std::optional<Key> key = host::web::KeyOfPress(c.press);
    // The order matters: when only one side has a key the first comparison is already false, and
    // when both are empty !key ends the test, so neither optional is dereferenced while empty.
    bool same = key.has_value() == c.expected.has_value() && (!key || SameKey(*key, *c.expected));
    EXPECT_TRUE(same) << c.name << ": got " << Describe(key) << ", expected " << Describe(c.expected);
  }
}

// The page packs each modifier by the name the browser reports it under
// (KeyboardEvent.getModifierState); its flag sets that modifier of the
// press and no other.
TEST(WebKeys, EachModifierTheBrowserNamesHasAFlagOfItsOwn) {
  // Pointers to members let one loop check both that a flag sets its own field and that it leaves
  // the others clear.
  const std::pair<const char*, bool BrowserKey::*> kBrowserModifiers[] = {
      {"Control", &BrowserKey::ctrl}, {"Alt", &BrowserKey::alt},           {"Shift", &BrowserKey::shift},
      {"Meta", &BrowserKey::meta},    {"AltGraph", &BrowserKey::altGraph}, {"NumLock", &BrowserKey::numLock},
  };
  // Gathers the flags seen so far, so each new flag is compared with all the earlier ones at once.
  int all = 0;
  for (const auto& [name, field] : kBrowserModifiers) {
    const int flag = host::web::ModifierFlag(name);
    // Exactly one bit must be set. A name that is not recognised gives 0 and fails here too. The
    // cast is needed because std::popcount takes unsigned types only.
    EXPECT_EQ(std::popcount(static_cast<unsigned>(flag)), 1) << name;
    EXPECT_EQ(all & flag, 0) << name << " shares its flag";
    all |= flag;
    const BrowserKey press = host::web::BrowserKeyOf("a", "KeyA", flag);
    // Goes through the whole table again for each flag: with the flag of Alt, press.alt must be
    // true and ctrl, shift, meta, altGraph and numLock false.
    for (const auto& [other, otherField] : kBrowserModifiers)
      EXPECT_EQ(press.*otherField, otherField == field) << "the flag of " << name << ", " << other;
  }
  EXPECT_EQ(host::web::ModifierFlag("Ctrl"), 0);  // not the browser's name
}

// One keyboard takes all four presses, so the final size of the type-ahead also shows that the
// three refused presses queued nothing.
TEST(WebKeys, OnlyTheEditorsKeysAreKeptFromTheBrowser) {
  KeyboardState keyboard;
  EXPECT_TRUE(host::web::KeyPressed(keyboard, Press("a", "KeyA")));
  EXPECT_FALSE(host::web::KeyPressed(keyboard, Press("Dead", "BracketLeft")));
  EXPECT_FALSE(host::web::KeyPressed(keyboard, Press("1", "Digit1", kCtrl)));
  // A plain letter with no other modifier, so only meta can be the reason for the refusal.
  BrowserKey withMeta = Press("c", "KeyC");
  withMeta.meta = true;  // the system's own shortcut
  EXPECT_FALSE(host::web::KeyPressed(keyboard, withMeta));
  // This has to be an ASSERT: front() on an empty queue is undefined, so the test must stop here
  // if nothing was queued.
  ASSERT_EQ(keyboard.typeAhead.size(), 1u);
  EXPECT_TRUE(SameKey(keyboard.typeAhead.front(), CharacterKey('a')));
}

// The keypad codes are pressed in the order listed while Alt is down. An expected nullopt means
// that releasing Alt queues nothing.
struct AltCodeCase {
  const char* name;
  std::vector<const char*> keypadCodes;
  std::optional<int> expected;
};

// The digits build a decimal number: 1, 3, 0 give 130, while 2, 5, 7 give 257, which leaves 1
// modulo 256. A result of 0 queues nothing, just as when no digit was pressed.
TEST(WebKeys, AltWithKeypadDigitsGivesOneCodeWhenAltIsReleased) {
  const AltCodeCase cases[] = {
      {"130", {"Numpad1", "Numpad3", "Numpad0"}, 130},
      {"counts modulo 256", {"Numpad2", "Numpad5", "Numpad7"}, 1},
      {"0 gives nothing", {"Numpad0"}, std::nullopt},
      {"no digits give nothing", {}, std::nullopt},
  };
  for (const AltCodeCase& c : cases) {
    KeyboardState keyboard;
    host::web::KeyPressed(keyboard, Press("Alt", "AltLeft", kAlt));
    // The key text is "x" on purpose, so the digit can come only from the place code. Each digit
    // is kept from the browser although it queues nothing yet.
    for (const char* code : c.keypadCodes) EXPECT_TRUE(host::web::KeyPressed(keyboard, Press("x", code, kAlt)));
    EXPECT_TRUE(keyboard.typeAhead.empty()) << c.name << ": a key before Alt was released";
    // The release is what turns the collected digits into a key, so the queue is checked once
    // before it and again after it.
    host::web::KeyReleased(keyboard, "AltLeft");
    if (c.expected) {
      ASSERT_EQ(keyboard.typeAhead.size(), 1u) << c.name;
      // The whole number sits in the code field and the kind must be AltKeypad, so a key with the
      // right code but another kind fails. The cast loses nothing, as the expected values 130 and
      // 1 fit in a byte.
      EXPECT_TRUE(
          SameKey(keyboard.typeAhead.front(), Key{KeyKind::AltKeypad, static_cast<std::uint8_t>(*c.expected), 0}))
          << c.name << ": got " << Describe(keyboard.typeAhead.front());
    } else {
      EXPECT_TRUE(keyboard.typeAhead.empty()) << c.name;
    }
  }
}

// Of 17 presses the first 15 fill the queue; the 16th and 17th are dropped and add one bell each,
// hence 2.
TEST(WebKeys, TheTypeAheadHoldsFifteenKeysAndRingsForMore) {
  KeyboardState keyboard;
  for (int i = 0; i < 17; ++i) host::web::KeyPressed(keyboard, Press("x", "KeyX"));
  // Checked against the constant and then against the literal 15, so changing the constant alone
  // makes the test fail.
  EXPECT_EQ(keyboard.typeAhead.size(), screen::kTypeAheadKeys);
  EXPECT_EQ(keyboard.typeAhead.size(), 15u);
  EXPECT_EQ(keyboard.bellsDue, 2);
}

}  // namespace
