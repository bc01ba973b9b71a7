// The file-name rules: a typed name becomes an upper-case 8.3 full name such
// as C:\ICONS\FACE.TVK.
#pragma once

#include <string>
#include <string_view>

namespace files {

enum class NameUse { PaletteFile, ImageFile };

// Raises "Bad file name or number", "Bad file name", "Device unavailable" or
// (for a device name) "Illegal function call". An image file name whose last
// component has no "." gets ".TVK".
std::string ResolveFileName(std::string_view typedName, NameUse use);

}  // namespace files
