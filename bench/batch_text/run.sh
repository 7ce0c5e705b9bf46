#!/usr/bin/env bash
# 200 marked texts on a generated 500-element card, the canvas and the batch text panel side by
# side as in the editor: a size commit and a colour pick, each timed from the commit until the
# canvas has painted every marked text again (the 100 ms undo step delay is not counted).
# Floor: ElementRenderer::layer of those 200 texts once, same run. Target: at most 1.5 × the floor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
if [ ! -x "$build/bench/batch_text/bench_batch_text" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target bench_batch_text
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QT_LOGGING_RULES="qt.qpa.*=false"
"$build/bench/batch_text/bench_batch_text"
