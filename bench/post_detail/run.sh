#!/usr/bin/env bash
# Pushes the post detail route for a post with 1,000 comments like the stand-in's seed (emoji,
# replies, anonymous names) and times it until the first frame with every comment is painted;
# in the same run builds a QScrollArea of plain QLabels with the same texts and paints it.
# Prints the medians of a few rounds and their ratio. Target: ratio at most 2.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
if [ ! -x "$build/bench/post_detail/bench_post_detail" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target bench_post_detail
fi
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="qt.qpa.*=false" \
  "$build/bench/post_detail/bench_post_detail" "${COMMENTS:-1000}"
