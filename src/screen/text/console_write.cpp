// The console service's teletype on the screen: how a report written to the
// standard output appears when the console is the screen.
#include "host/host.h"
#include "screen/display/display.h"
#include "screen/text/control_codes.h"
#include "screen/text/text.h"
#include "screen/text/text_cells.h"

namespace screen {

using namespace control;

void ConsoleWrite(std::uint8_t byte) {
  TextCursor& cursor = Display().cursor;
  switch (byte) {
    case kCarriageReturn: cursor.column = 1; break;
    case kLineFeed: LineFeed(); break;
    case kBell: host::Current().Bell(); break;
    case kBackspace:
      if (cursor.column > 1) --cursor.column;
      break;
    default: WriteGlyph(byte); break;
  }
}

}  // namespace screen
