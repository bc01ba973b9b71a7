/*
 * Keeps a pointer to the one installed host table, which Current hands to callers, and builds a
 * wrapper's table by filling the entries it left null from the inner one.
 */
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

Host ForwardingHost(const Host& inner, Host watched) {
  // An eleventh function pointer fails to compile here; without its own take below, it would stay
  // null in every wrapper that does not set it.
  static_assert(sizeof(Host) == 10 * sizeof(Host::Bell), "an entry added to the table is forwarded here too");
  const auto take = [](auto& entry, auto innerEntry) {
    if (entry == nullptr) entry = innerEntry;
  };
  take(watched.MouseInstalled, inner.MouseInstalled);
  take(watched.ReadMouse, inner.ReadMouse);
  take(watched.ShowPointer, inner.ShowPointer);
  take(watched.WaitKey, inner.WaitKey);
  take(watched.KeyWaiting, inner.KeyWaiting);
  take(watched.DiscardTypeAhead, inner.DiscardTypeAhead);
  take(watched.ConsoleWrite, inner.ConsoleWrite);
  take(watched.ConsoleIsScreen, inner.ConsoleIsScreen);
  take(watched.Bell, inner.Bell);
  take(watched.RunEnding, inner.RunEnding);
  return watched;
}

}  // namespace host
