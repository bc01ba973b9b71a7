/*
 * Checks that host::ForwardingHost merges two tables of function pointers: an entry set in the
 * wrapper wins, and one left null is taken from the wrapped table. The test compares addresses and
 * calls none of the entries.
 */
#include "host/host.h"

#include <gtest/gtest.h>

namespace {

// A table whose every entry is a function of its own.
host::Host InnerTable() {
  // Entries are matched by position, so their order must follow the members of host::Host.
  return {[] { return true; },
          [] { return host::MouseReading{}; },
          [](bool) {},
          [] { return host::Key{}; },
          [] { return false; },
          [] {},
          [](std::uint8_t) {},
          [] { return true; },
          [] {},
          [](int) {}};
}

host::MouseReading WatchedReadMouse() { return {true, false, 1, 2}; }
void WatchedBell() {}

}  // namespace

TEST(ForwardingHost, AWrapperGetsItsOwnEntriesAndTheWrappedTablesForEveryOther) {
  const host::Host inner = InnerTable();
  // The empty braces null the entries, which leaves ReadMouse and Bell as the only ones the
  // wrapper supplies.
  host::Host watched{};
  watched.ReadMouse = WatchedReadMouse;
  watched.Bell = WatchedBell;
  const host::Host table = host::ForwardingHost(inner, watched);
  EXPECT_EQ(table.ReadMouse, &WatchedReadMouse);
  EXPECT_EQ(table.Bell, &WatchedBell);
  EXPECT_EQ(table.MouseInstalled, inner.MouseInstalled);
  EXPECT_EQ(table.ShowPointer, inner.ShowPointer);
  EXPECT_EQ(table.WaitKey, inner.WaitKey);
  EXPECT_EQ(table.KeyWaiting, inner.KeyWaiting);
  EXPECT_EQ(table.DiscardTypeAhead, inner.DiscardTypeAhead);
  EXPECT_EQ(table.ConsoleWrite, inner.ConsoleWrite);
  EXPECT_EQ(table.ConsoleIsScreen, inner.ConsoleIsScreen);
  EXPECT_EQ(table.RunEnding, inner.RunEnding);
}
