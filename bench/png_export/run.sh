#!/usr/bin/env bash
# The editor's "超清保存" PNG (capture at ×1.5 of a 2000 × 2000 card with 200 stroked, shadowed,
# gradient texts, then the file written) against render_card drawing and encoding the same
# document at the same scale (the floor: the painters and the encoder alone). Medians of RUNS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-5}"
bin="$build/bench/png_export/bench_png_export"
floor_bin="$build/bench/render_card/render_card"
[ -x "$bin" ] || cmake --build "$build" --target bench_png_export
[ -x "$floor_bin" ] || cmake --build "$build" --target render_card
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

"$bin" --prepare "$dir" 2>/dev/null
ours_out="$("$bin" --ours "$dir" "$runs" 2>/dev/null)"
ours="$(echo "$ours_out" | awk '$1 == "ours_ms" {print $2}')"
echo "export size: $(echo "$ours_out" | awk '$1 == "size" {print $2}')"

floors=()
for _ in $(seq "$runs"); do
  line="$("$floor_bin" "$dir/card.json" "$dir/floor.png" --scale 1.5 --timing 2>/dev/null)"
  floors+=("$(echo "$line" | awk '{gsub(",", ""); print $2 + $5}')")
done
floor="$(printf '%s\n' "${floors[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
echo "ours (capture + file) median: $ours ms"
echo "render_card (draw + encode) median: $floor ms"
awk -v o="$ours" -v p="$floor" 'BEGIN {printf "ratio ours/render_card: %.3f (target <= 1.1)\n", o/p}'
