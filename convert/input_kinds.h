// What a file given to a command is, told by its content, so that a file of
// another kind is refused with what it is and which command takes it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace convert {

// What a command reads.
enum class InputKind { ImageFile, Png, Icon, Palette };

// A Failure ("this is a PNG; use from-png") when the bytes are plainly a
// kind the command does not read; nothing when they may be what it reads.
void RequireInputKind(const std::string& path, std::span<const std::uint8_t> bytes, InputKind wanted);

// What the converter says of a file the editor is given to open as `opens`
// (ImageFile or Palette) and plainly cannot, being another program's ("this is
// a PNG; use tarvik-convert from-png"); empty when its first bytes say nothing
// certain or say it is the editor's own.
std::string EditorRefusalAdvice(std::span<const std::uint8_t> bytes, InputKind opens);

}  // namespace convert
