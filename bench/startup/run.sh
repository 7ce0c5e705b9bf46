#!/usr/bin/env bash
# Side by side: process start to the first frame of the main window (logged out, offscreen) and
# of a bare Qt window, median of 10 fresh processes each. Target: ratio at most 3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
if [ ! -x "$build/bench/startup/bench_startup" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target bench_startup
fi
bin="$build/bench/startup/bench_startup"
runs="${RUNS:-10}"
export QT_QPA_PLATFORM=offscreen
# no service needed: requests to a closed port fail at once and change nothing on screen
export MIVORA_API_HOST="${MIVORA_API_HOST:-http://127.0.0.1:9}"

median_ms() { # mode
  local times=()
  "$bin" "$1" >/dev/null 2>&1 || true # warm the file cache
  for _ in $(seq 1 "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$bin" "$1" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=("$(( (t1 - t0) / 1000 ))")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m/1000}'
}

ours=$(median_ms app)
bare=$(median_ms bare)
echo "main window, start to first frame: ${ours} ms (median of $runs)"
echo "bare Qt window, start to first frame: ${bare} ms (median of $runs)"
ratio=$(awk -v a="$ours" -v b="$bare" 'BEGIN {printf "%.2f", a/b}')
echo "ratio ours/bare-window: ${ratio} (target <= 3)"
