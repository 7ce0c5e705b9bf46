#!/usr/bin/env bash
# A 10 s 1080x1920 card (background, two picture layers, one looping video layer with sound)
# composed by imagesPlacePipVideo against one hand-written ffmpeg command of the same composition
# with the same encoder settings. Runs alternate (RUNS each, 3 by default); medians are compared.
# Both wall time and the tool's processor time (user + system) are printed; the ratio compares
# processor time, which other work on a shared machine does not inflate.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-3}"
bin="$build/bench/pip_video/bench_pip_video"
[ -x "$bin" ] || cmake --build "$build" --target bench_pip_video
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

ours_wall=() ours_cpu=() peer_wall=() peer_cpu=()
for i in $(seq "$runs"); do
  read -r _ _ ow _ _ oc < <("$bin" --ours "$dir" 2>/dev/null)
  ours_wall+=("$ow")
  ours_cpu+=("$oc")
  TIMEFORMAT='%R %U %S'
  read -r pr pu ps < <({ time peer; } 2>&1 | tail -n 1)
  pw="$(awk -v r="$pr" 'BEGIN {printf "%d", r * 1000}')"
  pc="$(awk -v u="$pu" -v s="$ps" 'BEGIN {printf "%d", (u + s) * 1000}')"
  peer_wall+=("$pw")
  peer_cpu+=("$pc")
  echo "run $i: ours ${ow} ms wall, ${oc} ms cpu; ffmpeg ${pw} ms wall, ${pc} ms cpu"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ow="$(median "${ours_wall[@]}")"
oc="$(median "${ours_cpu[@]}")"
pw="$(median "${peer_wall[@]}")"
pc="$(median "${peer_cpu[@]}")"
echo "imagesPlacePipVideo median: $ow ms wall, $oc ms cpu"
echo "hand-written ffmpeg median: $pw ms wall, $pc ms cpu"
awk -v o="$ow" -v p="$pw" 'BEGIN {printf "wall-time ratio ours/ffmpeg: %.3f\n", o/p}'
awk -v o="$oc" -v p="$pc" 'BEGIN {printf "ratio ours/ffmpeg: %.3f (target <= 1.2)\n", o/p}'
