// The host of a program that runs the system's code with nobody at it: the
// converter, the fuzzers and the unit tests. Nothing arrives but what the
// program queues; the console and the bell are kept in memory. With nothing
// queued, the first wait for a key or a mouse reading ends the run as EXIT
// does.
#pragma once

#include <deque>
#include <string>

#include "host/host.h"

namespace host::none {

struct NoneHost {
  bool mouseInstalled = true;
  std::deque<host::MouseReading> readings;  // empty: the run ends as EXIT does
  std::deque<host::Key> typeAhead;          // keys already waiting
  std::deque<host::Key> laterKeys;          // keys that arrive only when waited for
  bool consoleIsScreen = false;
  std::string console;  // every byte written to the standard output
  int bells = 0;
  int pointerShows = 0;
  int pointerHides = 0;
  bool pointerVisible = false;
};

// Installs the host afresh, with nothing queued, and returns it to be filled.
NoneHost& InstallNoneHost();
NoneHost& CurrentNoneHost();

}  // namespace host::none
