#!/usr/bin/env bash
# A 2 s drag on the editor canvas (300 elements) while file copies keep a pool busy: on
# WorkPools::io() (where long jobs run now), on Qt's global pool (where they ran before) and with no
# copies. Counts the frames over 16 ms. Target: no frame over 16 ms with the copies on the io pool,
# i.e. its slowest frame within the 16 ms budget.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
[ -x "$build/bench/pool_frames/bench_pool_frames" ] || cmake --build "$build" --target bench_pool_frames
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QT_LOGGING_RULES="qt.qpa.*=false"
out="$("$build/bench/pool_frames/bench_pool_frames" 2>/dev/null)"
echo "$out" | awk '{printf "copies on %-6s: %d frames, %d over 16 ms, p95 %.2f ms, slowest %.2f ms\n", $1, $2, $3, $4, $5}'
echo "$out" | awk '$1 == "io" {printf "ratio slowest io-copy frame/16 ms budget: %.3f (target <= 1.0)\n", $5 / 16}'
