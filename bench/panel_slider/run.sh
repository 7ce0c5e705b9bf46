#!/usr/bin/env bash
# 200 moves of the angle slider of a selected text on a generated 500-element card, the canvas and
# the geometry section side by side as in the editor: p95 time per move (the write, the canvas
# repaint and the section rebuild), and the time from an X commit until the canvas has painted it.
# Floor: rasterising that text alone at each of the same rotations (ElementRenderer::layer), same
# run. Targets: p95 under 16 ms and at most 3 × the floor's p95.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
if [ ! -x "$build/bench/panel_slider/bench_panel_slider" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target bench_panel_slider
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QT_LOGGING_RULES="qt.qpa.*=false"
"$build/bench/panel_slider/bench_panel_slider"
