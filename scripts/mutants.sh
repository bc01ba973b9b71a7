#!/usr/bin/env bash
# Plants small faults one at a time in a scratch copy of the tree, builds the
# copy and runs its unit tests, and says of each fault whether a test caught
# it and which. A fault no test catches is a rule no test checks.
#
#   bash scripts/mutants.sh [-j JOBS] [-k] [NAME...]
#
# NAME picks faults of the table below (all of them by default); -j sets the
# build's and the tests' parallel jobs (4); -k keeps the scratch copy. The
# first build of the copy takes a few minutes, each fault a minute or less.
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
# text put in its place, and what a user would see.
names=() files=() froms=() tos=() whats=()
fault() {
  names+=("$1") files+=("$2") froms+=("$3") tos+=("$4") whats+=("$5")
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
fault web-ctrl-enter platform/web/keys.cpp \
  'return CharacterKey(ctrl ? kCtrlEnter : kEnter);' 'return CharacterKey(kEnter);' \
  "Ctrl-Enter in the page ends the line instead of typing its own code"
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
  "else if (durability == Durability::Cache) host::posix::FinishWritingUnsynced(file);" "" \
  "a thumbnail is synced to the disk as any output is"
fault batch-renames-unheld platform/posix/save_batch.cpp \
  "    posix::EndingSignalsHeld held;
    for (std::size_t i = 0; i < setAside.size(); ++i) {" "    for (std::size_t i = 0; i < setAside.size(); ++i) {" \
  "SIGTERM while a batch puts its names in place leaves some files new and some old"
fault batch-names-kept-armed platform/posix/save_batch.cpp \
  "    posix::ForgetTemporaryName(save.directory, save.temporaryName);" "" \
  "SIGTERM in a batch of 300 files leaves a temporary"

if (($# > 0)); then
  wanted=" $* "
else
  wanted=" ${names[*]} "
fi
for name in $wanted; do
  [[ " ${names[*]} " == *" $name "* ]] || { echo "no fault named $name" >&2; exit 2; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-mutants-XXXXXX")
cleanup() { ((keep)) && echo "scratch copy kept in $scratch" >&2 || rm -rf "$scratch"; }
trap cleanup EXIT
tree=$scratch/tree
mkdir -p "$tree"
# The working tree as it stands, changes not yet committed included.
(cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$tree"

build() { ninja -C "$tree/build" -j "$jobs" >"$scratch/build.log" 2>&1; }
# The unit tests only: the window scripts, the include check and the
# pipeline's own checks test no subsystem.
unit_tests() {
  ctest --test-dir "$tree/build" -LE window -E '^(tools\.|scripts\.|data\.desktop_files$)' -j "$jobs" >"$scratch/test.log" 2>&1
}
# The tests that failed or timed out in the last run, one per line (a test
# of a table of cases is named without the bytes of its case).
failed_tests() {
  sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+).* \((Failed|Timeout|Subprocess aborted|SEGFAULT|Exception|Child aborted|Not Run)\)$/\1 (\2)/p' \
    "$scratch/test.log" | sed -E 's#/[0-9]+-byte##'
}

echo "building the scratch copy in $tree/build" >&2
cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BENCH=OFF >"$scratch/cmake.log" 2>&1 ||
  { cat "$scratch/cmake.log" >&2; exit 1; }
build || { tail -n 30 "$scratch/build.log" >&2; exit 1; }
unit_tests || { failed_tests >&2; echo "the unplanted copy fails its tests: nothing to measure" >&2; exit 1; }

# A file named in the table may have moved: it is then found by its text.
locate() {  # FILE TEXT
  if [[ -f $tree/$1 ]] && grep -qF -- "$2" "$tree/$1"; then
    echo "$1"
    return
  fi
  local found
  found=$(cd "$tree" && grep -rlF --include='*.cpp' --include='*.h' -- "$2" src platform programs convert 2>/dev/null || true)
  [[ -n $found && $(wc -l <<<"$found") == 1 ]] && echo "$found"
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

printf '| fault | what a user would see | caught | by |\n|---|---|---|---|\n'
caught=0 missed=0 other=0
for i in "${!names[@]}"; do
  [[ $wanted == *" ${names[i]} "* ]] || continue
  file=$(locate "${files[i]}" "${froms[i]}")
  if [[ -z $file ]]; then
    printf '| %s | %s | stale | the text is no longer in %s |\n' "${names[i]}" "${whats[i]}" "${files[i]}"
    other=$((other + 1))
    continue
  fi
  cp "$tree/$file" "$scratch/unplanted"
  plant "$tree/$file" "${froms[i]}" "${tos[i]}"
  if ! build; then
    result="build fails" by=$(grep -m1 'error' "$scratch/build.log" || true)
    other=$((other + 1))
  elif unit_tests; then
    result="NO" by="-"
    missed=$((missed + 1))
  else
    mapfile -t failing < <(failed_tests)
    result="yes" by="${failing[*]:0:4}"
    ((${#failing[@]} > 4)) && by+=" and $((${#failing[@]} - 4)) more"
    caught=$((caught + 1))
  fi
  printf '| %s | %s | %s | %s |\n' "${names[i]}" "${whats[i]}" "$result" "$by"
  cp "$scratch/unplanted" "$tree/$file"
done
echo "caught $caught, missed $missed, not run $other" >&2
((missed == 0 && other == 0))
