#!/usr/bin/env bash
# The selected cell of layout 9_3 (1080 x 1920, nine 4000 x 3000 JPEGs) panned by 300 synthetic
# mouse moves on the real collage canvas, nine rounds: the median of the rounds' p95 time per move
# until painted, against drawing that cell's picture once at its size with QPainter in the same
# run. Also printed: saving the whole collage against painting the nine pictures into one image.
# Target: p95 under 16 ms and at most twice the floor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
[ -x "$build/bench/collage_drag/bench_collage_drag" ] || cmake --build "$build" --target bench_collage_drag
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QT_LOGGING_RULES="qt.qpa.*=false"
"$build/bench/collage_drag/bench_collage_drag" 2>/dev/null
