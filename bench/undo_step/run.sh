#!/usr/bin/env bash
# Side by side: one undo step of a 500-element card (snapshot + draft stored as its preference)
# against writing the same draft bytes with QSaveFile alone; and one marquee pass over 1,000
# elements. Medians of many runs. Target: ratio at most 2.0.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
if [ ! -x "$build/bench/undo_step/bench_undo_step" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target bench_undo_step
fi
"$build/bench/undo_step/bench_undo_step" --runs "${RUNS:-40}"
