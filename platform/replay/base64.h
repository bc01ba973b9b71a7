// Bytes as text for a script line (the standard alphabet, with "=" padding),
// so that a script can carry the files a run needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host::replay {

std::string EncodeBase64(std::string_view bytes);

// The bytes; none for text that is not base64 as EncodeBase64 writes it.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace host::replay
