#!/usr/bin/env bash
# One element dragged by 300 synthetic mouse moves over canvases of 100, 300 and 1,000
# elements, nine rounds there and back: the median of the rounds' p95 time per move (event
# handling and the repaint it causes) of the editor canvas and of a plain QGraphicsView scene
# with as many rectangle items. Target: p95 under 16 ms, and at 300 elements no slower than the
# QGraphicsView scene.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
[ -x "$build/bench/canvas_drag/bench_canvas_drag" ] && [ -x "$build/bench/canvas_drag/bench_canvas_drag_peer" ] ||
  cmake --build "$build" --target bench_canvas_drag bench_canvas_drag_peer
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QT_LOGGING_RULES="qt.qpa.*=false"
ours="$("$build/bench/canvas_drag/bench_canvas_drag" 2>/dev/null)"
peer="$("$build/bench/canvas_drag/bench_canvas_drag_peer" 2>/dev/null)"
value() { echo "$1" | awk -v n="$2" '$2 == n {print $3}'; }
for n in 100 300 1000; do
  echo "$n elements: p95 per move ours $(value "$ours" $n) ms, QGraphicsView $(value "$peer" $n) ms (target < 16)"
done
awk -v o="$(value "$ours" 300)" -v p="$(value "$peer" 300)" \
  'BEGIN {printf "ratio ours/QGraphicsView: %.3f (target <= 1.0)\n", o/p}'
