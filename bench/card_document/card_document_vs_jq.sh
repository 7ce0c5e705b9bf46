#!/usr/bin/env bash
# Side by side: our read + write-back of a 500-element card document against `jq -c .` on the same
# file (100 runs each, medians). Target: ratio at most 1.0. Builds its own target; needs jq.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-100}"
command -v jq >/dev/null || { echo "jq is not installed (apt-get install jq)"; exit 1; }
# built as the other benchmarks are: the default target leaves benchmarks out
MIVORA_BUILD_DIR="$build" "$root/scripts/build.sh" bench_card_document >/dev/null
file="$(mktemp --suffix=.json)"
trap 'rm -f "$file"' EXIT

ours_out="$("$build/bench/card_document/bench_card_document" --out "$file" --runs "$runs")"
echo "$ours_out"
ours="$(echo "$ours_out" | awk '/ours median/ {print $(NF-1)}')"

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  jq -c . "$file" >/dev/null
  end=$(date +%s%N)
  times+=("$(( (end - start) / 1000 ))")
done
jq_ms="$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.3f", a[int(NR/2)+1]/1000}')"
echo "jq -c . median: $jq_ms ms"
awk -v o="$ours" -v j="$jq_ms" 'BEGIN {printf "ratio ours/jq: %.3f (target <= 1.0)\n", o/j}'
