#!/usr/bin/env bash
# The converter's cost per file, as ratios measured in one run:
#   1. one conversion (to-png of one image, then from-png of a picture
#      mapped with diffusion) against an empty program linked to the same
#      libraries (libpng, zlib, the C++ library): the floor of starting a
#      program at all;
#   2. a thousand conversions in one batch (--out-dir) against one Python
#      PIL process that reads the same thousand 20 by 20 files and writes
#      each as a PNG;
#   3. one thumbnail, the thumbnailer's command as a file manager runs it
#      (sh, then the converter's to-png --cache at 128), against /bin/true,
#      and against the same command writing a synced file.
# Usage: bench/convert_startup.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$here/build/release}" && pwd)
convert="$build/tarvik-convert"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

g++ -O2 -std=c++20 -o spawn_timer "$here/bench/spawn_timer.cpp"
# The floor: a program that does nothing, linked as the converter's
# libraries are when each is a shared library.
printf '#include <png.h>\n#include <string>\nint main() { std::string s; return png_access_version_number() == 0; }\n' > empty.cpp
g++ -O2 -std=c++20 -o empty empty.cpp -Wl,--no-as-needed -lpng16 -lz -lm

# A 20 by 20 image as the editor saves it: header FD 0000 007A 0190, the
# block header 20 by 20 and 400 - 4 data bytes.
printf '\xfd\x00\x00\x7a\x00\x90\x01\x14\x00\x14\x00' > FACE.TVK
head -c 396 /dev/urandom >> FACE.TVK

runs=200
{ read -r floor _ _; read -r one _ _; } < <(./spawn_timer "$runs" ./empty -- "$convert" to-png FACE.TVK out.png)
echo "one file: converter $(awk "BEGIN{printf \"%.0f\", $one*1e6}") us, empty program $(awk "BEGIN{printf \"%.0f\", $floor*1e6}") us"
awk "BEGIN{printf \"  ratio converter / empty program: %.2f (goal 1.2 or less)\n\", $one/$floor}"

# A 20 by 20 picture of colours no attribute shows, mapped with diffusion.
/usr/bin/python3 -c "
from PIL import Image
im = Image.new('RGB', (20, 20))
im.putdata([(x * 12, y * 12, 200 - x * 5) for y in range(20) for x in range(20)])
im.save('photo.png')"
{ read -r floor _ _; read -r mapped _ _; } < <(./spawn_timer "$runs" ./empty -- "$convert" from-png --quiet --dither diffusion photo.png OUT.TVK)
echo "one mapped picture: converter $(awk "BEGIN{printf \"%.0f\", $mapped*1e6}") us, empty program $(awk "BEGIN{printf \"%.0f\", $floor*1e6}") us"
awk "BEGIN{printf \"  ratio converter / empty program: %.2f (goal 1.2 or less)\n\", $mapped/$floor}"

mkdir -p images pngs out pil
for i in $(seq -w 1 1000); do cp FACE.TVK "images/F$i.TVK"; done
"$convert" to-png --out-dir pngs images/*.TVK
cat > pil.py <<'PY'
import glob
from PIL import Image
for name in sorted(glob.glob('pngs/*.png')):
    Image.open(name).save('pil/' + name.split('/')[-1])
PY
{ read -r batch batchUser batchSystem; read -r pil pilUser pilSystem; } < <(./spawn_timer 1 "$convert" to-png --quiet --out-dir out $(ls images/*.TVK) -- /usr/bin/python3 pil.py)
echo "a thousand files: converter batch $(awk "BEGIN{printf \"%.1f\", $batch*1e3}") ms, Python PIL $(awk "BEGIN{printf \"%.1f\", $pil*1e3}") ms"
awk "BEGIN{printf \"  ratio converter batch / PIL: %.2f (goal below 1)\n\", $batch/$pil}"
# The converter's batch is durable (every file written under a temporary
# name, one sync of the file system, the renames, one sync of the folder);
# PIL's saves are not. The CPU split shows where the time goes.
awk "BEGIN{printf \"  user CPU: converter %.1f ms, PIL %.1f ms (ratio %.2f); system CPU: converter %.1f ms, PIL %.1f ms\n\", $batchUser*1e3, $pilUser*1e3, $batchUser/$pilUser, $batchSystem*1e3, $pilSystem*1e3}"

# The thumbnailer's Exec line, its fields filled in as a file manager fills
# them; and the same line with a synced output.
exec_line=$(sed -n 's/^Exec=//p' "$here/data/tarvik.thumbnailer.in")
exec_line=${exec_line//@TARVIK_BINDIR@/$build}
exec_line=${exec_line//%i/FACE.TVK}
exec_line=${exec_line//%o/thumb.png}
exec_line=${exec_line//%s/128}
eval "thumbnail=($exec_line)"
eval "synced=(${exec_line// --cache/})"
thumbnail[0]=$(command -v "${thumbnail[0]}") synced[0]=$(command -v "${synced[0]}")  # the timer takes paths
{ read -r true _ _; read -r thumb _ _; read -r durable _ _; } < <(./spawn_timer "$runs" /bin/true -- "${thumbnail[@]}" -- "${synced[@]}")
echo "one thumbnail: $(awk "BEGIN{printf \"%.0f\", $thumb*1e6}") us, /bin/true $(awk "BEGIN{printf \"%.0f\", $true*1e6}") us, synced $(awk "BEGIN{printf \"%.0f\", $durable*1e6}") us"
awk "BEGIN{printf \"  ratio thumbnail / true: %.2f; thumbnail / synced: %.2f\n\", $thumb/$true, $thumb/$durable}"
