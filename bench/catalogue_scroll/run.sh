#!/usr/bin/env bash
# Scrolls the card catalogue through 2,000 generated templates whose thumbnails a local server
# serves, and paints one viewport's worth of the same thumbnails straight into an image as the
# floor, over the same number of frames. Prints p95 frame times, memory at the end and the ratio
# of the p95s. Target: ratio at most 1.5.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
[ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
# built each time: a binary left from older sources would measure them
cmake --build "$build" --target bench_catalogue_scroll >/dev/null
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="qt.qpa.*=false" \
  "$build/bench/catalogue_scroll/bench_catalogue_scroll" --templates "${TEMPLATES:-2000}"
