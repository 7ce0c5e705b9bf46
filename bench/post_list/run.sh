#!/usr/bin/env bash
# Scrolls the community post list (the lazy list the community pages build, over 300 post cards like
# the stand-in's seed: pictures, emoji, long texts, likes, comments) top to bottom, and a QListView
# whose delegate paints the same texts plainly at the same row heights, in the same run. Prints the
# p95 frame times and their ratio. Target: ratio at most 2.5.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
if [ ! -x "$build/bench/post_list/bench_post_list" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target bench_post_list
fi
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="qt.qpa.*=false" \
  "$build/bench/post_list/bench_post_list" "${POSTS:-300}"
