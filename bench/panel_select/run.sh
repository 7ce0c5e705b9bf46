#!/usr/bin/env bash
# Selection changes in the card editor over a card of 60 texts, pictures and shapes: each timed from
# the selection until the right column is rebuilt and the window's changed parts are painted, same
# kind and kind changes counted apart. Target: p95 under 50 ms (ratio to the budget at most 1.0).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
[ -f "$build/build.ninja" ] || "$root/scripts/build.sh" bench_panel_select
[ -d "$build/bench/panel_select" ] || cmake "$build" >/dev/null # a build folder older than this bench
cmake --build "$build" --target bench_panel_select >/dev/null
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="qt.qpa.*=false" \
  "$build/bench/panel_select/bench_panel_select" "${ROUNDS:-4}" 2>/dev/null
