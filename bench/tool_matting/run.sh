#!/usr/bin/env bash
# Background removal through the service against the same model in a bare Node script, 8 generated
# pictures with known masks, both on the same 2 cores. Exit 1 when the service's mean IoU is below 0.9.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
bin="$build/service/mivora-service"
if [ ! -x "$bin" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target mivora-service
fi
[ -d "$root/service/tools/node_modules" ] || { echo "tool worker missing: run scripts/install-deps.sh" >&2; exit 2; }
exec taskset -c "${CPUS:-0,1}" node "$root/bench/tool_matting/bench.mjs" "$bin" "$root/service/tools"
