#!/usr/bin/env bash
# The layer list's previews of a 500-element card (texts with stroke, shadow or gradient, and
# pictures), built and painted, against the floor: the renderers' own layer of each element once,
# same run, same scale. Also a rebuild with nothing changed against the first build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-5}"
[ -x "$build/bench/previews/bench_previews" ] || cmake --build "$build" --target bench_previews >/dev/null
out="$(QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bench/previews/bench_previews" "$runs" 2>/dev/null)"
value() { echo "$out" | awk -v k="$1" '$1 == k {print $2}'; }
floor="$(value floor_ms)"
first="$(value first_ms)"
rebuild="$(value rebuild_ms)"
echo "floor (ElementRenderer::layer of every element): $floor ms"
echo "previews, first build: $first ms"
echo "previews, rebuilt with nothing changed: $rebuild ms"
awk -v r="$rebuild" -v f="$first" 'BEGIN {printf "rebuild/first: %.4f (target <= 0.1)\n", r/f}'
awk -v o="$first" -v p="$floor" 'BEGIN {printf "ratio previews/floor: %.4f (target <= 1.2)\n", o/p}'
