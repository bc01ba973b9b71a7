#include "runtime/errors.h"

#include <array>
#include <utility>

#include "host/host.h"

namespace runtime {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 20> kMessages{{
    {5, "Illegal function call"},   {6, "Overflow"},        {7, "Out of memory"},
    {13, "Type mismatch"},          {25, "Device fault"},   {52, "Bad file name or number"},
    {53, "File not found"},         {54, "Bad file mode"},  {55, "File already open"},
    {57, "Device I/O error"},       {61, "Disk full"},      {62, "Input past end of file"},
    {64, "Bad file name"},          {67, "Too many files"}, {68, "Device unavailable"},
    {70, "Permission denied"},      {71, "Disk not ready"}, {72, "Disk-media error"},
    {75, "Path/File access error"}, {76, "Path not found"},
}};

// The report names the editor's code by this module name, in 8 characters.
constexpr std::string_view kModuleName = "TARVIK  ";

// The editor's code has no DOS load address on this platform: the failing
// place is reported as segment 0000, offset 0000, in the report's form.
constexpr unsigned kFailingSegment = 0x0000;
constexpr unsigned kFailingOffset = 0x0000;

}  // namespace

void WriteToConsole(std::string_view text) {
  for (char c : text) host::Current().ConsoleWrite(static_cast<std::uint8_t>(c));
}

std::string_view ErrorMessage(int number) {
  for (const auto& [code, message] : kMessages)
    if (code == number) return message;
  return "Unprintable error";
}

// Four upper-case hexadecimal digits, as the run-time prints an address
// (without the formatted printing, which the browser edition need not carry).
std::string FourHexDigits(unsigned value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string digits(4, '0');
  for (int i = 3; i >= 0; --i, value >>= 4) digits[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return digits;
}

std::string ErrorReport(int number) {
  const std::string place = FourHexDigits(kFailingSegment) + ":" + FourHexDigits(kFailingOffset);
  std::string report = "\r\n";
  report += ErrorMessage(number);
  report += " in ";
  report += "module ";
  report += kModuleName;
  report += " at address ";
  report += place;
  report += "\r\n";
  return report;
}

void RaiseError(ErrorCode code) { RaiseError(static_cast<int>(code)); }

void RaiseError(int number) {
  WriteToConsole(ErrorReport(number));
  throw ProgramEnd{number};
}

void EndProgram() { throw ProgramEnd{0}; }

void EndOnBreak() {
  host::Current().DiscardTypeAhead();
  WriteToConsole("*Break*");
  throw ProgramEnd{kBreakEndState};
}

int FailStartUp() {
  std::fputs("\r\nError during run-time initialization\r\n", stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace runtime
