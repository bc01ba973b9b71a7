// An in-memory host for unit tests: keys and mouse readings are queued by the
// test, bells and console bytes are counted and kept.
#pragma once

#include <deque>
#include <string>

#include "host/host.h"

namespace testing_host {

struct TestHost {
  bool mouseInstalled = true;
  std::deque<host::MouseReading> readings;  // empty: the program ends as EXIT does
  std::deque<host::Key> typeAhead;          // keys already waiting
  std::deque<host::Key> laterKeys;          // keys that arrive only when waited for
  bool consoleIsScreen = false;
  std::string console;  // every byte written to the standard output
  int bells = 0;
  int pointerShows = 0;
  int pointerHides = 0;
  bool pointerVisible = false;
};

// Installs a fresh test host, resets the display, the editor state and the
// open files, and returns the host for the test to fill.
TestHost& InstallTestHost();
TestHost& CurrentTestHost();

// Queues each byte of text as a character key in the type-ahead.
void TypeAhead(const std::string& text);

// Enters the graphics mode as the editor does (for tests of the services).
void EnterGraphicsMode();

}  // namespace testing_host
