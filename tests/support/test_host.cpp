/*
 * Gives each test a clean start: open files and held aliases go first, then a new null host is
 * installed, then display and editor state are reset.
 */
#include "support/test_host.h"

#include "editor/editor_state.h"
#include "files/text_file.h"
#include "host/file_services.h"
#include "screen/display/display.h"
#include "screen/text/text.h"

namespace testing_host {

TestHost& InstallTestHost() {
  files::CloseAllFiles();
  host::ForgetHeldAliases();
  TestHost& host = host::none::InstallNoneHost();
  screen::ResetDisplayForNewRun();
  editor::State() = editor::EditorState{};
  return host;
}

TestHost& CurrentTestHost() { return host::none::CurrentNoneHost(); }

void TypeAhead(const std::string& text) {
  // Reading as unsigned char keeps bytes from 128 up at 128 to 255 instead of negative.
  for (unsigned char c : text) CurrentTestHost().typeAhead.push_back(host::CharacterKey(c));
}

void EnterGraphicsMode() {
  screen::SetGraphicsMode(screen::kGraphicsMode);
  screen::ClearScreen();
}

}  // namespace testing_host
