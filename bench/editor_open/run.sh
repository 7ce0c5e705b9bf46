#!/usr/bin/env bash
# Opening the card editor on a generated card of 500 elements (30 local pictures): the median
# time from the route's toNamed to the window's first frame, and the p95 of selection changes
# until the frame and the right column are painted, against the floor of rendering the same card
# once in the same run. Targets: open <= 1.5 x floor; selection p95 <= 0.25 x floor and < 50 ms.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-5}"
[ -x "$build/bench/editor_open/bench_editor_open" ] || cmake --build "$build" --target bench_editor_open
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QT_LOGGING_RULES="qt.qpa.*=false"
out="$("$build/bench/editor_open/bench_editor_open" "$runs" 2>/dev/null)"
value() { echo "$out" | awk -v k="$1" '$1 == k {print $2}'; }
floor="$(value floor_ms)"
echo "floor, CardRenderer::render of the card: $floor ms (median)"
echo "route open to first frame: $(value open_ms) ms (median)"
echo "selection change to painted frame: median $(value select_median_ms) ms, p95 $(value select_p95_ms) ms (target < 50)"
awk -v s="$(value select_p95_ms)" -v f="$floor" 'BEGIN {printf "selection p95/floor: %.3f (target <= 0.25)\n", s/f}'
awk -v o="$(value open_ms)" -v f="$floor" 'BEGIN {printf "ratio open/floor: %.3f (target <= 1.5)\n", o/f}'
