// The palette files other programs read and write: a GIMP palette (.gpl), a
// JASC palette (.pal) and a hex list (.hex, one RRGGBB a line).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "decoded.h"
#include "screen/display/display.h"

namespace convert {

enum class ExchangeFormat { Gimp, Jasc, Hex };

// The format a file name asks for by its extension, case ignored; false for
// a name with none of the three.
bool FormatOfName(std::string_view name, ExchangeFormat& format);

// The text of the 16 colours in the format; `name` names the palette where
// the format has room for it.
std::string ExchangePaletteText(ExchangeFormat format, const std::array<screen::Rgb, 16>& colours,
                                std::string_view name);

struct ExchangePalette {
  ExchangeFormat format = ExchangeFormat::Hex;
  std::vector<screen::Rgb> colours;
};

// Whether the text begins as one of the three formats does: the GIMP or JASC
// first line, or a colour RRGGBB as its first filled line.
bool LooksLikeExchangePalette(std::string_view text);

// Reads the colours of a text in any of the three formats, told from the text
// itself. A text that is none of them is refused, and so is a bad line, named
// by its number.
Decoded<ExchangePalette> ParseExchangePalette(std::string_view text);

std::string_view FormatName(ExchangeFormat format);

}  // namespace convert
