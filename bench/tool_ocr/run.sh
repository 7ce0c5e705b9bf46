#!/usr/bin/env bash
# Song-list reading against tesseract (chi_sim) on 20 generated screenshots, both on 2 cores.
# Exit 1 unless ours reads at least 85 % of the titles exactly and more than tesseract.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../common/tool_service.sh
source "$root/bench/common/tool_service.sh"
command -v tesseract >/dev/null || { echo "tesseract missing: run scripts/install-deps.sh" >&2; exit 2; }
exec node "$root/bench/tool_ocr/bench.mjs" "$bin" "$root/service/tools"
