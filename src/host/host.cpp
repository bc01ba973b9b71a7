#include "host/host.h"

#include <cstdlib>

namespace host {
namespace {
const Host* installed = nullptr;
}

void Install(const Host& table) { installed = &table; }

const Host& Current() {
  if (installed == nullptr) std::abort();  // a program forgot to install its host
  return *installed;
}

}  // namespace host
