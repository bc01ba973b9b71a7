/*
 * Answers the host's calls from one in-memory record: the program queues keys and mouse readings
 * there, and the functions in the table take them from the front and record output in it.
 */
#include "none_host.h"

#include "runtime/errors.h"
#include "screen/text/text.h"

namespace host::none {
namespace {

NoneHost current;

bool MouseInstalled() { return current.mouseInstalled; }

host::MouseReading ReadMouse() {
  // EndProgram must not return here, as front() on an empty deque is undefined.
  if (current.readings.empty()) runtime::EndProgram();
  host::MouseReading reading = current.readings.front();
  current.readings.pop_front();
  return reading;
}

void ShowPointer(bool visible) {
  current.pointerVisible = visible;
  (visible ? current.pointerShows : current.pointerHides)++;
}

host::Key WaitKey() {
  // Later keys serve only a wait, so KeyWaiting stays false while they alone are left.
  auto& queue = !current.typeAhead.empty() ? current.typeAhead : current.laterKeys;
  if (queue.empty()) runtime::EndProgram();
  host::Key key = queue.front();
  queue.pop_front();
  return key;
}

bool KeyWaiting() { return !current.typeAhead.empty(); }
void DiscardTypeAhead() { current.typeAhead.clear(); }

void ConsoleWrite(std::uint8_t byte) {
  current.console.push_back(static_cast<char>(byte));
  if (current.consoleIsScreen) screen::ConsoleWrite(byte);
}

bool ConsoleIsScreen() { return current.consoleIsScreen; }
void Bell() { current.bells++; }

void NothingAtTheEnd(int) {}

const host::Host kTable{MouseInstalled,   ReadMouse,    ShowPointer,     WaitKey, KeyWaiting,
                        DiscardTypeAhead, ConsoleWrite, ConsoleIsScreen, Bell,    NothingAtTheEnd};

}  // namespace

NoneHost& InstallNoneHost() {
  // Assigning in place clears queues and counts, yet references returned earlier stay valid.
  current = NoneHost{};
  host::Install(kTable);
  return current;
}

NoneHost& CurrentNoneHost() { return current; }

}  // namespace host::none
