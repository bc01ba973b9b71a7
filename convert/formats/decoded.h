// What a decoder or an encoder of a format gives back: what it made, or why
// it made nothing, said of the bytes; the caller names the file.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace convert {

struct Refusal {
  std::string reason;
};

template <typename T>
struct Decoded {
  Decoded(T made) : value(std::move(made)) {}
  Decoded(Refusal refusal) : reason(std::move(refusal.reason)) {}

  explicit operator bool() const { return value.has_value(); }

  std::optional<T> value;
  std::string reason;  // when there is no value
};

// The result of `make`, which leaves with a thrown Refusal where it cannot go
// on: the formats' code refuses deep inside and answers at its surface.
template <typename Make>
auto Refusable(Make&& make) -> Decoded<decltype(make())> {
  try {
    return make();
  } catch (Refusal& refusal) {
    return std::move(refusal);
  }
}

}  // namespace convert
