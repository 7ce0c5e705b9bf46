#!/usr/bin/env bash
# Pages through 600 space pictures (20 pages of 30) in the desktop source picker's "全部" grid until
# the last cell shows its thumbnail, and runs the same 20 list requests and 600 thumbnail requests as
# a bare QNetworkAccessManager loop (same per-host parallelism) in the same run against the same
# local server, the floor waiting first for the picker's fixed delays (the 50 ms group step, the 150 ms
# first load). Prints both times and their ratio. Target: ratio at most 1.3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
[ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
# built each time: a binary left from older sources would measure them
cmake --build "$build" --target bench_picker_paging >/dev/null
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="qt.qpa.*=false" \
  "$build/bench/picker_paging/bench_picker_paging" --assets "${ASSETS:-600}"
