// The codes below 32 that text output acts on instead of drawing them, and
// that the line editor's key table reads as control keys.
#pragma once

#include <cstdint>

namespace screen::control {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;  // the console's only
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;
constexpr std::uint8_t kCursorUp = 30;
constexpr std::uint8_t kCursorDown = 31;
constexpr std::uint8_t kFirstPrintable = 32;

// The code a control key gives: Ctrl-A is 1, ..., Ctrl-Z is 26, and Ctrl-\,
// Ctrl-], Ctrl-^ and Ctrl-_ give 28 to 31.
constexpr std::uint8_t CtrlKey(char key) { return static_cast<std::uint8_t>(key - '@'); }

}  // namespace screen::control
