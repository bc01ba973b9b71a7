#!/usr/bin/env bash
# Plants small faults one at a time in a scratch copy of the tree, runs the
# tests that guard each, and says of each fault whether a test caught it and
# which. A fault no test catches is a rule no test checks.
#
#   bash scripts/mutants.sh [-j JOBS] [-k] [NAME...]
#
# NAME picks faults of the table below (all of them by default); -j sets the
# build's and the tests' parallel jobs (4); -k keeps the scratch copy. Each
# fault names the runner that finds it:
#   unit      the copy built, then its unit tests (ctest)
#   node      the page's own modules' tests in node (no build)
#   pipeline  the test pipeline's own test (no build)
#   browser   the copy and its browser edition built, then the page's drive
#             and editor tests in headless chromium
# The first build of the copy takes a few minutes, each fault a minute or
# less (a node or pipeline fault a few seconds).
# Not run by the test pipeline: it is for contributors, after a change to
# the tests.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=4
keep=0
while getopts "j:k" option; do
  case $option in
    j) jobs=$OPTARG ;;
    k) keep=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

# The table: a name, the file, the text to find there (exactly once), the
# text put in its place, what a user would see, and the runner that finds
# the fault (unit when none is named).
names=() files=() froms=() tos=() whats=() runners=()
fault() {
  names+=("$1") files+=("$2") froms+=("$3") tos+=("$4") whats+=("$5") runners+=("${6:-unit}")
}

fault prompt-row-79 src/editor/file_commands.cpp \
  "kBlankLine(80, ' ')" "kBlankLine(79, ' ')" \
  "after a file command with a long name, column 80 of the prompt row keeps a letter"
fault strip-latched src/editor/hit_regions.h \
  "{Region::PaletteStrip, 300, 336, 29, 570, false}" "{Region::PaletteStrip, 300, 336, 29, 570, true}" \
  "a press held on an arrow and slid onto the strip picks nothing"
fault exit-latched src/editor/hit_regions.h \
  "{Region::Exit, 154, 165, 286, 319, false}" "{Region::Exit, 154, 165, 286, 319, true}" \
  "a press held on NEW and slid onto EXIT no longer exits"
fault load-palette-wider src/editor/hit_regions.h \
  "{Region::LoadPalette, 210, 221, 390, 487, true}" "{Region::LoadPalette, 210, 221, 389, 488, true}" \
  "a press at x 390 or 487, row 215, opens the prompt"
fault load-palette-right src/editor/hit_regions.h \
  "{Region::LoadPalette, 210, 221, 390, 487, true}" "{Region::LoadPalette, 210, 221, 390, 488, true}" \
  "a press at x 487, row 215, opens the prompt"
fault new-below-its-word src/editor/hit_regions.h \
  "{Region::New, 154, 166, 390, 415, true}" "{Region::New, 153, 166, 390, 415, true}" \
  "a press on the top pixel row of NEW restarts"
fault latch-never-clears src/editor/main_loop.cpp \
  "if (sample.left == 0 && state.ClickLatch == kLatchSet)" "if (sample.left == 1 && state.ClickLatch == kLatchSet)" \
  "after one command no latched command answers again"
fault new-leaves-latch-clear src/editor/main_loop.cpp \
  "State().ClickLatch = kLatchSet;
      return false;" "return false;" \
  "holding the button on NEW restarts on every pass"
fault step-skips-eight src/editor/palette_editing.cpp \
  "constexpr float kSkippedValue = 7;" "constexpr float kSkippedValue = 8;" \
  "the arrows step from 6 to 7 and skip 8"
fault decrease-floor-one src/editor/palette_editing.cpp \
  "constexpr float kLowestValue = 0," "constexpr float kLowestValue = 1," \
  "the decrease arrow stops at 1"
fault outline-at-hot-spot src/editor/palette_editing.cpp \
  "screen::ReadPixel(x, static_cast<std::int16_t>(y - 1)) == kOutlineAttribute" \
  "screen::ReadPixel(x, y) == kOutlineAttribute" \
  "a press on the strip's top row picks a colour; the outline under the hot spot is read"
fault recorder-drops-count platform/replay/recorder.cpp \
  'RewriteLine("pass " + std::to_string(++recorder.passes));' 'RewriteLine("pass");' \
  "a recording replays a held press for one pass instead of many"
fault rounds-half-up src/numbers/single_to_integer.cpp \
  "if (fraction > 0.5f || (fraction == 0.5f && odd)) return whole + 1;" \
  "if (fraction >= 0.5f) return whole + 1;" \
  "2.5 in a palette file gives colour 3, not 2"
fault print-form-no-blank src/numbers/number_text.cpp \
  "std::string PrintForm(float value) { return NumberText(value) + ' '; }" \
  "std::string PrintForm(float value) { return NumberText(value); }" \
  "the value field keeps the last digit of a longer old value"
fault image-marker src/files/image_file.h \
  "kImageMarker = 0xFD" "kImageMarker = 0xFE" \
  "saved images have another first byte, and old images no longer load"
fault palette-line-feed src/files/text_file.cpp \
  'kLineEnd = "\r\n"' 'kLineEnd = "\n"' \
  "saved palettes end their lines without a carriage return"
fault name-part-nine src/files/file_names.cpp \
  "kNamePartChars = 8;" "kNamePartChars = 9;" \
  "MYIMAGEFILE is saved as MYIMAGEFI.LE"
fault extension-four src/files/file_names.cpp \
  "kExtensionChars = 3;" "kExtensionChars = 4;" \
  "FACE.PICT is saved as FACE.PICT, not FACE.PIC"
fault line-of-256 src/screen/prompt/line_editor.h \
  "kEditBufferSize = 255;" "kEditBufferSize = 256;" \
  "a prompt takes a 256th character without the bell"
fault fill-never-done src/screen/drawing/flood_fill.cpp \
  "if (row[from] == paint && !DiffersAfterFirst(row, from, to, paint)) return false;" \
  "if (row[from] == paint && !DiffersAfterFirst(row, from, to, paint)) return true;" \
  "a fill over its own colour runs on for ever"
fault block-row-bytes src/screen/drawing/block.cpp \
  "return (width + kPixelsPerByte - 1) / kPixelsPerByte;" "return width / kPixelsPerByte + 1;" \
  "a saved image's rows take a byte too many when the width is a whole number of bytes"
fault show-past-zero src/mouse/mouse_driver.cpp \
  "if (pointerCount < 0) SetPointerCount(pointerCount + 1);" "SetPointerCount(pointerCount + 1);" \
  "a show too many leaves the pointer needing an extra hide"
fault report-text src/runtime/errors.cpp \
  '{53, "File not found"}' '{53, "File not found."}' \
  "a missing file's report has a stray full stop"
fault save-without-flush platform/posix/file_services.cpp \
  "if (fsync(save.temporary) != 0 && errno != EINVAL)" "if (false)" \
  "a save is named before its bytes reach the disk"
fault largest-scale-33 convert/formats/png.h \
  "constexpr int kLargestScale = 32;" "constexpr int kLargestScale = 33;" \
  "the converter writes a PNG at --scale 33, beyond its largest"
