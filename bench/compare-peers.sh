#!/usr/bin/env bash
# compare-peers.sh [BUILD_DIR]
# Renders the same 120 frames of 1920 x 1080 BGR24 through agedfilm's Draw (the real
# libagedfilm.so, loaded by film_peer_driver) and through ffmpeg's noise filter on one thread,
# and prints the cost per frame of each and their ratio. A measurement to run by hand, not a
# check: it always exits 0 once both sides have run.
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

# ffmpeg_ms CLOCK FILE PIXFMT FILTER: the median over the runs of one of ffmpeg's own clocks
# (rtime: wall-clock, utime: user CPU) per frame, in milliseconds, reading FILE and writing
# the same pixel format.
ffmpeg_ms() {
  local clock=$1 file=$2 format=$3 filter=$4 times=()
  for _ in $(seq "$runs"); do
    times+=("$(ffmpeg -hide_banner -nostats -benchmark -threads 1 -filter_threads 1 \
      -f rawvideo -pix_fmt "$format" -s ${width}x${height} -i "$file" -vf "$filter" \
      -f rawvideo -pix_fmt "$format" -y /dev/null 2>&1 |
      sed -n "s/.*${clock}=\\([0-9.]*\\)s.*/\\1/p")")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk -v n="$frames" \
    '{ t[NR] = $1 } END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
                          printf "%.3f", 1000 * m / n }'
}

# The noise filter works on planar pictures only, so on BGR24 frames ffmpeg converts to planar
# and back around it. The runs without the filter show what reading and writing cost. On
# planar frames the filter alone is too cheap to show against the wall-clock noise of
# reading and writing, so its estimate uses ffmpeg's user CPU time instead.
noise=$(ffmpeg_ms rtime "$raw" bgr24 "noise=alls=16:allf=t")
io=$(ffmpeg_ms rtime "$raw" bgr24 null)
kernel=$(ffmpeg_ms utime "$planar" gbrp "noise=alls=16:allf=t")
kernel_io=$(ffmpeg_ms utime "$planar" gbrp null)
ours=$(FX_PLUGIN_DIR=$build/bin "$driver" "$raw" $width $height $frames)

awk -v noise="$noise" -v io="$io" -v kernel="$kernel" -v kernel_io="$kernel_io" \
    -v ours="$ours" -v runs="$runs" -v frames=$frames -v size=${width}x${height} 'BEGIN {
  work = noise - io
  printf "%d frames of %s BGR24; ffmpeg: medians of %d runs; agedfilm: median Draw\n\n",
         frames, size, runs
  printf "%-58s %8.3f ms/frame\n", "agedfilm Draw (ghost, grain, flicker, scratches, dust)", ours
  printf "%-58s %8.3f ms/frame\n", "ffmpeg -threads 1 -vf noise=alls=16:allf=t, whole run", noise
  printf "%-58s %8.3f ms/frame\n", "ffmpeg reading and writing alone (-vf null)", io
  printf "%-58s %8.3f ms/frame\n", "ffmpeg work on the frames (whole run - reading, writing)", work
  printf "%-58s %8.3f ms/frame\n", "noise filter alone on planar frames (user CPU time)",
         kernel - kernel_io
  printf "\nratio ffmpeg work on the frames / agedfilm Draw: %6.2fx (target >= 3x: %s)\n",
         work / ours, (work / ours >= 3) ? "met" : "MISSED"
  printf "ratio ffmpeg whole run / agedfilm Draw:         %6.2fx\n", noise / ours
  printf "ratio noise filter alone / agedfilm Draw:       %6.2fx\n", (kernel - kernel_io) / ours
}'
