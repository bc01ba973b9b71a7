/*
 * Checks that ConsoleKindOf sorts descriptors by what they are open on: a regular file or a pipe
 * is a redirection, a terminal is written beside the window, and another device, a socket or a
 * closed number leaves the window as the console.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "window/console.h"

using host::window::ConsoleKind;
using host::window::ConsoleKindOf;

namespace {

TEST(ConsoleKindOf, AFileOrAPipeIsARedirection) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ConsoleKindOf(fileno(file)), ConsoleKind::Redirected);
  std::fclose(file);

  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  EXPECT_EQ(ConsoleKindOf(pipeEnds[1]), ConsoleKind::Redirected);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

TEST(ConsoleKindOf, ATerminalIsWrittenBesideTheWindow) {
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  // The slave end is tested, as that is the end a program run in a terminal holds. It opens only
  // after grantpt and unlockpt have succeeded on the master, and O_NOCTTY keeps it from becoming
  // the test's controlling terminal.
  int other = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  EXPECT_EQ(ConsoleKindOf(other), ConsoleKind::WindowAndTerminal);
  close(other);
  close(terminal);
}

TEST(ConsoleKindOf, AnotherDeviceOrNoOutputLeavesTheWindowAlone) {
  int null = open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  EXPECT_EQ(ConsoleKindOf(null), ConsoleKind::Window);
  close(null);
  EXPECT_EQ(ConsoleKindOf(1000), ConsoleKind::Window);  // not open
}

// A desktop launcher gives the program a journal socket: nobody reads a
// report there, so the window shows it and waits.
TEST(ConsoleKindOf, ASocketLeavesTheWindowAsTheConsole) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  EXPECT_EQ(ConsoleKindOf(ends[0]), ConsoleKind::Window);
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