fault bell-closes-while-ringing platform/window/bell.cpp \
  "if (quiet >= bell.quietMilliseconds && SDL_GetQueuedAudioSize(bell.device) == 0) {" \
  "if (SDL_GetQueuedAudioSize(bell.device) == 0) {" \
  "a burst of refused keys opens the sound device again for each ring"
fault home-is-end platform/window/keyboard.cpp \
  "case SDLK_HOME: return NamedKey::Home;" "case SDLK_HOME: return NamedKey::End;" \
  "Home at a prompt in the window goes to the end of the line"
fault web-ctrl-enter src/screen/keyboard/pc_keyboard.cpp \
  'return CharacterKey(press.ctrl ? kCtrlEnter : kEnter);' 'return CharacterKey(kEnter);' \
  "Ctrl-Enter in the page or the window ends the line instead of typing its own code"
fault icon-reduces-largest convert/formats/icon_read.cpp \
  "if (e.width > kImageSide) return std::tuple(1, e.width, -e.bitsPerPixel);" \
  "if (e.width > kImageSide) return std::tuple(1, -e.width, -e.bitsPerPixel);" \
  "from-ico reduces an icon's 64 by 64 entry, not its 32 by 32 one"
fault icon-enlarges-first convert/formats/icon_read.cpp \
  "return std::tuple(2, -e.width, -e.bitsPerPixel);" "return std::tuple(0, -e.width, -e.bitsPerPixel);" \
  "from-ico enlarges an icon's 16 by 16 entry though a 32 by 32 one is there"
fault transparent-is-one convert/formats/png_import.cpp \
  "options.transparent = 0;" "options.transparent = 1;" \
  "an icon's transparent background comes in as attribute 1, not the editor's background"
fault exact-takes-transparency convert/formats/png_import.cpp \
  "if (options.exact) throw Refusal{TransparentRefusal(first)};" "" \
  "--exact takes transparent pixels without --transparent"
fault one-step-moves-unsaid convert/formats/png_import.cpp \
  "if (match.error == 0) return;" "if (match.error < 1.5) return;" \
  "a colour one step beside a colour value moves without a word"
fault last-move-named convert/formats/png_import.cpp \
  "if (match.error <= moves.largest) return;" "if (match.error < moves.largest) return;" \
  "of equally large moves the last is named, not the first"
