#!/usr/bin/env bash
# encoding-choice.sh [BUILD_DIR]
# What each encoding of fxpreview's animation makes of six 1280 x 720 scenes, drawn art and a
# photograph under petals and film: for --lossy, --lossless, the default (chosen from the
# first frames) and --draft, the file's size, the encoding's wall-clock time, and the pattern
# correlation of the decoded frames with the exact ones (bench/grain_keep.cpp tells how),
# and what the default chose. Then the other encodings' figures for subtle grain over the
# photograph and over the photograph-like picture grain_keep draws.
#
# PHOTO: the photograph (default: coffee.png of Debian's python3-skimage, CC0 by its
#   photographer; `apt-get install python3-skimage`, or only the file: `apt-get download
#   python3-skimage` and `dpkg -x` the package). The drawn art is examples/landscape.png.
# TICKS: the scenes' length (default 150). CPUS: run pinned to these processors, as taskset -c
#   takes them (say 2,3), so that the times hold on a busy machine.
# A measurement to run by hand, not a check.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/native}
photo=${PHOTO:-/usr/lib/python3/dist-packages/skimage/data/coffee.png}
ticks=${TICKS:-150}
examples=$(cd "$here/../examples" && pwd)
if [ ! -x "$build/bin/grain_keep" ]; then
  echo "encoding-choice: $build/bin/grain_keep is missing; build first: cmake --build --preset native" >&2
  exit 1
fi
if [ ! -r "$photo" ]; then
  echo "encoding-choice: no photograph at $photo: give one as PHOTO=FILE (see the top of $0)" >&2
  exit 1
fi
pin=()
if [ -n "${CPUS:-}" ]; then pin=(taskset -c "$CPUS"); fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

petals="at 0 fallpetal i,$examples/petal-large-keyed.png,12,$examples/petal-medium-keyed.png,12,$examples/petal-small-keyed.png,12
at 0 fallpetal s,4,2,1,14,3
at 0 fallpetal f"
film="at 0 agedfilm s,2,8,6,150,300,10"
grain="at 0 agedfilm s,0,3,0,0,0,10"
scene() {  # NAME PICTURE PLUGINS TIMELINE
  printf 'screen 1280 720\nbackground fill %s\nsprite 10 4 builtin:dust\n%bticks %s\nrate 30\nseed 1\noutput %s.webp\n%s\n' \
    "$2" "$3" "$ticks" "$work/$1" "$4" >"$work/$1.scene"
}
scene drawn-petals "$examples/landscape.png" 'plugin fallpetal\n' "$petals"
scene drawn-film "$examples/landscape.png" 'plugin agedfilm 0\n' "$film"
scene photo-grain "$photo" 'plugin agedfilm 0\n' "$grain"
scene photo-film "$photo" 'plugin agedfilm 0\n' "$film"
scene photo-petals "$photo" 'plugin fallpetal\n' "$petals"
scene photo-both "$photo" 'plugin agedfilm 0\nplugin fallpetal\n' "$film
$petals"

echo "encodings of six scenes, $ticks ticks at 1280 x 720; ${CPUS:+pinned to processors $CPUS, }$(nproc) usable processors; photograph $photo"
"${pin[@]}" "$build/bin/grain_keep" "$build/bin" --scenes "$work"/drawn-petals.scene \
  "$work"/drawn-film.scene "$work"/photo-grain.scene "$work"/photo-film.scene \
  "$work"/photo-petals.scene "$work"/photo-both.scene
echo
echo "every candidate encoding, on the built-in scenes, grain_keep's picture and the photograph"
"${pin[@]}" "$build/bin/grain_keep" "$build/bin" 30 "$photo"
