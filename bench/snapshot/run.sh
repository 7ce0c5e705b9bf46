#!/usr/bin/env bash
# Side by side: one undo snapshot of a generated 500-element card against a deep copy of the same
# card (medians of many runs), and the heap taken by 100 of each. Target: ratio at most 0.05.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
if [ ! -x "$build/bench/snapshot/bench_snapshot" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target bench_snapshot
fi
"$build/bench/snapshot/bench_snapshot" --runs "${RUNS:-200}"
