// Text on the graphics screen (and on the start-up text screen): the text
// cursor, the scrolling window of rows 1..24 and the fixed row 25.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

void LocateCursor(std::int16_t row, std::int16_t column);

// Each writes its item at the cursor (with the fit check), then a new line.
void PrintText(std::string_view text);
void PrintNumber(std::int16_t value);
void PrintNumber(float value);

void WriteString(std::string_view text);  // WriteChar for each byte, no fit check
void WriteChar(std::uint8_t code);        // acts on the control codes
void WriteGlyph(std::uint8_t code);       // draws any code as its glyph
void NewLine();

// The console service's way of writing: carriage return to column 1, line feed
// one row down (scrolling), bell, backspace; every other byte as its glyph.
void ConsoleWrite(std::uint8_t byte);

}  // namespace screen
