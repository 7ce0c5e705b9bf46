#!/usr/bin/env bash
# Uploads 30 pictures of about 2 MB each into the space through the picture upload flow (signature,
# signed PUT and record for each, all at once) until its summary toast, then sends the same 30
# signatures, PUTs and record POSTs from a bare QNetworkAccessManager loop with the same parallelism,
# in the same run against the same local server. Prints both times and their ratio. Target: ratio at
# most 1.3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
if [ ! -x "$build/bench/space_upload/bench_space_upload" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target bench_space_upload
fi
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="qt.qpa.*=false" \
  "$build/bench/space_upload/bench_space_upload" --files "${FILES:-30}"
