#!/usr/bin/env bash
# Scrolls the asset space's "全部" image grid through 600 pictures top to bottom at 60 Hz, pages
# loading as it goes, and the song-list catalogue's grid (pages of 30 like the space) through 600
# templates of the same picture sizes in the same run, all served by one local server; then the card
# catalogue's grid (pages of 40) for reference. Prints the p95 frame times and their ratio.
# Target: ratio at most 1.2.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
[ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
# built each time: a binary left from older sources would measure them
cmake --build "$build" --target bench_space_scroll >/dev/null
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="qt.qpa.*=false" \
  "$build/bench/space_scroll/bench_space_scroll" --pictures "${PICTURES:-600}"
