#!/usr/bin/env bash
# compare-peers.sh [BUILD_DIR]
# Renders the same 120 frames of 1920 x 1080 BGR24 through agedfilm's Draw (the real
# libagedfilm.so, loaded by film_peer_driver) and through ffmpeg's noise filter on one thread,
# and prints the cost per frame of each and their ratios: the median over RUNS runs (5 unless
# given) with the lowest and highest run beside it. A measurement to run by hand, not a check:
# it always exits 0 once both sides have run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/native}
driver=$build/bin/film_peer_driver
width=1920
height=1080
frames=120
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v ffmpeg >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "compare-peers: installing Debian's ffmpeg"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    apt-get install -y -q --no-install-recommends ffmpeg >/dev/null
  else
    echo "compare-peers: needs ffmpeg (Debian: apt-get install ffmpeg)" >&2
    exit 1
  fi
fi
if [ ! -x "$driver" ]; then
  echo "compare-peers: $driver is missing; build first: cmake --build --preset native" >&2
  exit 1
fi

# The frames: ffmpeg's moving test picture, stored raw so that both sides read the same bytes;
# a planar copy of them lets the noise filter be timed without ffmpeg's conversions.
raw=$work/frames.bgr24
planar=$work/frames.gbrp
ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc2=size=${width}x${height}:rate=30" \
  -frames:v $frames -pix_fmt bgr24 -f rawvideo -y "$raw"
ffmpeg -hide_banner -loglevel error -f rawvideo -pix_fmt bgr24 -s ${width}x${height} -i "$raw" \
  -pix_fmt gbrp -f rawvideo -y "$planar"

# ffmpeg_ms CLOCK FILE PIXFMT FILTER: one of ffmpeg's own clocks (rtime: wall-clock, utime:
# user CPU) per frame, in milliseconds, for one run reading FILE and writing the same pixel
# format.
ffmpeg_ms() {
  local clock=$1 file=$2 format=$3 filter=$4
  ffmpeg -hide_banner -nostats -benchmark -threads 1 -filter_threads 1 \
    -f rawvideo -pix_fmt "$format" -s ${width}x${height} -i "$file" -vf "$filter" \
    -f rawvideo -pix_fmt "$format" -y /dev/null 2>&1 |
    sed -n "s/.*${clock}=\\([0-9.]*\\)s.*/\\1/p" | awk -v n="$frames" '{ printf "%.4f", 1000 * $1 / n }'
}

# The noise filter works on planar pictures only, so on BGR24 frames ffmpeg converts to planar
# and back around it. The runs without the filter show what reading and writing cost. On
# planar frames the filter alone is too cheap to show against the wall-clock noise of
# reading and writing, so its estimate uses ffmpeg's user CPU time instead.
# Each run times every side once, one after the other, so that a run's ratios compare
# measurements taken under the same load; the runs give the spread.
results=$work/runs.txt
: >"$results"
for run in $(seq "$runs"); do
  noise=$(ffmpeg_ms rtime "$raw" bgr24 "noise=alls=16:allf=t")
  io=$(ffmpeg_ms rtime "$raw" bgr24 null)
  kernel=$(ffmpeg_ms utime "$planar" gbrp "noise=alls=16:allf=t")
  kernel_io=$(ffmpeg_ms utime "$planar" gbrp null)
  ours=$(FX_PLUGIN_DIR=$build/bin "$driver" "$raw" $width $height $frames)
  echo "$run $noise $io $kernel $kernel_io $ours" >>"$results"
done

awk -v runs="$runs" -v frames=$frames -v size=${width}x${height} '
function median(a, n,    i, j, t) {
  for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
    t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
  return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function spread(label, a, n,    lo, hi, i, m) {
  lo = a[1]; hi = a[1]
  for (i = 2; i <= n; i++) { if (a[i] < lo) lo = a[i]; if (a[i] > hi) hi = a[i] }
  m = median(a, n)
  printf "%-58s %8.3f (%.3f - %.3f)\n", label, m, lo, hi
  return m
}
{ n++; noise[n] = $2; io[n] = $3; work[n] = $2 - $3; alone[n] = $4 - $5; ours[n] = $6
  rWork[n] = work[n] / $6; rWhole[n] = $2 / $6; rAlone[n] = alone[n] / $6 }
END {
  printf "%d frames of %s BGR24, %d runs; each run times every side once; ", frames, size, n
  printf "agedfilm: median Draw of the run\n"
  printf "figures: median over the runs (lowest - highest)\n\n"
  printf "%-58s %s\n", "ms per frame", "median (range)"
  spread("agedfilm Draw (ghost, grain, flicker, scratches, dust)", ours, n)
  spread("ffmpeg -threads 1 -vf noise=alls=16:allf=t, whole run", noise, n)
  spread("ffmpeg reading and writing alone (-vf null)", io, n)
  spread("ffmpeg work on the frames (whole run - reading, writing)", work, n)
  spread("noise filter alone on planar frames (user CPU time)", alone, n)
  printf "\n%-58s %s\n", "ratio to agedfilm Draw, run by run", "median (range)"
  m = spread("ffmpeg work on the frames / agedfilm Draw", rWork, n)
  spread("ffmpeg whole run / agedfilm Draw", rWhole, n)
  spread("noise filter alone / agedfilm Draw", rAlone, n)
  printf "\ntarget ffmpeg work / agedfilm Draw >= 3x: %s at the median", (m >= 3) ? "met" : "MISSED"
  printf "%s\n", (rWork[1] >= 3) ? " and at the lowest run" : ", MISSED at the lowest run"
}' "$results"
