// The converter's usage, as --help prints it, made from its command table.
#pragma once

#include <string>

namespace convert {

std::string UsageText();

}  // namespace convert
