#!/usr/bin/env bash
# preview-bench.sh [BUILD_DIR]
# Times fxpreview on the 1920 x 1080, 300-tick scene (bench/scenes/fullhd.scene, or SCENE):
# the animation encoded as the run chooses on one thread and on every processor it may use,
# forced lossy, as a draft and forced lossless, and, when
# BASELINE names another fxpreview (say, one built from an earlier commit), that program too.
# The cases run in turn RUNS times (default 3); each one's median wall-clock time is printed
# with the one-thread case's median divided by it (the speed-up), all from the same run. A
# measurement to run by hand, not a check: it exits 0 once every case has run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/native}
fxpreview=$build/bin/fxpreview
scene=${SCENE:-$here/scenes/fullhd.scene}
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -x "$fxpreview" ]; then
  echo "preview-bench: $fxpreview is missing; build first: cmake --build --preset native" >&2
  exit 1
fi

names=("1 thread" "all cores" "draft" "lossless" "lossy")
# A fixed seed: every run of this build draws the same frames (the baseline may not know it).
seeded="$fxpreview --seed 1"
commands=("$seeded --threads 1" "$seeded" "$seeded --draft" "$seeded --lossless" "$seeded --lossy")
if [ -n "${BASELINE:-}" ]; then
  names+=("baseline")
  commands+=("$BASELINE")
fi

# Seconds of one run, from the summary line "... rendered in 12.34 s" (followed or not by
# ", memory estimated at ..."), and the file's size. A run that fails, or whose summary line
# gives no time, stops the benchmark with its messages.
run_once() {
  local output=$2 log=$work/log seconds
  if ! $1 "$scene" --output "$output" >"$log" 2>&1; then
    echo "preview-bench: $1 failed:" >&2
    grep -v '%' "$log" >&2
    exit 1
  fi
  seconds=$(sed -n 's/.* rendered in \([0-9.]*\) s\(,.*\)\{0,1\}$/\1/p' "$log")
  if [ -z "$seconds" ]; then
    echo "preview-bench: no time in the summary line of $1:" >&2
    grep -v '%' "$log" >&2
    exit 1
  fi
  echo "$seconds $(stat -c %s "$output")"
}

declare -A times sizes
for ((round = 1; round <= runs; ++round)); do
  for i in "${!names[@]}"; do
    result=$(run_once "${commands[$i]}" "$work/case$i.webp")
    read -r seconds bytes <<<"$result"
    times[$i]+="$seconds "
    sizes[$i]=$bytes
    echo "round $round: ${names[$i]}: $seconds s" >&2
  done
done

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "fxpreview on $(basename "$scene"), $(nproc) usable processors, medians of $runs runs"
printf '%-12s %10s %12s %10s\n' case seconds "speed-up" "file MB"
one=$(echo "${times[0]}" | median)
for i in "${!names[@]}"; do
  t=$(echo "${times[$i]}" | median)
  awk -v name="${names[$i]}" -v t="$t" -v one="$one" -v bytes="${sizes[$i]}" \
    'BEGIN { printf "%-12s %10.2f %11.2fx %10.1f\n", name, t, one / t, bytes / 1e6 }'
done
if cmp -s "$work/case0.webp" "$work/case1.webp"; then
  echo "1 thread and all cores wrote the same bytes"
else
  echo "1 thread and all cores wrote DIFFERENT bytes"
fi
if [ -n "${BASELINE:-}" ]; then
  all=$(echo "${times[1]}" | median)
  base=$(echo "${times[5]}" | median)
  awk -v all="$all" -v base="$base" \
    'BEGIN { printf "all cores against the baseline: %.2fx faster\n", base / all }'
fi
