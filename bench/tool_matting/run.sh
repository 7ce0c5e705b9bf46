#!/usr/bin/env bash
# Background removal through the service against the same model in a bare Node script, 8 generated
# pictures with known masks, both on the same 2 cores. Exit 1 when the service's mean IoU is below 0.9.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../common/tool_service.sh
source "$root/bench/common/tool_service.sh"
exec taskset -c "${CPUS:-0,1}" node "$root/bench/tool_matting/bench.mjs" "$bin" "$root/service/tools"
