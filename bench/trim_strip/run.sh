#!/usr/bin/env bash
# The trim popover's strip over a generated 60 s 1080p clip (x264's default keyframe spacing, one
# every 8.3 s, so each frame decodes up to 250 pictures): from the popover's opening until its
# eighth picture is on the slider, through the editor's own video controller and frame runs,
# against eight hand-written input-seeking frame commands run one after the other at the same
# times (the floor). The output-seeking form (the seek after the input: everything before each
# frame is decoded) is timed once for reference. Runs alternate (RUNS each, 3 by default); the
# ratio compares processor time (ours: this process and its tool runs), which other work on a
# shared machine does not inflate; wall time is printed too.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/bench/common/media_runs.sh"
build="${MIVORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-3}"
bin="$build/bench/trim_strip/bench_trim_strip"
if [ ! -x "$bin" ]; then
  [ -d "$build/bench/trim_strip" ] || cmake "$build" >/dev/null # a build folder older than this bench
  cmake --build "$build" --target bench_trim_strip
fi
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed"; exit 1; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
clip="$dir/clip.mp4"

ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=60" -c:v libx264 \
  -preset veryfast -pix_fmt yuv420p "$clip"

# H:MM:SS.ffffff of the i-th of eight frames over a duration of whole milliseconds.
frame_time() {
  awk -v d="$1" -v i="$2" 'BEGIN {
    ms = int(d * i / 8); s = ms / 1000; h = int(s / 3600); m = int((s - h * 3600) / 60)
    printf "%d:%02d:%09.6f", h, m, s - h * 3600 - m * 60 }'
}
floor() {
  for i in 1 2 3 4 5 6 7 8; do
    ffmpeg -v error -y -ss "$(frame_time "$1" "$i")" -i "$clip" -frames:v 1 -q:v 1 "$dir/floor$i.jpg"
  done
}
output_seeking() {
  for i in 1 2 3 4 5 6 7 8; do
    ffmpeg -v error -i "$clip" -y -r 1 -ss "$(frame_time "$1" "$i")" -frames 1 -f image2 -q:v 1 \
      "$dir/out$i.jpg"
  done
}
ours_wall=() ours_cpu=() floor_wall=() floor_cpu=()
duration=""
for i in $(seq "$runs"); do
  out="$("$bin" "$clip" 2>"$dir/err")" || { cat "$dir/err"; exit 1; }
  read -r ow oc duration <<<"$out"
  ours_wall+=("$ow")
  ours_cpu+=("$oc")
  read -r fw fc < <(timed floor "$duration")
  floor_wall+=("$fw")
  floor_cpu+=("$fc")
  echo "run $i: strip ${ow} ms wall, ${oc} ms cpu; by hand ${fw} ms wall, ${fc} ms cpu"
done
read -r sw sc < <(timed output_seeking "$duration")
ow="$(median "${ours_wall[@]}")"
oc="$(median "${ours_cpu[@]}")"
fw="$(median "${floor_wall[@]}")"
fc="$(median "${floor_cpu[@]}")"
echo "clip: 60 s 1920x1080, player duration $duration ms"
echo "trim strip median: $ow ms wall, $oc ms cpu"
echo "eight input-seeking commands median: $fw ms wall, $fc ms cpu"
echo "eight output-seeking commands (reference, once): $sw ms wall, $sc ms cpu"
awk -v o="$ow" -v p="$fw" 'BEGIN {printf "wall-time ratio trim-strip/floor: %.3f\n", o/p}'
awk -v o="$oc" -v p="$fc" 'BEGIN {printf "ratio trim-strip/floor: %.3f (target <= 1.2)\n", o/p}'
