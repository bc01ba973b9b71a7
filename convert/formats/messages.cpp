/*
 * Two ways of making text printable share one escape form: Quoted escapes all but printable ASCII,
 * while Printable escapes control bytes alone.
 */
#include "messages.h"

#include <cstdio>

namespace convert {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

std::string Escaped(unsigned char byte) {
  // An escape is four characters, byte 0x0A giving \x0A, so it fits with its terminator.
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  // The limit counts input bytes, before escapes lengthen them.
  const std::string_view shown = text.substr(0, kLongestQuote);
  for (char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte >= kDelete || c == '\\')
      quoted += c == '\\' ? std::string("\\\\") : Escaped(byte);
    else
      quoted += c;
  }
  quoted += "\"";
  if (text.size() > shown.size()) quoted += "...";
  return quoted;
}

std::string Printable(std::string_view name) {
  std::string printable;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    printable += byte < kFirstPrintable || byte == kDelete ? Escaped(byte) : std::string(1, c);
  }
  return printable;
}

}  // namespace convert
