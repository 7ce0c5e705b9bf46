#!/usr/bin/env bash
# A 2x card (1080 x 1920 document units) with 200 text layers (stroke, shadow, gradient) and 30
# masked pictures rendered to PNG by our painters, against the same card written as SVG and
# rendered by rsvg-convert at the same size, plain and with glibc's allocator kept from
# returning big blocks (target <= 0.1). Also prints the PNG encoding alone and the repaint after
# moving one element (target under 16 ms). Last, the render_card tool on a landscape card of 200
# such texts and 30 clipped pictures at 2560 x 1624, nothing cached, against the same tool on
# that card empty (same process start, drawing of the background and PNG encoding): the median
# wall time of whole runs, target <= 2. Needs a built tree.
# rsvg-convert takes minutes of CPU for one render of this card (its 200 blur filters), so the
# comparison with it runs only with RSVG_PEER=1 (once per variant unless PEER_RUNS says more; needs
# librsvg2-bin). Files go to a RAM folder when there is one: the export's sync to disk costs what
# the disk is doing at the time, not what the drawing does.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-5}"
peer_runs="${PEER_RUNS:-1}"
rsvg_peer="${RSVG_PEER:-0}"
if [ "$rsvg_peer" = 1 ] && ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is not installed (apt-get install librsvg2-bin)"
  exit 1
fi
tool_runs="${TOOL_RUNS:-7}"
[ -x "$build/bench/render_card/bench_render_card" ] && [ -x "$build/bench/render_card/render_card" ] ||
  "$root/scripts/build.sh" bench_render_card render_card
ram=/dev/shm
[ -d "$ram" ] && [ -w "$ram" ] || ram="${TMPDIR:-/tmp}"
dir="$(mktemp -d -p "$ram")"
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
if [ "$rsvg_peer" = 1 ]; then
  plain="$(peer)"
  tuned="$(peer GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432)"
  echo "rsvg-convert median: $plain ms"
  echo "rsvg-convert (GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432) median: $tuned ms"
  awk -v o="$ours" -v p="$plain" 'BEGIN {printf "ratio ours/rsvg-plain: %.4f\n", o/p}'
  awk -v o="$ours" -v t="$tuned" 'BEGIN {printf "ratio ours/rsvg-tuned: %.4f (target <= 0.1)\n", o/t}'
else
  echo "rsvg-convert comparison skipped (RSVG_PEER=1 runs it; minutes per render)"
fi
awk -v m="$(value move_repaint_ms)" 'BEGIN {printf "repaint after moving one element: %.1f ms (target < 16)\n", m}'

# The two cards in turns, so a change of load on the machine falls on both alike.
tool_ms() {
  local start end
  start=$(date +%s%N)
  "$build/bench/render_card/render_card" "$dir/$1" "$dir/tool.png" --scale 2
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))"
}
full_times=()
empty_times=()
for _ in $(seq "$tool_runs"); do
  full_times+=("$(tool_ms wide.json)")
  empty_times+=("$(tool_ms wide_empty.json)")
done
median_of() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int(NR/2)+1]/1000}'; }
full="$(median_of "${full_times[@]}")"
empty="$(median_of "${empty_times[@]}")"
echo "render_card, 200 texts and 30 clipped pictures at 2560 x 1624, median run: $full ms"
echo "render_card, the same card empty, median run: $empty ms"
awk -v f="$full" -v e="$empty" 'BEGIN {printf "ratio card/empty card (render_card): %.3f (target <= 2)\n", f/e}'
