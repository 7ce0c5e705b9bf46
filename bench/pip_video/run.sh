#!/usr/bin/env bash
# A 10 s 1080x1920 card (background, two picture layers, one looping video layer with sound)
# composed by imagesPlacePipVideo against one hand-written ffmpeg command of the same composition
# with the same encoder settings. Runs alternate (RUNS each, 3 by default); medians are compared.
# Both wall time and the tool's processor time (user + system) are printed; the ratio compares
# processor time, which other work on a shared machine does not inflate.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/bench/common/media_runs.sh"
build="${MIVORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-3}"
bin="$build/bench/pip_video/bench_pip_video"
cmake --build "$build" --target bench_pip_video >/dev/null # built each time: never an older binary
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed"; exit 1; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

read -r vx vy bw bh cores < <("$bin" --prepare "$dir" 2>/dev/null)

peer() {
  ffmpeg -v error -y \
    -t 10 -loop 1 -i "$dir/bg.png" -t 10 -loop 1 -i "$dir/a.png" -t 10 -loop 1 -i "$dir/b.png" \
    -t 10 -stream_loop -1 -i "$dir/v.mp4" \
    -filter_complex "[0:v]setsar=1,format=yuv420p[bg];[3:v]scale=640:360,format=rgba,rotate=0.2:c=none:ow=$bw:oh=$bh[v];[bg][1:v]overlay=0:0[o1];[o1][2:v]overlay=100:200[o2];[o2][v]overlay=$vx:$vy,scale=1080:1920[out];[3:a]volume=1.0[aout]" \
    -map "[out]" -map "[aout]" -b:v 6000k -c:v libx264 -threads "$cores" -c:a aac -b:a 192k \
    -pix_fmt yuv420p -crf 23 -movflags +faststart -t 10 "$dir/peer.mp4"
}

# the tool prints "ours ms: <wall> cpu ms: <cpu>"
ours() { "$bin" --ours "$dir" 2>/dev/null | awk '{print $3, $6}'; }
media_runs "$runs" "imagesPlacePipVideo" "hand-written ffmpeg" "ours/ffmpeg" 1.2 ours -- peer
