// The unit tests' host: the null host, with the display, the editor state and
// the open files reset for each test. The test queues keys and mouse readings
// and reads back the console and the bells.
#pragma once

#include <string>

#include "none/none_host.h"

namespace testing_host {

using TestHost = host::none::NoneHost;

// Installs a fresh host, resets the display, the editor state and the open
// files, and returns the host for the test to fill.
TestHost& InstallTestHost();
TestHost& CurrentTestHost();

// Queues each byte of text as a character key in the type-ahead.
void TypeAhead(const std::string& text);

// Enters the graphics mode as the editor does (for tests of the services).
void EnterGraphicsMode();

}  // namespace testing_host
