#!/usr/bin/env bash
# Preloading a document of 20 files (2 fonts, 18 pictures of the seed templates) from the stand-in
# service into cold caches, against `curl --parallel` fetching the same 20 files in the same run;
# then the warm preload until the editor route has painted its first frame (target < 100 ms).
# Medians of RUNS runs. Target: ratio preload/curl <= 1.5.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-5}"
[ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
cmake --build "$build" --target bench_preload mivora-service >/dev/null
command -v curl >/dev/null || { echo "curl missing: run scripts/install-deps.sh" >&2; exit 2; }
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QT_LOGGING_RULES="qt.qpa.*=false"
out="$("$build/bench/preload/bench_preload" "$build/service/mivora-service" "$runs" 2>/dev/null)"
value() { echo "$out" | awk -v k="$1" '$1 == k {print $2}'; }
echo "files: $(value files)"
echo "curl --parallel, cold: $(value curl_ms) ms (median)"
echo "one bare QNetworkAccessManager, cold: $(value qnam_ms) ms (median)"
echo "preload, cold caches: $(value preload_ms) ms (median)"
echo "warm preload to the editor's first frame: $(value warm_ms) ms (median, target < 100)"
awk -v p="$(value preload_ms)" -v c="$(value curl_ms)" 'BEGIN {printf "ratio preload/curl: %.3f (target <= 1.5)\n", p/c}'
