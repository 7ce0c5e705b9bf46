#!/usr/bin/env bash
# A 2x card (1080 x 1920 document units) with 200 text layers (stroke, shadow, gradient) and 30
# masked pictures rendered to PNG by our painters, against the same card written as SVG and
# rendered by rsvg-convert at the same size, plain and with glibc's allocator kept from
# returning big blocks (target <= 0.1). Also prints the PNG encoding alone and the repaint after
# moving one element (target under 16 ms). Last, the render_card tool on a landscape card of 200
# such texts and 30 clipped pictures at 2560 x 1624, nothing cached, against the same tool on
# that card empty (same process start, drawing of the background and PNG encoding): the median
# wall time of whole runs, target <= 2. Needs a built tree and librsvg2-bin.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-5}"
peer_runs="${PEER_RUNS:-3}"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is not installed (apt-get install librsvg2-bin)"; exit 1; }
tool_runs="${TOOL_RUNS:-7}"
[ -x "$build/bench/render_card/bench_render_card" ] && [ -x "$build/bench/render_card/render_card" ] ||
  "$root/scripts/build.sh" bench_render_card render_card
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

ours_out="$("$build/bench/render_card/bench_render_card" "$dir" "$runs" 2>/dev/null)"
value() { echo "$ours_out" | awk -v k="$1" '$1 == k {print $2}'; }
ours="$(value ours_ms)"
echo "ours, cold (nothing cached, layers drawn in parallel) + PNG: $(value ours_cold_ms) ms"
echo "ours, export of a card already on the canvas (layers cached) + PNG: $ours ms"
echo "PNG encoding alone (level 1, parallel strips): $(value encode_ms) ms"

# The median wall time (ms) of a command run n times.
median_ms() {
  local n="$1"
  shift
  local times=()
  for _ in $(seq "$n"); do
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    times+=("$(( (end - start) / 1000 ))")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int(NR/2)+1]/1000}'
}
peer() { median_ms "$peer_runs" env "$@" rsvg-convert -z 2 "$dir/card.svg" -o "$dir/peer.png"; }
plain="$(peer)"
tuned="$(peer GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432)"
echo "rsvg-convert median: $plain ms"
echo "rsvg-convert (GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432) median: $tuned ms"
awk -v o="$ours" -v p="$plain" 'BEGIN {printf "ratio ours/rsvg-plain: %.4f\n", o/p}'
awk -v m="$(value move_repaint_ms)" 'BEGIN {printf "repaint after moving one element: %.1f ms (target < 16)\n", m}'
awk -v o="$ours" -v t="$tuned" 'BEGIN {printf "ratio ours/rsvg-tuned: %.4f (target <= 0.1)\n", o/t}'

tool() { median_ms "$tool_runs" "$build/bench/render_card/render_card" "$dir/$1" "$dir/tool.png" --scale 2; }
full="$(tool wide.json)"
empty="$(tool wide_empty.json)"
echo "render_card, 200 texts and 30 clipped pictures at 2560 x 1624, median run: $full ms"
echo "render_card, the same card empty, median run: $empty ms"
awk -v f="$full" -v e="$empty" 'BEGIN {printf "ratio card/empty card (render_card): %.3f (target <= 2)\n", f/e}'
