// Errors and the three ways the program ends. Nothing in the system returns a
// failure: every failure raises an error here, which unwinds to the top of the
// program (RunEditor), where the end sequence runs once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

enum class ErrorCode : std::uint8_t {
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  TypeMismatch = 13,
  DeviceFault = 25,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// The end state of a break: not 0, and no error number of the table.
inline constexpr int kBreakEndState = 256;

// Thrown by RaiseError, EndProgram and EndOnBreak; caught once, in RunEditor.
struct ProgramEnd {
  int endState;  // 0 for the normal end, else the error number (or kBreakEndState)
};

// The message of an error number; "Unprintable error" for a number without one.
std::string_view ErrorMessage(int number);

// The report line of an error, CR LF at both ends, exactly as written.
std::string ErrorReport(int number);

// Writes text to the standard output through the console service.
void WriteToConsole(std::string_view text);

// Writes the report and unwinds to the end sequence. Never returns.
[[noreturn]] void RaiseError(ErrorCode code);
[[noreturn]] void RaiseError(int number);

// The normal end (EXIT). Writes nothing. Never returns.
[[noreturn]] void EndProgram();

// Ctrl-C or Ctrl-Break at a prompt: type-ahead is discarded and "*Break*" is
// written at the cursor. Never returns.
[[noreturn]] void EndOnBreak();

// The end sequence after the open files are closed: the key wait when the
// program ends on an error and the console is not redirected. The caller
// gives the display back after it. Returns the exit code, which is always 0.
int FinishProgram(const ProgramEnd& end);

// A host that cannot start reports this and exits with code 0, touching
// nothing else.
int FailStartUp();

}  // namespace runtime
