#!/usr/bin/env bash
# grain-keep.sh [BUILD_DIR] [TICKS]
# What each candidate encoding of fxpreview's animation keeps of the film's grain: for the
# built-in scenes, agedfilm's subtle grain (s,0,3,0,0,0,10) over a photograph-like 1280 x 720
# picture, and the same without grain, it prints each encoding's file size, encoding time,
# the spread of the decoded frames' difference from the background (with the exact frames'
# in brackets), their ratio, and the pattern correlation with the exact frames. TICKS (30 by
# default) is the length of the photograph scenes. A measurement to run by hand, not a check.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/native}
ticks=${2:-30}
if [ ! -x "$build/bin/grain_keep" ]; then
  echo "grain-keep: $build/bin/grain_keep is missing; build first: cmake --build --preset native" >&2
  exit 1
fi
exec "$build/bin/grain_keep" "$build/bin" "$ticks"
