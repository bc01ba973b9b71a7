// The converter's seam to the system: a host of its own, and the one way a
// failure of the system's code becomes the converter's error line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "formats/decoded.h"

namespace convert {

// A failure that ends the converter: "FILE: MESSAGE" on standard error, exit
// code 1.
struct Failure {
  std::string file;
  std::string message;
};

// What a format made, or its reason as a Failure naming the file.
template <typename T>
T Take(Decoded<T> decoded, const std::string& file) {
  if (!decoded) throw Failure{file, std::move(decoded.reason)};
  return std::move(*decoded.value);
}

// A command line the converter cannot use: one line on standard error, exit
// code 2.
struct UsageFault {
  std::string message;
  bool unknownWord = false;  // an unknown command or option: the usage follows the message
};

// Installs the null host, without a mouse. Called once, before any system
// code runs.
void InstallConverterHost();

// A remark on a conversion that was made, not an error: "FILE: TEXT" on
// standard error, unless the remarks are turned off (--quiet).
void Note(const std::string& file, const std::string& text);
void SetQuiet(bool quiet);
bool Quiet();

// What to add to the system's message of an error number where the bare
// message would not say enough about the file; empty for nothing.
using Gloss = std::function<std::string(int errorNumber)>;

// Runs a piece of the system on the named file. An error it raises closes
// the files it left open (an output file is dropped unwritten) and becomes a
// Failure naming the file, with the system's message of its error number and the gloss.
void RunSystem(const std::string& file, const std::function<void()>& action, const Gloss& gloss = {});

}  // namespace convert