fault exact-takes-moves convert/formats/png_import.cpp \
  "  if (options.exact)
    throw Refusal{\"the colour \" + HexColour(moves.from)" "  if (false)
    throw Refusal{\"the colour \" + HexColour(moves.from)" \
  "--exact takes a colour that is none of the 64 colour values"
fault odd-size-refused convert/formats/png_import.cpp \
  "} else if (options.exact) {" "} else if (true) {" \
  "a picture that is no whole multiple of 20 is refused again without --fit"
fault fit-ignores-multiples convert/formats/png_import.cpp \
  "} else if (options.fit && !ownSize) {" "} else if (options.fit && !ownSize && !IsWholeMultiple(png, options.scale)) {" \
  "--fit on a 100 by 100 picture reads its blocks by majority instead of averaging them"
fault chosen-background convert/formats/picture_palette.cpp \
  "if (transparent && anyTransparent &&" "if (false && anyTransparent &&" \
  "--palette-from-picture gives an icon's transparent background a new colour"
fault tenth-alias-long convert/plan.cpp \
  "name.substr(0, std::min(dot, kNamePartChars - suffix.size()))" "name.substr(0, std::min(dot, kNamePartChars - 2))" \
  "the tenth input of a shared name is written as LONGNA~10.PAL, a 9-character name"
fault aliases-reversed convert/plan.cpp \
  "return std::filesystem::path(inputs[a]).filename() < std::filesystem::path(inputs[b]).filename();" \
  "return std::filesystem::path(inputs[b]).filename() < std::filesystem::path(inputs[a]).filename();" \
  "inputs of a shared name are numbered against the byte order of their names"
fault alias-over-name convert/plan.cpp \
  "while (taken.contains(names[member]));" "while (false);" \
  "a numbered output takes the name another input of the batch is written as"
fault label-cut-early convert/formats/sheet.cpp \
  "if (label.size() <= room) return label;" "if (label.size() < room) return label;" \
  "a sheet cuts a whole 8.3 name such as MY_FACE1.TVK"
fault hot-spot-edge convert/icon_import.cpp \
  "if (entry.hotspotX >= entry.width || entry.hotspotY >= entry.height)" \
  "if (entry.hotspotX > entry.width || entry.hotspotY > entry.height)" \
  "a cursor's hot spot on its entry's edge is placed past the image's"
fault cache-synced convert/whole_files.cpp \
  "host::posix::FinishWritingUnsynced(file);" "host::FinishWriting(file);" \
  "a thumbnail is synced to the disk as any output is"
fault batch-renames-unheld platform/posix/save_batch.cpp \
  "    posix::EndingSignalsHeld held;
    for (std::size_t i = 0; i < setAside.size(); ++i) {" "    for (std::size_t i = 0; i < setAside.size(); ++i) {" \
  "SIGTERM while a batch puts its names in place leaves some files new and some old"
fault batch-names-kept-armed platform/posix/save_batch.cpp \
  "    posix::ForgetTemporaryName(save.directory, save.temporaryName);" "" \
  "SIGTERM in a batch of 300 files leaves a temporary"

# The window's kept work, found by the unit tests.
fault kept-lifetime-29-days platform/window/kept_work/recovery.h \
  "kRecoveryPairLifetime = 30 * 24 * 60 * 60;" "kRecoveryPairLifetime = 29 * 24 * 60 * 60;" \
  "work kept 29 days ago is removed when new work is kept"
fault kept-lifetime-31-days platform/window/kept_work/recovery.h \
  "kRecoveryPairLifetime = 30 * 24 * 60 * 60;" "kRecoveryPairLifetime = 31 * 24 * 60 * 60;" \
  "work kept 30 and a half days ago stays when new work is kept"
fault kept-old-pairs-stay platform/window/kept_work/work_keeper.cpp \
  "RemoveOldRecoveryPairs(keeper.folder, now);" "" \
  "work kept months ago stays in the folder for ever"
fault kept-leftovers-of-any-age platform/window/kept_work/recovery.cpp \
  "|| now - status.st_mtime <= kLeftoverAge) continue;" ") continue;" \
  "a run keeping work removes the half-written pair of another run writing at that moment"
fault kept-leftovers-stay platform/window/kept_work/work_keeper.cpp \
  "RemoveLeftovers(keeper.folder, now);" "" \
  "the pieces a run left while writing stay in the folder for ever"
fault kept-lone-mark-stays platform/window/kept_work/recovery.cpp \
  "name.ends_with(kPaletteExtension) || name.ends_with(kMarkExtension)" \
  "name.ends_with(kPaletteExtension)" \
  "the mark of a pair whose image was removed stays in the folder for ever"
fault kept-parts-stay platform/window/kept_work/recovery.cpp \
  "else if (!name.ends_with(kPartExtension))" "else if (true)" \
  "a part a run left while writing stays in the folder for ever"
fault kept-whole-pairs-leftover platform/window/kept_work/recovery.cpp \
  "if (other == path || !fs::exists(fs::symlink_status(other, fault))) leftovers.push_back(path);" \
  "leftovers.push_back(path);" \
  "whole pairs kept more than ten minutes ago are removed as leftovers"
fault kept-name-without-process platform/window/kept_work/recovery.cpp \
  "static_cast<long>(getpid())" "0L" \
  "two runs keeping work in one second write their work into one pair"
fault kept-image-written-first platform/window/kept_work/recovery.cpp \
  "return WriteWhole(pair.palette, PaletteBytes(work)) && WriteWhole(pair.image, ImageBytes(work));" \
  "return WriteWhole(pair.image, ImageBytes(work)) && WriteWhole(pair.palette, PaletteBytes(work));" \
  "a pair whose palette could not be written is offered, with an old palette or none"
fault kept-group-writable-used platform/window/kept_work/recovery.cpp \
  "(S_IWGRP | S_IWOTH)" "S_IWOTH" \
  "a recovery folder the group may write is used"
fault kept-others-folder-used platform/window/kept_work/recovery.cpp \
  "if (status.st_uid != geteuid()) return folder + \" is not owned by you\";" "" \
  "another user's recovery folder is used"
fault kept-link-followed platform/window/kept_work/recovery.cpp \
  "int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);" \
  "int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);" \
  "a recovery folder that is a symbolic link is followed and used"
fault kept-folders-under-umask platform/window/kept_work/recovery.cpp \
  "chmod(prefix.c_str(), S_IRWXU);" "" \
  "under a umask of 077 or 777 the folders made for kept work are not the user's to use"
fault kept-relative-state-home platform/window/kept_work/recovery.cpp \
  "if (value == nullptr || value[0] != '/') return {};" "if (value == nullptr) return {};" \
  "XDG_STATE_HOME=state keeps the work in a folder of whatever folder the run started in"
fault kept-newest-is-oldest platform/window/kept_work/recovery.cpp \
  "return pairs.back().files;" "return pairs.front().files;" \
  "tarvik --recover opens the oldest kept work, not the newest"
fault kept-listed-by-name platform/window/kept_work/recovery.cpp \
  "if (written[a].tv_sec != written[b].tv_sec) return written[a].tv_sec < written[b].tv_sec;" "" \
  "tarvik --recover --list lists the kept work by its names, not as it was written"
fault kept-last-number-refused platform/window/kept_work/recovery.cpp \
  "static_cast<std::size_t>(number) > pairs.size()" "static_cast<std::size_t>(number) >= pairs.size()" \
  "tarvik --recover N for the last pair of the list says there is no such pair"
fault kept-marks-unread platform/window/kept_work/recovery.cpp \
  "pair.broughtBack = fs::is_regular_file(fs::symlink_status(MarkOf(pair.files), fault));" "" \
  "work brought back is announced again at each start"
fault kept-mark-not-removed platform/window/kept_work/recovery.cpp \
  "unlink(MarkOf(pair).c_str());" "" \
  "a pair's mark stays in the folder after its pair goes"
fault kept-busy-change-lost platform/window/kept_work/unsaved_work.cpp \
  "if (!quiet && Clock::now() - tracker.lastLook < kBusyLookInterval) return;" \
  "if (!quiet && Clock::now() - tracker.lastLook < kBusyLookInterval) { tracker.changeUnseen = false; return; }" \
  "the last change of a drag is not kept until the work changes again"
fault kept-saved-unannounced platform/window/kept_work/unsaved_work.cpp \
  " || tracker.differs != differedBefore;" ";" \
  "after a save the kept copy of the work stays until the work changes again"
fault kept-left-twice platform/window/kept_work/work_keeper.cpp \
  "if (AlreadyStaying(event.work)) {" "if (false) {" \
  "work left twice as it was by NEW is kept as two pairs"
fault kept-half-saved-goes platform/window/kept_work/work_keeper.cpp \
  "if (!pair.imageSaved || !pair.paletteSaved) return false;" "if (!pair.imageSaved && !pair.paletteSaved) return false;" \
  "work left by NEW goes once its image alone is saved, its colours lost"
fault kept-other-image-saved platform/window/kept_work/work_keeper.cpp \
  "if (image && pair.work.image == event.work.image) pair.imageSaved = true;" "if (image) pair.imageSaved = true;" \
  "work left by NEW goes once any image and its palette are saved"
fault kept-brought-back-unmarked platform/window/kept_work/work_keeper.cpp \
  "MarkBroughtBack(event.broughtBack);" "" \
  "work brought back with tarvik --recover is announced again at the next start"
fault kept-brought-back-stays platform/window/kept_work/work_keeper.cpp \
  "keeper.staying.push_back({event.broughtBack, event.work, {}});" "" \
  "work brought back and saved whole stays kept"
fault kept-brought-back-as-left platform/window/kept_work/work_keeper.cpp \
  "if (!pair.leftBy.empty()) kept.left.push_back({pair.files, pair.leftBy});" "kept.left.push_back({pair.files, pair.leftBy});" \
  "the run's end names work brought back as work \"left\" by nothing"
fault kept-lost-left-work-unsaid platform/window/kept_work/work_keeper.cpp \
  "if (differs || keeper.leftWorkLost) kept.fault = KeepingFault();" "if (differs) kept.fault = KeepingFault();" \
  "work left by NEW that could not be kept is lost without a word at the run's end"
fault kept-saved-work-left platform/window/kept_work/work_session.cpp \
  "if (editor::DiffersFromLastSaveOrLoad(work)) LeaveWork(work, LeftBy(event));" "LeaveWork(work, LeftBy(event));" \
  "NEW over saved work keeps it as a pair"
fault kept-left-by-load-palette platform/window/kept_work/work_session.cpp \
  'case editor::WorkEvent::LoadImage: return "LOAD IMAGE";' "" \
  "the run's end says work LOAD IMAGE left was left by LOAD PALETTE"
fault kept-newest-numbered platform/window/kept_work/work_session.cpp \
  "if (k + 1 == pairs.size()) break;" "" \
  "the newest kept work is named tarvik --recover N, not tarvik --recover"
fault kept-number-off-by-one platform/window/kept_work/work_session.cpp \
  'return "tarvik --recover " + std::to_string(k + 1);' 'return "tarvik --recover " + std::to_string(k);' \
  "the command the end names for older kept work opens the pair before it"
fault kept-brought-back-announced platform/window/kept_work/work_session.cpp \
  "if (pair.broughtBack) continue;" "" \
  "a start announces work brought back already"
fault kept-one-more-announced platform/window/kept_work/work_session.cpp \
  "int more = -1;" "int more = 0;" \
  "a start with two pairs kept says 2 more are kept"

# The undo history, found by the unit tests.
fault history-still-press-a-step src/editor/history.cpp \
  "if (changed == 0 && !step.surroundings && !step.files) return;" "" \
  "a paint of a cell in its own colour is a step: the next Ctrl+Z seems to do nothing"
fault history-refresh-a-step src/editor/history.cpp \
  "if (changed == 0 && !step.surroundings && !step.files) return;" \
  "if (changed == 0 && !step.surroundings && !step.files && step.followedBefore == step.followedAfter) return;" \
  "after a LOAD, a paint of a cell in its own colour is a step: the Ctrl+Z after it seems to do nothing"
fault history-presses-merged src/editor/history.cpp \
  "if (history.pending) Settle();" "" \
  "one Ctrl+Z takes back every press since the last undo"
fault history-undo-while-held src/editor/history.cpp \
  "if (!history.started || history.pressed) return false;" "if (!history.started) return false;" \
  "Ctrl+Z in the middle of a drag takes back the step before it, and the drag's cells come back as two steps"
fault history-last-undone-kept src/editor/history.cpp \
  "if (redo ? history.done == history.steps.size() : history.done == 0) return false;" \
  "if (redo ? history.done + 1 >= history.steps.size() : history.done == 0) return false;" \
  "Ctrl+Y never brings back the last step undone"
fault history-first-step-kept src/editor/history.cpp \
  "if (redo ? history.done == history.steps.size() : history.done == 0) return false;" \
  "if (redo ? history.done == history.steps.size() : history.done <= 1) return false;" \
  "the first press of a run cannot be undone"
fault history-new-step-drops-one src/editor/history.cpp \
  "while (history.steps.size() > history.done) {" "if (history.steps.size() > history.done) {" \
  "after three undos and a new press, Ctrl+Y brings back a step undone, and Ctrl+Z scrambles the picture"
fault history-budget-overrun src/editor/history.cpp \
  "while (KeptBytes() > kHistoryBudgetBytes && history.done > 1) DropOldest();" \
  "if (KeptBytes() > kHistoryBudgetBytes && history.done > 1) DropOldest();" \
  "a long run's history grows past its 4 MB"
fault history-budget-3-mb src/editor/history.h \
  "kHistoryBudgetBytes = 4 << 20;" "kHistoryBudgetBytes = 3 << 20;" \
  "a long run undoes a quarter fewer steps than its 4 MB hold"
fault history-budget-5-mb src/editor/history.h \
  "kHistoryBudgetBytes = 4 << 20;" "kHistoryBudgetBytes = 5 << 20;" \
  "a long run's history takes 5 MB"
fault history-oldest-miscounted src/editor/history.cpp \
  "--history.done;" "" \
  "once a long run passes the 4 MB, an undo scrambles the picture or the editor crashes"
fault history-block-freed-early src/editor/step_store.cpp \
  "if (--block.steps != 0) return;" "if (--block.steps > 1) return;" \
  "once a long run passes the 4 MB, an undo of its oldest steps puts back garbage or the editor crashes"
fault history-save-undone src/editor/history.cpp \
  "if (history.saved) {" "if (false) {" \
  "Ctrl+Z after SAVE IMAGE takes back the save's prompt, not the paint before it"
fault history-palette-save-undone src/editor/history.cpp \
  "history.saved = region.region == Region::SaveImage || region.region == Region::SavePalette;" \
  "history.saved = region.region == Region::SaveImage;" \
  "Ctrl+Z after SAVE PALETTE takes back the save, not the step before it"
fault history-load-kept-as-save src/editor/history.cpp \
  "history.saved = region.region == Region::SaveImage || region.region == Region::SavePalette;" "history.saved = true;" \
  "the undo of a LOAD of another file takes back its picture, but the title keeps its name and marks the work unsaved"
fault history-new-keeps-reference src/editor/history.cpp \
  "if ((history.promptOpened || history.onNew) && !FileFieldsEqual(history.files)) {" \
  "if (history.promptOpened && !FileFieldsEqual(history.files)) {" \
  "the undo of NEW after a save marks the saved work unsaved"
fault history-save-forgotten src/editor/history.cpp \
  "if (!FileFieldsEqual(history.files)) TakeFileFields(history.files);" "" \
  "the undo of a LOAD or NEW after a save marks the saved work unsaved"
fault history-undo-keeps-loaded-name src/editor/history.cpp \
  "if (step.files) PutFileFields(redo ? step.files->after : step.files->before);" "if (step.files) PutFileFields(step.files->after);" \
  "after the undo of a LOAD, the next SAVE writes under the loaded name, not the one before"
fault history-pick-undone-colour-kept src/editor/history.cpp \
  "state.CurrentColour = s.currentColour;" "" \
  "after the undo of a strip pick the next paint is in the colour picked"
fault history-step-undone-colour-shown src/editor/history.cpp \
  "display.palette = s.palette;" "" \
  "after the undo of a palette step the screen still shows the colour stepped"
fault history-undo-trusts-preview src/editor/history.cpp \
  "follows = PreviewShowsGrid();" "follows = true;" \
  "after the undo of a paint that followed a LOAD the grid did not follow, the next paint leaves old pixels in the preview"
fault history-undo-wrong-follow src/editor/history.cpp \
  "follows = redo ? step.followedAfter : step.followedBefore;" "follows = redo ? step.followedBefore : step.followedAfter;" \
  "after the undo of the first paint after a LOAD, the next paint leaves old pixels in the preview"
fault history-lane-half-compared src/editor/picture_changes.cpp \
  "return ((a0 ^ b0) | (a1 ^ b1)) == 0;" "return (a0 ^ b0) == 0;" \
  "the undo of a paint leaves some of its pixels painted"
fault history-kept-picture-stale src/editor/picture_changes.cpp \
  "std::memcpy(was + lane, now + lane, kLane);" "" \
  "an undo puts back pixels older than the step's own"

# The checked replay: the paths a script names and the scratch copy, found
# by the unit tests.
fault check-absolute-path-taken platform/replay/confined_paths.cpp \
  "if (path.starts_with('/')) return" "if (path.starts_with(\"//\")) return" \
  "a stranger's script that dumps to /home/you/.profile writes it"
fault check-climbs-out-through-middle platform/replay/confined_paths.cpp \
  'if (part == "..") return' 'if (part == ".." && along.empty()) return' \
  "a stranger's script that dumps to SUB/../../victim writes outside its folder"
fault check-link-first-part-only platform/replay/confined_paths.cpp \
  "if (walking && S_ISLNK(status.st_mode)) return" "if (walking && S_ISLNK(status.st_mode) && along == part) return" \
  "a stranger's script writes through SUB/INNER/victim, a link in its folder's folder"
fault check-link-last-part-only platform/replay/confined_paths.cpp \
  "if (walking && S_ISLNK(status.st_mode)) return" "if (walking && S_ISLNK(status.st_mode) && end == path.size()) return" \
  "a stranger's script writes through OUTDIR/victim, a linked folder in its folder"
fault check-links-followed platform/replay/confined_paths.cpp \
  "walking = walking && lstat(along.c_str(), &status) == 0;" "walking = walking && stat(along.c_str(), &status) == 0;" \
  "a stranger's script writes through a link in its folder to a file outside"
fault check-notes-unconfined platform/replay/confined_paths.cpp \
  "return NamesPath(kind) && (check || !IsNote(kind));" "return NamesPath(kind) && !IsNote(kind);" \
  "tarvik-replay --check reads a file outside the folder a stranger's note names"
fault check-start-files-unconfined platform/replay/confined_paths.cpp \
  "if (!check) return;" "return;" \
  "tarvik-replay --check opens a recovered image at /anywhere a stranger's script names"
fault check-recovered-path-unconfined platform/replay/confined_paths.cpp \
  "if (recovered) return WhyOutside(name);" "if (recovered) return {};" \
  "tarvik-replay --check opens the recovered palette ../elsewhere/secret a stranger's script names"
fault check-drive-link-followed platform/replay/confined_paths.cpp \
  "const std::string link = LinkOnTheWay(FullStartName(name, use));" "const std::string link;" \
  "tarvik-replay --check opens a start image on drive C: that is a link to a file outside"
fault check-copy-always-kept platform/replay/check.cpp \
  "const bool keep = read(kept[0], &said, 1) == 1;" "const bool keep = true;" \
  "every tarvik-replay --check leaves its scratch copy in /tmp"
fault check-differing-copy-removed platform/replay/check.cpp \
  "const bool keep = read(kept[0], &said, 1) == 1;" "const bool keep = false;" \
  "a check that differs removes its copy: the files to look at are gone"
fault check-dead-copies-stay platform/replay/check.cpp \
  "  RemoveDeadScratchFolders();" "" \
  "the copy of a check killed with SIGKILL stays in /tmp for ever"
fault check-live-copy-removed platform/replay/scratch_folder.cpp \
  "if (flock(fd, LOCK_EX | LOCK_NB) == 0 && SameEntry(fd, path)) return fd;" "if (SameEntry(fd, path)) return fd;" \
  "a check started beside a running one removes the running one's copy"
fault check-ends-as-refused platform/replay/check.cpp \
  "if (signal != 0) posix::EndWithDefaultAction(signal);" "" \
  "a check ended by SIGTERM exits 2, as a refused script, not by the signal"
fault check-script-of-256-mib-refused programs/tarvik_replay.cpp \
  "if (static_cast<std::uintmax_t>(status.st_size) > kLargestScript) return fail(tooLarge);" \
  "if (static_cast<std::uintmax_t>(status.st_size) >= kLargestScript) return fail(tooLarge);" \
  "a script of exactly 256 MiB is refused as larger than 256 MiB"
fault check-script-past-256-mib-read programs/tarvik_replay.cpp \
  "kLargestScript = std::size_t{256} << 20;" "kLargestScript = (std::size_t{256} << 20) + 1;" \
  "a script of 256 MiB and a byte is read and run"

# The recorder: its limits and the names it writes, found by the unit tests.
fault recorder-carries-no-1-mib platform/replay/recorder.cpp \
  "} else if (bytes.size() > kLargestCarried) {" "} else if (bytes.size() >= kLargestCarried) {" \
  "a recording with --carry-files leaves out a file of exactly 1 MiB"
fault recorder-carries-past-1-mib platform/replay/recorder.cpp \
  "kLargestCarried = 1024 * 1024;" "kLargestCarried = 1024 * 1024 + 1;" \
  "a recording with --carry-files carries a file of 1 MiB and a byte, which the page's drive refuses"
fault recorder-carries-cut-short platform/replay/recorder.cpp \
  "while (bytes.size() <= kLargestCarried &&" "while (bytes.size() < kLargestCarried &&" \
  "a file of 1 MiB and a byte is carried as its first 1 MiB, and replays as another file"
fault recorder-sums-no-16-mib platform/replay/drive_files.cpp \
  "if (file.size <= kLargestSummed) SumFile(file.name, file);" "if (file.size < kLargestSummed) SumFile(file.name, file);" \
  "a file of exactly 16 MiB is noted as not summed, and a check cannot tell it changed"
fault recorder-sums-past-16-mib platform/replay/drive_files.cpp \
  "kLargestSummed = 16u << 20;" "kLargestSummed = (16u << 20) + 1;" \
  "a file of 16 MiB and a byte is summed as the recording starts, which takes its time"
fault recorder-quote-first-unquoted platform/replay/quoted_names.cpp \
  "if (name.empty() || name.front() == '\"') return true;" "if (name.empty()) return true;" \
  "a file named \"quoted\" is written bare, and replays as the file quoted"
fault recorder-word-blank-unquoted platform/replay/quoted_names.cpp \
  "(byte == ' ' && place == NamePlace::Word)" "(byte == ' ' && place == NamePlace::Note)" \
  "a carried file named two words replays as a file named two"
fault recorder-line-feed-only platform/replay/quoted_names.cpp \
  "return byte < 0x20 || byte == 0x7f;" "return byte == '\\n' || byte == 0x7f;" \
  "a file whose name ends in a carriage return or holds a tab replays under another name"
fault recorder-backslash-unescaped platform/replay/quoted_names.cpp \
  "if (byte == '\"' || byte == '\\\\') {" "if (byte == '\"') {" \
  "a quoted name with a backslash replays as another name, or the script is refused"
fault recorder-escape-high-digit platform/replay/quoted_names.cpp \
  "quoted += kHexDigits[byte >> 4];" "quoted += kHexDigits[byte >> 8];" \
  "a file whose name holds ESC (0x1B) replays as a name with a 0x0B"

# The short aliases' lookup and those a run holds, found by the unit tests.
fault aliases-counted-short-stems src/files/short_aliases.cpp \
  "bool counting = alias.kept.size() + alias.digits + 1 == kNamePartChars;" "bool counting = true;" \
  "an alias such as AB~12.TVK, whose stem is short, opens another file than the folder shows under it"
fault aliases-taken-numbers-uncounted src/files/short_aliases.cpp \
  "const std::size_t free = (end - first) - TakenBetween(taken, kept, first, end);" "const std::size_t free = end - first;" \
  "beside a file named SPACES~3.TVK, an alias of ten or more opens another file than the folder shows"
fault aliases-rank-past-last src/files/short_aliases.cpp \
  "if (rank >= numbered.size()) return kNoEntry;" "if (rank > numbered.size()) return kNoEntry;" \
  "a LOAD of the alias one past the folder's last opens garbage or crashes the editor"
fault aliases-long-extension-unmatched src/files/short_aliases.cpp \
  "for (std::size_t at = 0; matched < kExtensionChars; ++matched) {" "for (std::size_t at = 0;; ++matched) {" \
  "an alias of a file named spaceship.tvkx is not found though the folder shows it"
fault aliases-held-not-first src/files/short_aliases.cpp \
  "if (hold.alias == component) return hold.entry;" "" \
  "once a newcomer would take its number, a LOAD through an alias the run used finds no file"
fault aliases-case-variant-last src/files/short_aliases.cpp \
  "if (entry.editorName == upper || entry.hostName < held.hostName) place->second = i;" \
  "if (entry.editorName == upper || entry.hostName > held.hostName) place->second = i;" \
  "of Face.tvk and face.tvk, FACE.TVK opens the last in byte order"
fault aliases-used-not-held platform/posix/file_services.cpp \
  "if (!byOwnName) Hold(*held, component, entries[found].hostName);" "" \
  "after a LOAD through SPACES~1, a newcomer takes its number and the SAVE through it writes over the newcomer"
fault aliases-shown-not-held platform/posix/file_services.cpp \
  "if (alias && held) (*held)[names[i]] = entries[i].hostName;" "" \
  "after the folder is listed, a newcomer takes a shown alias's number and a SAVE through it writes over the newcomer"
fault aliases-save-through-gone-held platform/posix/file_services.cpp \
  "if (purpose == Purpose::Writing && !byOwnName && holding != held->end()) {" "if (false) {" \
  "a SAVE through an alias whose file went writes over the newcomer that took its number"

# The page's own modules, found by their tests in node.
fault zip-dates-month-early platform/web/page/zip.js \
  "((date.getMonth() + 1) << 5)" "(date.getMonth() << 5)" \
  "the drive's ZIP dates each file a month early in other programs" node
fault zip-seconds-rounded-up platform/web/page/zip.js \
  "(date.getSeconds() >> 1)" "((date.getSeconds() + 1) >> 1)" \
  "a file saved at 13:45:37 is dated 13:45:38 in the drive's ZIP, one saved at 59 seconds a minute on" node
fault zip-1980-as-first-day platform/web/page/zip.js \
  "if (year < 1980) return" "if (year <= 1980) return" \
  "a file of 1980 is dated 1 January 1980, midnight, in the drive's ZIP" node
fault zip-1979-wraps platform/web/page/zip.js \
  "if (year < 1980) return" "if (year < 1979) return" \
  "a file dated 1979 gets a date past 2100 in the drive's ZIP" node
fault zip-2107-as-last-day platform/web/page/zip.js \
  "if (year > 2107) return" "if (year >= 2107) return" \
  "a file of 2107 is dated 31 December 2107, 23:59:58, in the drive's ZIP" node
fault zip-2108-wraps platform/web/page/zip.js \
  "if (year > 2107) return" "if (year > 2108) return" \
  "a file dated 2108 is dated 1980 in the drive's ZIP" node
fault zip-offsets-without-names platform/web/page/zip.js \
  "offset += 30 + encoded.length + bytes.length;" "offset += 30 + bytes.length;" \
  "other programs find the drive's ZIP damaged past its first file" node
fault zip-names-not-utf8 platform/web/page/zip.js \
  "local.setUint16(6, ZIP_UTF8, true);" "" \
  "üBER.PAL comes out of the drive's ZIP under another name in some programs" node
fault zip-check-sum-unread platform/web/page/zip.js \
  " || crc32(content.bytes) !== crc" "" \
  "a damaged file of an uploaded ZIP is added with bytes that are not the file's" node
fault zip-size-unread platform/web/page/zip.js \
  "content.bytes.length !== size || " "" \
  "a file of an uploaded ZIP whose size is damaged is added" node
fault zip-encrypted-read platform/web/page/zip.js \
  "if (flags & 1) return 'it is encrypted';" "" \
  "an encrypted file of an uploaded ZIP is refused as damaged, not as encrypted" node
fault zip-other-methods-read platform/web/page/zip.js \
  "if (method !== 0 && method !== 8)" "if (method > 8)" \
  "a file of an uploaded ZIP packed in an old method (imploded) is refused as damaged, not by its method" node
fault zip-folders-refused platform/web/page/zip.js \
  "if (record.name.endsWith('/')) continue;" "" \
  "each folder of an uploaded ZIP is listed as refused" node
fault zip-entries-513 platform/web/page/zip.js \
  "if (count > MOST_ARCHIVE_ENTRIES)" "if (count > MOST_ARCHIVE_ENTRIES + 1)" \
  "an uploaded ZIP of 513 entries is read" node
fault zip-entries-512-refused platform/web/page/zip.js \
  "if (count > MOST_ARCHIVE_ENTRIES)" "if (count >= MOST_ARCHIVE_ENTRIES)" \
  "an uploaded ZIP of 512 entries is refused" node
fault zip-64-mib-refused platform/web/page/zip.js \
  "if (total > LARGEST_ARCHIVE)" "if (total >= LARGEST_ARCHIVE)" \
  "an uploaded ZIP whose files come to 64 MiB is refused" node
fault zip-total-unbounded platform/web/page/zip.js \
  "if (total > LARGEST_ARCHIVE)" "if (false)" \
  "an uploaded ZIP whose files come to more than 64 MiB is inflated, and its files added" node
fault zip-neighbours-share platform/web/page/zip.js \
  "if (spans[i].local < spans[i - 1].end)" "if (spans[i].local <= spans[i - 1].end)" \
  "every ZIP, the drive's own among them, is refused as sharing its bytes" node
fault zip-overlap-unseen platform/web/page/zip.js \
  "if (spans[i].local < spans[i - 1].end)" "if (spans[i].local < spans[i - 1].start)" \
  "a ZIP whose entry holds another entry whole is read, adding both" node
fault zip-spans-unsorted platform/web/page/zip.js \
  ".sort((a, b) => a.local - b.local)" "" \
  "a ZIP whose list is in another order than its entries is refused as sharing its bytes" node
fault zip-inflated-at-size-refused platform/web/page/zip.js \
  "if (length > size) {" "if (length >= size) {" \
  "every deflated file of an uploaded ZIP is refused as damaged" node
fault zip-inflate-unbounded platform/web/page/zip.js \
  "if (length > size) {" "if (false) {" \
  "a small ZIP that inflates to gigabytes fills the page's memory" node
fault zip-end-search-short platform/web/page/zip.js \
  "bytes.length - 22 - 0xffff" "bytes.length - 22 - 0xfffe" \
  "a ZIP with the longest comment a ZIP holds is refused as no archive" node
fault share-name-nine platform/web/page/share.js \
  "const SHARE_NAME = /^[A-Z0-9_-]{1,8}\$/;" "const SHARE_NAME = /^[A-Z0-9_-]{1,9}\$/;" \
  "a link named ABCDEFGHI opens, its files named past 8 letters" node
fault share-name-empty platform/web/page/share.js \
  "const SHARE_NAME = /^[A-Z0-9_-]{1,8}\$/;" "const SHARE_NAME = /^[A-Z0-9_-]{0,8}\$/;" \
  "a link with no name opens, as .TVK and .PAL" node
fault share-name-lower-case platform/web/page/share.js \
  "name = decodeURIComponent(match[1]).toUpperCase();" "name = decodeURIComponent(match[1]);" \
  "a link named face is refused" node
fault share-icon-cut-short platform/web/page/share.js \
  "image.length !== 407" "image.length > 407" \
  "a link whose icon was cut short opens" node
fault share-palette-1024-refused platform/web/page/share.js \
  "palette.length > 1024" "palette.length >= 1024" \
  "a link whose palette is 1024 bytes is refused as damaged" node
fault share-palette-1025 platform/web/page/share.js \
  "palette.length > 1024" "palette.length > 1025" \
  "a link whose palette is 1025 bytes opens" node
fault share-padding-kept platform/web/page/share.js \
  ".replace(/=+\$/, '')" "" \
  "a link made by the page ends in =, and the page then refuses it" node
fault share-plus-taken platform/web/page/share.js \
  "if (!/^[A-Za-z0-9_-]*\$/.test(text))" "if (!/^[A-Za-z0-9_+-]*\$/.test(text))" \
  "a link with a + in its icon opens, its icon read from plain base64" node
fault share-number-past-eight platform/web/page/share.js \
  "shared.name.slice(0, 8 - suffix.length) + suffix" "shared.name + suffix" \
  "a link named ABCDEFGH on a drive with another ABCDEFGH.TVK writes ABCDEFGH2.TVK, past 8 letters" node
fault share-number-99-untried platform/web/page/share.js \
  "for (let n = 1; n < 100; ++n)" "for (let n = 1; n < 99; ++n)" \
  "with the link's name and its numbers to 98 taken, the link is not opened, though its 99 is free" node
fault share-number-100 platform/web/page/share.js \
  "for (let n = 1; n < 100; ++n)" "for (let n = 1; n <= 100; ++n)" \
  "with the link's name and its numbers to 99 taken, the link opens under a number of three digits" node
fault share-palette-taken-over platform/web/page/share.js \
  "if (!same(image, shared.image) || !same(palette, shared.palette)) continue;" \
  "if (!same(image, shared.image)) continue;" \
  "a link opened on a drive with a FACE.PAL of its own writes over it" node
fault share-drive-letter-name platform/web/page/share.js \
  ".replace(/^.*[\\\\:]/, '')" ".replace(/^.*\\\\/, '')" \
  "a link to an icon saved as C:FACE.TVK is named SHARED, not FACE" node
fault drive-upload-1-mib-refused platform/web/page/drive_rules.js \
  "if (size <= LARGEST_UPLOAD) return null;" "if (size < LARGEST_UPLOAD) return null;" \
  "a file of exactly 1 MiB is refused" node
fault drive-upload-past-1-mib platform/web/page/drive_rules.js \
  "if (size <= LARGEST_UPLOAD) return null;" "if (size <= LARGEST_UPLOAD + 1) return null;" \
  "a file of 1 MiB and one byte is added" node
fault drive-archive-64-mib-plain platform/web/page/drive_rules.js \
  "size <= LARGEST_ARCHIVE;" "size < LARGEST_ARCHIVE;" \
  "a ZIP of exactly 64 MiB is not opened, and refused as too large a file" node
fault drive-zip-upper-case-plain platform/web/page/drive_rules.js \
  "/\\.zip\$/i.test(name)" "/\\.zip\$/.test(name)" \
  "DRIVE.ZIP is added as a file, not opened" node
fault drive-dot-files-listed platform/web/page/drive_rules.js \
  "(name) => !name.startsWith('.')" "(name) => name !== '.tarvik-upload'" \
  "the icon kept after an error end shows in the drive's list as .recovered.tvk" node
fault drive-png-name-first-dot platform/web/page/drive_rules.js \
  "name.replace(/\\.[^.]*\$/, '') + '.png'" "name.replace(/\\..*\$/, '') + '.png'" \
  "the picture of A.B.TVK downloads as A.png" node
fault drive-launched-last-image platform/web/page/drive_rules.js \
  "image: names.find((name) => /\\.TVK\$/i.test(name)) || ''" "image: names.findLast((name) => /\\.TVK\$/i.test(name)) || ''" \
  "of two images opened with the app, the last is opened" node

# The page's scripts that only a browser runs, found by the page's tests in
# chromium.
fault drive-zip-in-zip-opened platform/web/page/drive.js \
  "if (!fromArchive && readsAsArchive(file.name, file.size)) {" "if (readsAsArchive(file.name, file.size)) {" \
  "a ZIP inside an uploaded ZIP is opened too, its files added to the drive" browser
fault drive-zip-dated-at-download platform/web/page/drive.js \
  'date: FS.stat(`${DRIVE}/${name}`).mtime' 'date: new Date()' \
  "every file of the drive's ZIP is dated when the ZIP was downloaded" browser
fault drive-replace-not-undoable platform/web/page/drive.js \
  "changes.push({ name, before, after: bytes });" "" \
  "an upload that replaced a file offers no Undo replace" browser
fault drive-undo-over-saved platform/web/page/drive.js \
  "if (!unchanged) {" "if (false) {" \
  "Undo delete puts the deleted file back over one the editor saved since under its name" browser
fault share-fragment-stays platform/web/page/sharing.js \
  "history.replaceState(null, '', location.pathname + location.search);" "" \
  "a share link stays in the address bar, and a reload opens it again" browser
fault share-link-not-opened platform/web/page/sharing.js \
  "if (!drive.running) startArguments.push(put.image, put.palette);" "" \
  "a page opened by a share link starts with a blank icon, not the link's" browser

# The test pipeline, found by its own test: what a maintainer would be told.
fault pipeline-exit-as-no-failure scripts/test.sh \
  "if ((status != 0 && stage_failed == 0)); then" "if false; then" \
  "a stage whose runner exited with a failure reads \"0 failed\", and so does the closing line" pipeline
fault pipeline-ctest-exit-ignored scripts/test.sh \
  'finish_stage "$stage" "$status" "$(ctest_counts "$output")"' 'finish_stage "$stage" 0 "$(ctest_counts "$output")"' \
  "a ctest run that exits with a failure while counting none passes as green" pipeline
fault pipeline-modules-exit-ignored scripts/test.sh \
  'modules_status=${PIPESTATUS[0]}' 'modules_status=0' \
  "the page's module tests exit with a failure, and the browser stage passes" pipeline
fault pipeline-modules-without-count scripts/test.sh \
  '"${modules_counts:-0 1}"' '"${modules_counts:-0 0}"' \
  "the page's module tests give no count, and the browser stage passes" pipeline
fault pipeline-modules-failures-unsummed scripts/test.sh \
  'failed_all=$modules_failed' 'failed_all=0' \
  "the browser stage's count leaves out the page's module tests that failed" pipeline
fault pipeline-no-count-not-failed scripts/test.sh \
  'failed_stages+=("$stage")
    return' 'return' \
  "a stage that gave no count is not among the failed stages, and the run exits 0" pipeline
fault pipeline-no-count-not-summed scripts/test.sh \
  'failed=$((failed + 1))' ':' \
  "a stage that gave no count leaves the closing line at \"0 failed\"" pipeline
fault pipeline-package-failure-passes scripts/test.sh \
  'bash "tests/package/${test}_test.sh" || bad=$((bad + 1))' 'bash "tests/package/${test}_test.sh" || true' \
  "a package test that fails is counted as passed, and the run exits 0" pipeline
fault pipeline-failed-run-exits-0 scripts/test.sh \
  'echo "failed stages: ${failed_stages[*]}"
  exit 1' 'echo "failed stages: ${failed_stages[*]}"' \
  "a run with failed stages exits 0, and CI reads it as green" pipeline
fault pipeline-ctest-total-as-passed scripts/test_counts.bash \
  'echo "$((total - failed)) $failed"' 'echo "$total $failed"' \
  "a ctest run with 3 failed tests of 448 reads \"448 passed, 3 failed\"" pipeline
fault pipeline-cancelled-uncounted scripts/test_counts.bash \
  'echo "$pass $((fail + ${cancelled:-0}))"' 'echo "$pass $fail"' \
  "a node run whose tests were cancelled reads \"0 failed\"" pipeline

if (($# > 0)); then
  wanted=" $* "
else
  wanted=" ${names[*]} "
fi
for name in $wanted; do
  [[ " ${names[*]} " == *" $name "* ]] || { echo "no fault named $name" >&2; exit 2; }
done
# The runners the faults picked need.
needed=" "
for i in "${!names[@]}"; do
  [[ $wanted == *" ${names[i]} "* && $needed != *" ${runners[i]} "* ]] && needed+="${runners[i]} "
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-mutants-XXXXXX")
cleanup() { ((keep)) && echo "scratch copy kept in $scratch" >&2 || rm -rf "$scratch"; }
trap cleanup EXIT
tree=$scratch/tree
mkdir -p "$tree"
# The working tree as it stands, changes not yet committed included.
(cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$tree"

build() { ninja -C "$tree/build" -j "$jobs" >"$scratch/build.log" 2>&1; }
# emcc needs Debian's acorn, which a node of the machine's own does not find.
build_web() { NODE_PATH=/usr/share/nodejs ninja -C "$tree/build/web" -j "$jobs" >"$scratch/build.log" 2>&1; }

# Each runner runs its tests on the copy, their output in $scratch/test.log,
# and fails when a test failed.
# The unit tests only: the window scripts, the include check, the documents'
# paths (which git lists, and the copy is no repository) and the pipeline's
# own checks test no subsystem.
run_unit() {
  build || return 2
  ctest --test-dir "$tree/build" -LE window -E '^(tools\.|scripts\.|docs\.|data\.desktop_files$)' -j "$jobs" >"$scratch/test.log" 2>&1
}
# A fault that makes a script run on for ever fails its runner.
run_node() {
  (cd "$tree" && timeout 300 node --test tests/platform/web/page/) >"$scratch/test.log" 2>&1
}
run_pipeline() {
  TARVIK_SOURCE_DIR=$tree timeout 300 bash "$tree/tests/scripts/test_counts_test.sh" >"$scratch/test.log" 2>&1
}
run_browser() {
  build_web || return 2
  (cd "$tree" && TARVIK_REPLAY=$tree/build/tarvik-replay TARVIK_BUILD_DIR=$tree/build TARVIK_WEB_DIR=$tree/build/web/site \
    timeout 600 node --test tests/platform/web/files.test.js tests/platform/web/page.test.js) >"$scratch/test.log" 2>&1
}

# The tests that failed or timed out in the last run, one per line: ctest's
# (a test of a table of cases named without the bytes of its case), node's
# top-level tests, or the rules of the pipeline's checks.
failed_tests() {  # RUNNER
  case $1 in
    unit)
      sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+).* \((Failed|Timeout|Subprocess aborted|SEGFAULT|Exception|Child aborted|Not Run)\)$/\1 (\2)/p' \
        "$scratch/test.log" | sed -E 's#/[0-9]+-byte##'
      ;;
    node | browser) sed -nE 's/^not ok [0-9]+ - (.*)$/"\1"/p' "$scratch/test.log" ;;
    pipeline) sed -nE 's/^FAIL: ([^:]*): .*$/"\1"/p' "$scratch/test.log" | awk '!seen[$0]++' ;;
  esac
}

if [[ $needed == *" unit "* || $needed == *" browser "* ]]; then
  echo "building the scratch copy in $tree/build" >&2
  cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BENCH=OFF >"$scratch/cmake.log" 2>&1 ||
    { cat "$scratch/cmake.log" >&2; exit 1; }
  build || { tail -n 30 "$scratch/build.log" >&2; exit 1; }
fi
if [[ $needed == *" browser "* ]]; then
  echo "building the scratch copy's browser edition in $tree/build/web" >&2
  NODE_PATH=/usr/share/nodejs emcmake cmake -S "$tree" -B "$tree/build/web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTARVIK_CONVERT="$tree/build/tarvik-convert" >"$scratch/cmake.log" 2>&1 || { cat "$scratch/cmake.log" >&2; exit 1; }
  build_web || { tail -n 30 "$scratch/build.log" >&2; exit 1; }
  (cd "$tree/tests/platform/web" && npm ci --no-audit --no-fund --loglevel=error) >&2
fi
for runner in $needed; do
  "run_$runner" || { failed_tests "$runner" >&2; echo "the unplanted copy fails its $runner tests: nothing to measure" >&2; exit 1; }
done

# A file named in the table may have moved: it is then found by its text.
locate() {  # FILE TEXT
  if [[ -f $tree/$1 ]] && grep -qF -- "$2" "$tree/$1"; then
    echo "$1"
    return
  fi
  local found
  found=$(cd "$tree" && grep -rlF --include='*.cpp' --include='*.h' --include='*.js' --include='*.sh' --include='*.bash' \
    --exclude=mutants.sh -- "$2" src platform programs convert scripts 2>/dev/null || true)
  if [[ -n $found && $(wc -l <<<"$found") == 1 ]]; then echo "$found"; fi
}

# Replaces the text, which must occur exactly once.
plant() {  # FILE FROM TO
  perl -e '
    my ($file, $from, $to) = @ARGV;
    local $/;
    open(my $in, "<", $file) or exit 4;
    my $text = <$in>;
    close $in;
    my $count = () = $text =~ /\Q$from\E/g;
    exit 3 if $count != 1;
    $text =~ s/\Q$from\E/$to/;
    open(my $out, ">", $file) or exit 4;
    print $out $text;
  ' "$1" "$2" "$3"
}

printf '| fault | what a user would see | runner | caught | by |\n|---|---|---|---|---|\n'
caught=0 missed=0 other=0
for i in "${!names[@]}"; do
  [[ $wanted == *" ${names[i]} "* ]] || continue
  runner=${runners[i]}
  file=$(locate "${files[i]}" "${froms[i]}")
  if [[ -z $file ]]; then
    printf '| %s | %s | %s | stale | the text is no longer in %s |\n' "${names[i]}" "${whats[i]}" "$runner" "${files[i]}"
    other=$((other + 1))
    continue
  fi
  cp "$tree/$file" "$scratch/unplanted"
  plant "$tree/$file" "${froms[i]}" "${tos[i]}"
  status=0
  "run_$runner" || status=$?
  if ((status == 2)); then
    result="build fails" by=$(grep -m1 'error' "$scratch/build.log" || true)
    other=$((other + 1))
  elif ((status == 0)); then
    result="NO" by="-"
    missed=$((missed + 1))
  else
    mapfile -t failing < <(failed_tests "$runner")
    ((${#failing[@]})) || failing=("(its runner failed, naming no test: exit $status)")
    result="yes" by="${failing[*]:0:4}"
    ((${#failing[@]} > 4)) && by+=" and $((${#failing[@]} - 4)) more"
    caught=$((caught + 1))
  fi
  printf '| %s | %s | %s | %s | %s |\n' "${names[i]}" "${whats[i]}" "$runner" "$result" "$by"
  cp "$scratch/unplanted" "$tree/$file"
done
echo "caught $caught, missed $missed, not run $other" >&2
((missed == 0 && other == 0))
