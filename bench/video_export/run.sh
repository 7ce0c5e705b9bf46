#!/usr/bin/env bash
# A 10 s 1080 × 1920 card (a picture, a 640 × 360 video with sound, a picture and a text) exported
# end to end by the editor's video export (layer snapshots, the cut, the composition) against the
# same cut and composition written by hand here with the same encoder settings, on layer
# pictures drawn beforehand (the peer draws nothing). Runs alternate (RUNS each, 3 by default);
# the ratio compares processor time (ours: this process and its tool runs), which other work on a
# shared machine does not inflate; wall time is printed too.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/bench/common/media_runs.sh"
build="${MIVORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-3}"
bin="$build/bench/video_export/bench_video_export"
cmake --build "$build" --target bench_video_export >/dev/null # built each time: never an older binary
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed"; exit 1; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cores="$(nproc)"

ffmpeg -v error -y -f lavfi -i "testsrc2=size=640x360:rate=30:duration=10" -f lavfi \
  -i "sine=frequency=440:duration=10" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac \
  -shortest "$dir/clip.mp4"
"$bin" --prepare "$dir" 2>/dev/null

peer() {
  ffmpeg -loglevel error -y -ss 0 -i "$dir/clip.mp4" -t 10 -filter_complex "[0:v]crop=640:360:0:0" \
    -b:v 6000k -c:v libx264 -threads "$cores" -c:a aac -b:a 192k -pix_fmt yuv420p -crf 23 "$dir/cut.mp4"
  ffmpeg -loglevel error -y \
    -t 10 -loop 1 -i "$dir/bg.png" -t 10 -loop 1 -i "$dir/l1.png" -t 10 -stream_loop -1 -i "$dir/cut.mp4" \
    -t 10 -loop 1 -i "$dir/l3.png" \
    -filter_complex "[0:v]setsar=1,format=yuv420p[bg];[2:v]scale=1080:608[v];[bg][1:v]overlay=0:0[o1];[o1][v]overlay=0:700[o2];[o2][3:v]overlay=0:0[out];[2:a]volume=1.0[aout]" \
    -map "[out]" -map "[aout]" -b:v 6000k -c:v libx264 -threads "$cores" -c:a aac -b:a 192k \
    -pix_fmt yuv420p -crf 23 -movflags +faststart -t 10 "$dir/peer.mp4"
}

ours() { "$bin" --ours "$dir" 2>/dev/null; }
media_runs "$runs" "video export" "hand-written cut and composition" "ours/by-hand" 1.2 ours -- peer
