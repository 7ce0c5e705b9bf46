#!/usr/bin/env bash
# Load of the stand-in service, alone and beside 300 drip-fed connections, against a bare server of
# the same transport (reads) and a bare SQLite + fsync loop (writes), same clients, same run:
# 200 keep-alive clients for 10 s per phase (CLIENTS, SECONDS_EACH, DRIPPERS override). Errors must
# be 0; target: p99 at most twice the floor's, reads and writes apart.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
bin="$build/bench/service/bench_service_load"
if [ ! -x "$bin" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target bench_service_load
fi
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
"$bin" "${CLIENTS:-200}" "${SECONDS_EACH:-10}" "${DRIPPERS:-300}"
