/*
 * Checks how key presses and typed text become the keys waiting in a keyboard's type-ahead. One
 * table drives KeyOfPress alone, which turns a symbol, a scancode and modifiers into a key or into
 * nothing. The other tests send press, text and release events to a fresh KeyboardState and then
 * read its queue, so the order of the events matters: text that follows a press already taken as a
 * key must not add a second one. They also cover codes entered with Alt on the keypad and what
 * happens when the queue is full.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "window/keyboard.h"

using host::CharacterKey;
using host::Key;
using host::KeyKind;
using host::NamedKey;
using host::NamedKeyOf;
using host::window::KeyboardState;

namespace {

// All three fields have to agree: F3 and Shift-F3, or Alt-A and Alt-Q, must not pass for one
// another.
bool SameKey(const Key& a, const Key& b) { return a.kind == b.kind && a.code == b.code && a.number == b.number; }

std::string Describe(const Key& key) {
  return "kind " + std::to_string(static_cast<int>(key.kind)) + " code " + std::to_string(key.code) + " number " +
         std::to_string(key.number);
}

// One press and the key it should give. An empty expected means that KeyOfPress returns no key at
// all, as for a plain letter, whose character comes with the text event instead.
struct PressCase {
  const char* name;
  SDL_Keycode symbol;
  SDL_Scancode scancode;
  std::uint16_t modifiers;
  std::optional<Key> expected;
};

constexpr Key kBreak{KeyKind::Break, 0, 0};
// Stands for presses that do give a key, though one without a character, such as Ctrl-Up and
// Alt-Left. This differs from std::nullopt, where no key is returned.
constexpr Key kSilent = NamedKeyOf(NamedKey::Keypad5);
// Num Lock is a bit of the modifiers like Shift, so a row can set it without a press of its own.
// Keypad 4 gives Left without it, nothing with it, and Left again when Shift is added.
constexpr std::uint16_t kNum = KMOD_NUM;

// The keys of the line editor's table, as the PC keyboard gives them.
const PressCase kPresses[] = {
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, CharacterKey(13)},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kNum, CharacterKey(13)},
    {"Ctrl-Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, CharacterKey(10)},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, CharacterKey(8)},
    {"Ctrl-Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_RCTRL, CharacterKey(127)},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, CharacterKey(9)},
    {"Shift-Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, NamedKeyOf(NamedKey::ShiftTab)},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, CharacterKey(27)},
    {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, NamedKeyOf(NamedKey::Del)},
    {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, NamedKeyOf(NamedKey::Ins)},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, NamedKeyOf(NamedKey::Left)},
    {"Shift-Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LSHIFT, NamedKeyOf(NamedKey::Left)},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, NamedKeyOf(NamedKey::Right)},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, 0, NamedKeyOf(NamedKey::Up)},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, NamedKeyOf(NamedKey::Down)},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, NamedKeyOf(NamedKey::Home)},
    {"End", SDLK_END, SDL_SCANCODE_END, 0, NamedKeyOf(NamedKey::End)},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, NamedKeyOf(NamedKey::PgUp)},
    {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, NamedKeyOf(NamedKey::PgDn)},
    {"Ctrl-Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, NamedKeyOf(NamedKey::CtrlLeft)},
    {"Ctrl-Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LCTRL, NamedKeyOf(NamedKey::CtrlRight)},
    {"Ctrl-Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LCTRL, NamedKeyOf(NamedKey::CtrlHome)},
    {"Ctrl-End", SDLK_END, SDL_SCANCODE_END, KMOD_LCTRL, NamedKeyOf(NamedKey::CtrlEnd)},
    {"Ctrl-PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_LCTRL, NamedKeyOf(NamedKey::CtrlPgUp)},
    {"Ctrl-PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL, NamedKeyOf(NamedKey::CtrlPgDn)},
    {"Ctrl-Up gives no character", SDLK_UP, SDL_SCANCODE_UP, KMOD_LCTRL, kSilent},
    {"keypad 4, Num Lock off", SDLK_KP_4, SDL_SCANCODE_KP_4, 0, NamedKeyOf(NamedKey::Left)},
    {"keypad 7, Num Lock off", SDLK_KP_7, SDL_SCANCODE_KP_7, 0, NamedKeyOf(NamedKey::Home)},
    {"keypad 0, Num Lock off", SDLK_KP_0, SDL_SCANCODE_KP_0, 0, NamedKeyOf(NamedKey::Ins)},
    {"keypad point, Num Lock off", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, NamedKeyOf(NamedKey::Del)},
    {"keypad 5, Num Lock off", SDLK_KP_5, SDL_SCANCODE_KP_5, 0, NamedKeyOf(NamedKey::Keypad5)},
    {"Ctrl, keypad 6, Num Lock off", SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_LCTRL, NamedKeyOf(NamedKey::CtrlRight)},
    {"keypad 4, Num Lock on: typed text", SDLK_KP_4, SDL_SCANCODE_KP_4, kNum, std::nullopt},
    {"Shift, keypad 4, Num Lock on", SDLK_KP_4, SDL_SCANCODE_KP_4, kNum | KMOD_LSHIFT, NamedKeyOf(NamedKey::Left)},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, NamedKeyOf(NamedKey::Function, 1)},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, NamedKeyOf(NamedKey::Function, 12)},
    {"Shift-F3", SDLK_F3, SDL_SCANCODE_F3, KMOD_RSHIFT, NamedKeyOf(NamedKey::ShiftFunction, 3)},
    {"Ctrl-F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL, NamedKeyOf(NamedKey::CtrlFunction, 5)},
    {"Alt-F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT, NamedKeyOf(NamedKey::AltFunction, 10)},
    {"Ctrl-A", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, CharacterKey(1)},
    {"Ctrl-C", SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL, CharacterKey(3)},
    {"Ctrl-Shift-Z", SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT, CharacterKey(26)},
    {"Ctrl with a letter of another script, by its place", 0x0444, SDL_SCANCODE_A, KMOD_LCTRL, CharacterKey(1)},
    {"Ctrl-[", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, CharacterKey(27)},
    {"Ctrl-\\", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_LCTRL, CharacterKey(28)},
    {"Ctrl-]", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_LCTRL, CharacterKey(29)},
    {"Ctrl-^", SDLK_6, SDL_SCANCODE_6, KMOD_LCTRL | KMOD_LSHIFT, CharacterKey(30)},
    {"Ctrl-_", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LCTRL | KMOD_LSHIFT, CharacterKey(31)},
    {"Ctrl-2", SDLK_2, SDL_SCANCODE_2, KMOD_LCTRL, NamedKeyOf(NamedKey::Ctrl2)},
    {"Ctrl-3 gives nothing", SDLK_3, SDL_SCANCODE_3, KMOD_LCTRL, std::nullopt},
    {"Ctrl-PrtSc", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_LCTRL, NamedKeyOf(NamedKey::CtrlPrtSc)},
    {"Ctrl-Pause is Ctrl-Break", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_LCTRL, kBreak},
    {"Pause alone gives nothing", SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0, std::nullopt},
    {"Alt-A", SDLK_a, SDL_SCANCODE_A, KMOD_LALT, NamedKeyOf(NamedKey::AltLetter, 'A')},
    {"Alt-Shift-Q", SDLK_q, SDL_SCANCODE_Q, KMOD_LALT | KMOD_LSHIFT, NamedKeyOf(NamedKey::AltLetter, 'Q')},
    {"Alt-7", SDLK_7, SDL_SCANCODE_7, KMOD_LALT, NamedKeyOf(NamedKey::AltDigit, '7')},
    {"Alt--", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LALT, NamedKeyOf(NamedKey::AltMinus)},
    {"Alt-=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LALT, NamedKeyOf(NamedKey::AltEquals)},
    {"Alt-Left gives no character", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LALT, kSilent},
    {"Alt with a keypad digit is part of a code", SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_LALT | kNum, std::nullopt},
    {"a letter: typed text", SDLK_a, SDL_SCANCODE_A, 0, std::nullopt},
    {"AltGr with a letter: typed text", SDLK_q, SDL_SCANCODE_Q, KMOD_RALT, std::nullopt},
    {"Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt},
    {"Ctrl alone", SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, std::nullopt},
    {"Alt alone", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, std::nullopt},
    {"Caps Lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0, std::nullopt},
};

TEST(KeyOfPress, GivesTheKeysOfThePcKeyboard) {
  for (const PressCase& c : kPresses) {
    std::optional<Key> key = host::window::KeyOfPress(c.symbol, c.scancode, c.modifiers);
    // Ends the test at the first row where only one side has a key, so the expected key below is
    // read only when it exists.
    ASSERT_EQ(key.has_value(), c.expected.has_value()) << c.name;
    if (key) {
      EXPECT_TRUE(SameKey(*key, *c.expected)) << c.name << ": " << Describe(*key);
    }
  }
}

// The codes in queue order, oldest first. Kinds are dropped, so a test that cares about them
// checks them separately.
std::vector<int> Codes(const KeyboardState& keyboard) {
  std::vector<int> codes;
  for (const Key& key : keyboard.typeAhead) codes.push_back(key.code);
  return codes;
}

TEST(TextTyped, TypesEachCharacterThatHasACode) {
  KeyboardState keyboard;
  host::window::TextTyped(keyboard, "A\u00e9\u20acb \u00df");  // the euro sign has no code
  EXPECT_EQ(Codes(keyboard), (std::vector<int>{65, 130, 98, 32, 225}));
  for (const Key& key : keyboard.typeAhead) EXPECT_EQ(key.kind, KeyKind::Character);
}

TEST(TextTyped, SkipsBrokenText) {
  KeyboardState keyboard;
  // The text ends after the first byte of a two-byte UTF-8 sequence: the a is kept, and the half
  // character adds nothing.
  host::window::TextTyped(keyboard, std::string("a\xC3", 2));
  // E9 opens a three-byte sequence, but z cannot continue it. Only the E9 is lost: z still gives
  // 122, and the whole pair C3 A9 gives 130.
  host::window::TextTyped(keyboard, "\xE9z\xC3\xA9");
  EXPECT_EQ(Codes(keyboard), (std::vector<int>{97, 122, 130}));
}

TEST(TextTyped, TheTextOfAKeyTakenAsAKeyIsNotTypedAgain) {
  KeyboardState keyboard;
  host::window::KeyPressed(keyboard, SDLK_a, SDL_SCANCODE_A, KMOD_LALT);
  host::window::TextTyped(keyboard, "a");  // what the system makes of Alt-A
  host::window::KeyReleased(keyboard, SDL_SCANCODE_A);
  // Plain B gives no key when pressed, so its text has to be typed. The suppression that Alt-A
  // began must not last until here.
  host::window::KeyPressed(keyboard, SDLK_b, SDL_SCANCODE_B, 0);
  host::window::TextTyped(keyboard, "b");
  ASSERT_EQ(keyboard.typeAhead.size(), 2u);
  EXPECT_TRUE(SameKey(keyboard.typeAhead[0], NamedKeyOf(NamedKey::AltLetter, 'A')));
  EXPECT_TRUE(SameKey(keyboard.typeAhead[1], CharacterKey('b')));
}

// Holds the left Alt, types the digits on the keypad, releases Alt.
void AltDigits(KeyboardState& keyboard, const std::string& digits) {
  host::window::KeyPressed(keyboard, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
  for (char d : digits) {
    // SDL numbers the keypad 1 to 9 and then 0, so 0 needs its own case; '3' gives KP_1 + 2, which
    // is KP_3.
    SDL_Scancode scancode = d == '0' ? SDL_SCANCODE_KP_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (d - '1'));
    // The symbol is the keypad 0 for every digit, so the expected codes come out only if the digit
    // is read from the scancode.
    host::window::KeyPressed(keyboard, SDLK_KP_0, scancode, KMOD_LALT | KMOD_NUM);
    // Each digit also arrives as text. None of it may be queued, since the callers expect one key
    // or none.
    host::window::TextTyped(keyboard, std::string(1, d));
    host::window::KeyReleased(keyboard, scancode);
  }
  host::window::KeyReleased(keyboard, SDL_SCANCODE_LALT);
}

// The digits are read as decimal and kept modulo 256: 0065 gives 65, 257 gives 1 and 1234 gives
// 210.
TEST(AltWithKeypadDigits, GivesTheCodeWhenAltIsReleased) {
  const std::pair<const char*, int> cases[] = {
      {"130", 130}, {"1", 1}, {"255", 255}, {"0065", 65}, {"1234", 1234 % 256}, {"257", 1},
  };
  for (auto [digits, code] : cases) {
    KeyboardState keyboard;
    AltDigits(keyboard, digits);
    ASSERT_EQ(keyboard.typeAhead.size(), 1u) << digits;
    EXPECT_EQ(keyboard.typeAhead[0].kind, KeyKind::AltKeypad) << digits;
    EXPECT_EQ(keyboard.typeAhead[0].code, code) << digits;
  }
  // A code that comes to 0 queues no key, whether typed as 0 or wrapped round from 256; nor does
  // Alt pressed and released with no digits.
  for (const char* nothing : {"0", "256", ""}) {
    KeyboardState keyboard;
    AltDigits(keyboard, nothing);
    EXPECT_TRUE(keyboard.typeAhead.empty()) << nothing;
  }
}

// Keys beyond the fifteenth are dropped and the earlier ones stay: of 17 letters the last kept is
// o, and p and q each add one to bellsDue.
TEST(TypeAhead, HoldsFifteenKeysAndRingsForEachKeyBeyond) {
  KeyboardState keyboard;
  host::window::TextTyped(keyboard, "abcdefghijklmnopq");  // 17 characters
  EXPECT_EQ(keyboard.typeAhead.size(), 15u);
  EXPECT_EQ(keyboard.bellsDue, 2);
  EXPECT_EQ(keyboard.typeAhead.back().code, 'o');
  // Taking one key out makes room for Enter, which is queued without a further bell. The two bells
  // already due stay counted.
  keyboard.typeAhead.pop_front();
  host::window::KeyPressed(keyboard, SDLK_RETURN, SDL_SCANCODE_RETURN, 0);
  EXPECT_EQ(keyboard.typeAhead.back().code, 13);
  EXPECT_EQ(keyboard.bellsDue, 2);
}

}  // namespace
