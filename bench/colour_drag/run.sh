#!/usr/bin/env bash
# 200 palette moves of the colour dialog with a text of a generated 500-element card selected:
# p95 time from a move to the repainted canvas frame, against the floor of rasterising that text
# alone (ElementRenderer::layer) with the same colours. Targets: p95 under 16 ms and at most three
# times the floor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
[ -x "$build/bench/colour_drag/bench_colour_drag" ] || cmake --build "$build" --target bench_colour_drag
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QT_LOGGING_RULES="qt.qpa.*=false"
out="$("$build/bench/colour_drag/bench_colour_drag")"
ours="$(echo "$out" | awk '$1 == "ours" {print $2}')"
floor="$(echo "$out" | awk '$1 == "floor" {print $2}')"
echo "p95 move to frame: $ours ms (target < 16); floor ElementRenderer::layer: $floor ms"
awk -v o="$ours" -v f="$floor" 'BEGIN {printf "ratio ours/floor: %.3f (target <= 3.0)\n", o/f}'
