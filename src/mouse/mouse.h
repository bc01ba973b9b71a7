// Every mouse operation passes through MouseCall, which serves the four mouse
// driver functions that the editor uses with the driver's values in and out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mouse {

// The driver call routine as it was kept in the program's constant data: 57
// bytes of machine code, comma-separated hexadecimal, each line stored with one
// leading blank.
constexpr std::array<std::string_view, 4> kMouseRoutineText = {
    " 55,89,E5,8B,5E,0C,8B,07,50,8B,5E,0A,8B,07,50,8B",
    " 5E,08,8B,0F,8B,5E,06,8B,17,5B,58,1E,07,CD,33,53",
    " 8B,5E,0C,89,07,58,8B,5E,0A,89,07,8B,5E,08,89,0F",
    " 8B,5E,06,89,17,5D,CA,08,00",
};
constexpr std::size_t kMouseRoutineBytes = 57;

// Builds the routine's 57 bytes from its text.
std::string BuildMouseRoutine();

// Driver functions: 0 reset, 1 show pointer, 2 hide pointer, 3 position and
// buttons. The four variables hold the driver's AX, BX, CX, DX afterwards.
void MouseCall(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);

std::int16_t MouseReset();  // -1 when a mouse is installed
void MouseShow();
void MouseHide();
void MouseStatus(std::int16_t& left, std::int16_t& right, std::int16_t& x, std::int16_t& y);

// The driver's pointer count: 0 shown, below 0 hidden (reset hides it).
int PointerCount();

}  // namespace mouse
