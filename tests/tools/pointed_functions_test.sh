#!/usr/bin/env bash
# The browser edition instruments for suspension only the functions that can
# be on the stack at a wait, and a call through a pointer reaches only the
# functions cmake/WebEdition.cmake lists as pointed to (called_through_pointers).
# Every kind of function pointer in the edition's code is known here: a new
# one fails this test until its targets are in that list, and then here.
set -euo pipefail
cd "${TARVIK_SOURCE_DIR:?}"

# Each declaration, as FILE: TEXT (the library's deleters, which never wait,
# are known too: their targets are the C library's; the editor's WorkListener
# is set by the window program alone, never in the edition; and the replay
# parser's table of lines, which the edition does not link).
expected=$(cat <<'LIST'
platform/replay/drive_files.cpp: std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory), closedir);
platform/replay/drive_files.cpp: std::unique_ptr<char, void (*)(void*)> here(getcwd(nullptr, 0), std::free);
platform/replay/drive_files.cpp: using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
platform/replay/script.cpp: void (*read)(LineParse&);
platform/web/web_host.h: void (*begin)(const editor::StartFiles& start) = nullptr;  // the files the run opens at start
platform/web/web_host.h: void (*end)() = nullptr;
src/editor/history.h: using HistoryListener = void (*)(HistoryAction);
src/editor/last_save_or_load.h: using WorkListener = void (*)(WorkEvent event);
src/host/host.h: Key (*WaitKey)();
src/host/host.h: MouseReading (*ReadMouse)();
src/host/host.h: bool (*ConsoleIsScreen)();
src/host/host.h: bool (*KeyWaiting)();
src/host/host.h: bool (*MouseInstalled)();
src/host/host.h: void (*Bell)();
src/host/host.h: void (*ConsoleWrite)(std::uint8_t byte);
src/host/host.h: void (*DiscardTypeAhead)();
src/host/host.h: void (*RunEnding)(int endState);
src/host/host.h: void (*ShowPointer)(bool visible);
src/numbers/number_text.h: int (*read)(void* context);     // the next byte, or kEndOfFile
src/numbers/number_text.h: void (*skipRun)(void* context, std::uint8_t byte) = nullptr;
src/numbers/number_text.h: void (*unread)(void* context);  // the byte just read will be read again
LIST
)

# What the edition is built from: the system, and the platforms it links.
found=$(grep -rE '\(\*[A-Za-z_]*\)\s*\(|std::function|virtual ' --include='*.h' --include='*.cpp' \
          src platform/web platform/replay platform/posix programs/tarvik_web.cpp |
        sed -E 's/^([^:]*):[[:space:]]*/\1: /' | LC_ALL=C sort)
if [[ $found != "$(LC_ALL=C sort <<<"$expected")" ]]; then
  echo "the function pointers of the browser edition's code are not the known ones:" >&2
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$found") >&2 || true
  echo "add what a new one can point to to called_through_pointers in cmake/WebEdition.cmake, then list it here" >&2
  exit 1
fi
echo "pointed functions: ok"
